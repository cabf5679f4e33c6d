// Encodes exported pictures away from the page's thread: a PNG arrives as the picture's size and
// then its rows, a band at a time, each flattened on black, compressed as it comes and let go;
// a JPEG arrives as a bitmap, is flattened on black on an off-screen canvas and written by the
// engine. Both go back as bytes.

import { crc32, flattenRowsOnBlack, PngRgbEncoder, releaseBuffer } from "../../render/png";
import type { EncodeReply, EncodeRequest } from "./encodePool";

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
  // The PNGs whose rows are still arriving, by request.
  const pictures = new Map<number, PngRgbEncoder>();
  const reply = (id: number, bytes: Uint8Array | null) =>
    // The archive's checksum of the file is taken here too, off the page's thread.
    scope.postMessage({ id, bytes, crc: bytes ? crc32([bytes]) : 0 } satisfies EncodeReply, bytes ? [bytes.buffer] : []);
  const fail = (id: number, error: unknown) => {
    pictures.delete(id);
    scope.postMessage({ id, bytes: null, error: String(error) } satisfies EncodeReply);
  };
  scope.onmessage = async (event: MessageEvent<EncodeRequest>) => {
    const request = event.data;
    const { id } = request;
    try {
      switch (request.kind) {
        case "png": {
          const encoder = new PngRgbEncoder(request.width, request.height);
          if (request.height > 0) pictures.set(id, encoder);
          else reply(id, encoder.finish());
          break;
        }
        case "rows": {
          const encoder = pictures.get(id);
          // The rows of a picture that failed or was given up.
          if (!encoder) {
            releaseBuffer(request.rows.buffer);
            break;
          }
          const count = request.rows.length / (4 * encoder.width);
          if (!Number.isInteger(count)) throw new Error("The picture's rows did not arrive whole.");
          encoder.push(flattenRowsOnBlack(request.rows), count);
          releaseBuffer(request.rows.buffer);
          if (encoder.rows === encoder.height) {
            pictures.delete(id);
            reply(id, encoder.finish());
          }
          break;
        }
        case "cancel":
          pictures.delete(id);
          break;
        default:
          reply(id, await encodeJpeg(request.bitmap));
      }
    } catch (error) {
      fail(id, error);
    }
  };

  scope.postMessage("ready");
}
