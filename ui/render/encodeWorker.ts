// Encodes exported pictures away from the page's thread: the picture arrives as a bitmap, is
// flattened on black and written as the RGB PNG or the JPEG of every export, and goes back as
// bytes. The steps that hold a full-size copy give it up as soon as the next has its own.

import { crc32, encodePngRgbBands } from "./png";
import type { EncodeReply, EncodeRequest } from "./encodePool";

async function encode({ bitmap, format }: EncodeRequest): Promise<Uint8Array | null> {
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  try {
    const ctx = canvas.getContext("2d");
    if (!ctx) return null;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, width, height);
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    // The pixels are read a band at a time: a worker holds the canvas and one band, not a second
    // and a third full-size copy of the picture.
    if (format === "png") return await encodePngRgbBands(width, height, (y, rows) => ctx.getImageData(0, y, width, rows).data);
    const blob = await canvas.convertToBlob({ type: "image/jpeg", quality: 0.94 }).catch(() => null);
    return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
  } finally {
    bitmap.close();
    canvas.width = 0;
    canvas.height = 0;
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
