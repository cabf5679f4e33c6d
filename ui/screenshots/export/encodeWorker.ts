// Encodes exported pictures away from the page's thread. A picture arrives as a bitmap of the
// drawn canvas. For a PNG its rows are read a band at a time, through a canvas one band tall,
// flattened on black and compressed: no second full-size copy of the pixels is made. For a JPEG
// the bitmap is flattened on black on an off-screen canvas and written by the engine. Both go
// back as bytes.

import { crc32, encodePngRgbBands, flattenRowsOnBlack } from "../../render/png";
import type { EncodeReply, EncodeRequest } from "./encodePool";

// Rows per band read of a PNG's picture.
const BAND_ROWS = 128;

async function encodePng(bitmap: ImageBitmap): Promise<Uint8Array> {
  const { width, height } = bitmap;
  const band = new OffscreenCanvas(width, Math.min(BAND_ROWS, height));
  try {
    const ctx = band.getContext("2d", { willReadFrequently: true });
    if (!ctx) throw new Error("The canvas has no 2D drawing context.");
    return await encodePngRgbBands(
      width,
      height,
      (y, count) => {
        ctx.clearRect(0, 0, width, band.height);
        ctx.drawImage(bitmap, 0, -y);
        return flattenRowsOnBlack(ctx.getImageData(0, 0, width, count).data);
      },
      BAND_ROWS,
    );
  } finally {
    band.width = 0;
    band.height = 0;
  }
}

async function encodeJpeg(bitmap: ImageBitmap): Promise<Uint8Array | null> {
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  try {
    const ctx = canvas.getContext("2d");
    if (!ctx) return null;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, width, height);
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.94 }).catch(() => null);
    return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
  } finally {
    canvas.width = 0;
    canvas.height = 0;
  }
}

async function encode({ format, bitmap }: EncodeRequest): Promise<Uint8Array | null> {
  try {
    return await (format === "png" ? encodePng(bitmap) : encodeJpeg(bitmap));
  } finally {
    bitmap.close();
  }
}

// Only inside a worker: loading the module elsewhere (tests under Node) does nothing.
const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  onmessage: ((event: MessageEvent<EncodeRequest>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};
if (scope.WorkerGlobalScope !== undefined) {
  scope.onmessage = async (event: MessageEvent<EncodeRequest>) => {
    const { id } = event.data;
    let reply: EncodeReply;
    try {
      const bytes = await encode(event.data);
      // The archive's checksum of the file is taken here too, off the page's thread.
      reply = { id, bytes, crc: bytes ? crc32([bytes]) : 0 };
    } catch (error) {
      reply = { id, bytes: null, error: String(error) };
    }
    scope.postMessage(reply, reply.bytes ? [reply.bytes.buffer] : []);
  };

  scope.postMessage("ready");
}
