// Pictures that declare far more pixels than their bytes suggest, made at run time: valid
// greyscale PNGs whose rows are all zero, so that a 20000 × 20000 picture fits in about 390 KB.

import { once } from "node:events";
import { createDeflate } from "node:zlib";
import { PNG_SIGNATURE, pngChunk as chunk } from "./pngChunks";

/** A valid 8-bit greyscale PNG of `width` × `height` black pixels. */
export async function blackPng(width: number, height: number): Promise<Buffer> {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 0, 0, 0, 0], 8);
  // Each row is a filter byte (none) and `width` zero bytes, compressed in slices of rows.
  const deflate = createDeflate({ level: 9 });
  const parts: Buffer[] = [];
  deflate.on("data", (part: Buffer) => parts.push(part));
  const rowsPerSlice = Math.max(1, Math.floor((16 << 20) / (width + 1)));
  const slice = Buffer.alloc(rowsPerSlice * (width + 1));
  for (let row = 0; row < height; row += rowsPerSlice) {
    const rows = Math.min(rowsPerSlice, height - row);
    if (!deflate.write(rows === rowsPerSlice ? slice : slice.subarray(0, rows * (width + 1)))) await once(deflate, "drain");
  }
  deflate.end();
  await once(deflate, "end");
  return Buffer.concat([PNG_SIGNATURE, chunk("IHDR", header), chunk("IDAT", Buffer.concat(parts)), chunk("IEND", Buffer.alloc(0))]);
}

/** The three pictures that froze the editor, by name. */
export async function pictureBombs(): Promise<{ name: string; width: number; height: number; bytes: Buffer }[]> {
  const sizes = [
    [20000, 20000],
    [8000, 8000],
    [100000, 1000],
  ] as const;
  return Promise.all(
    sizes.map(async ([width, height]) => ({ name: `bomb-${width}x${height}.png`, width, height, bytes: await blackPng(width, height) })),
  );
}

/**
 * A photo-like JPEG of `side` × `side` (soft gradients, shapes and grain), encoded by Chromium
 * at quality 0.9, as base64.
 */
export async function photoJpegBase64(side: number): Promise<string> {
  const { launchChromium } = await import("./chromium");
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    return await page.evaluate(async (n) => {
      const canvas = new OffscreenCanvas(n, n);
      const ctx = canvas.getContext("2d")!;
      const sky = ctx.createLinearGradient(0, 0, n, n);
      sky.addColorStop(0, "#1d3557");
      sky.addColorStop(0.5, "#a8dadc");
      sky.addColorStop(1, "#e76f51");
      ctx.fillStyle = sky;
      ctx.fillRect(0, 0, n, n);
      let seed = 7;
      const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
      for (let k = 0; k < 400; k++) {
        ctx.fillStyle = `hsla(${random() * 360}, 60%, ${30 + random() * 40}%, 0.35)`;
        ctx.beginPath();
        ctx.arc(random() * n, random() * n, 50 + random() * 600, 0, Math.PI * 2);
        ctx.fill();
      }
      // Grain, a band at a time.
      for (let y = 0; y < n; y += 500) {
        const rows = Math.min(500, n - y);
        const band = ctx.getImageData(0, y, n, rows);
        for (let i = 0; i < band.data.length; i += 4) {
          const grain = (random() - 0.5) * 24;
          band.data[i]! += grain;
          band.data[i + 1]! += grain;
          band.data[i + 2]! += grain;
        }
        ctx.putImageData(band, 0, y);
      }
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/jpeg", quality: 0.9 })).arrayBuffer());
      let text = "";
      for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      return btoa(text);
    }, side);
  } finally {
    await browser.close();
  }
}
