// Writes card pictures as JPEG away from the page's thread (see pictureEncoder.ts): the pixels
// arrive as a bitmap, are drawn on an off-screen canvas and go back as a data URL, or as null
// where the engine gives no JPEG here.

import { blobDataUrl } from "../foundation/blobDataUrl";
import { jpegOfBitmap } from "../foundation/jpegOfBitmap";
import type { EncodeReply, EncodeRequest } from "./pictureEncoder";

async function encode({ bitmap, quality }: EncodeRequest): Promise<string | null> {
  const blob = await jpegOfBitmap(bitmap, quality);
  return blob ? blobDataUrl(blob) : null;
}

// Only inside a worker: loading the module elsewhere (tests under Node) does nothing.
const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  onmessage: ((event: MessageEvent<EncodeRequest>) => void) | null;
  postMessage(message: EncodeReply): void;
};
if (scope.WorkerGlobalScope !== undefined) {
  scope.onmessage = async (event) => scope.postMessage({ id: event.data.id, picture: await encode(event.data) });
}
