// Encodes exported pictures away from the page's thread: a PNG arrives as the picture's rows,
// a band at a time, each flattened on black and dropped once compressed; a JPEG arrives as a
// bitmap, is flattened on black on an off-screen canvas and written by the engine. Both go back
// as bytes.

import { crc32, encodePngRgbBands, flattenRowsOnBlack } from "../../render/png";
import type { EncodeReply, EncodeRequest } from "./encodePool";

async function encode(request: EncodeRequest): Promise<Uint8Array | null> {
  if ("bands" in request) {
    const { width, height, rows, bands } = request;
    let next = 0;
    return encodePngRgbBands(
      width,
      height,
      (_y, count) => {
        const band = bands[next];
        if (!band || band.length !== width * count * 4) throw new Error("The picture's rows did not arrive whole.");
        bands[next++] = new Uint8ClampedArray(0);
        return flattenRowsOnBlack(band);
      },
      rows,
    );
  }
  const { bitmap } = request;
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
