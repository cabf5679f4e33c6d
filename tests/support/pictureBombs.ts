// Pictures that declare far more pixels than their bytes suggest, made at run time: valid
// greyscale PNGs whose rows are all zero, so that a 20000 × 20000 picture fits in about 390 KB.

import { once } from "node:events";
import { createDeflate, crc32 } from "node:zlib";

function chunk(type: string, data: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
  return Buffer.concat([head, data, crc]);
}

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
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk("IHDR", header), chunk("IDAT", Buffer.concat(parts)), chunk("IEND", Buffer.alloc(0))]);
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
