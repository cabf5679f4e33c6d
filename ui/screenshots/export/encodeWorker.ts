// Encodes exported pictures away from the page's thread: a PNG arrives a band of rows at a time
// (any band to any worker), each flattened on black, compressed as a band of its own and let go;
// a JPEG arrives as a bitmap, is flattened on black on an off-screen canvas and written by the
// engine. Both go back as bytes.

import { jpegOfBitmap } from "../../foundation/jpegOfBitmap";
import { crc32, encodePngBand, flattenRowsOnBlack, releaseBuffer } from "../../render/png";
import type { EncodeReply, EncodeRequest } from "./encodePool";

async function encodeJpeg(bitmap: ImageBitmap): Promise<Uint8Array | null> {
  const blob = await jpegOfBitmap(bitmap, 0.94, "#000");
  return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
}

// Only inside a worker: loading the module elsewhere (tests under Node) does nothing.
const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  onmessage: ((event: MessageEvent<EncodeRequest>) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
};
if (scope.WorkerGlobalScope !== undefined) {
  scope.onmessage = async (event: MessageEvent<EncodeRequest>) => {
    const request = event.data;
    const { id } = request;
    try {
      if (request.kind === "band") {
        const { width, rows } = request;
        const lead = request.above ? 1 : 0;
        const count = rows.length / (4 * width) - lead;
        if (!(Number.isInteger(count) && count > 0)) throw new Error("The picture's rows did not arrive whole.");
        flattenRowsOnBlack(rows);
        const above = request.above ? rows.subarray(0, 4 * width) : null;
        const band = encodePngBand(rows.subarray(4 * width * lead), width, count, above);
        releaseBuffer(rows.buffer);
        scope.postMessage({ id, ...band } satisfies EncodeReply, [band.bytes.buffer]);
        return;
      }
      const bytes = await encodeJpeg(request.bitmap);
      // The archive's checksum of the file is taken here too, off the page's thread.
      scope.postMessage({ id, bytes, crc: bytes ? crc32([bytes]) : 0 } satisfies EncodeReply, bytes ? [bytes.buffer] : []);
    } catch (error) {
      scope.postMessage({ id, bytes: null, error: String(error) } satisfies EncodeReply);
    }
  };

  scope.postMessage("ready");
}
