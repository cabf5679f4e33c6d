// The JPEG of a card picture, written away from the page's thread: the engine's encoder takes
// tens of milliseconds for one strip of previews, in one task that the page would feel as a
// stall. A worker gets a copy of the pixels and writes the JPEG on an off-screen canvas. Where
// there is no worker (an old engine, one that failed to start, gave no JPEG or stopped
// answering) the page writes the picture itself, as it always could.

import { blobDataUrl } from "../foundation/blobDataUrl";
import { startWorker, type WorkerPort } from "../foundation/workerPort";

export interface EncodeRequest {
  id: number;
  bitmap: ImageBitmap;
  quality: number;
}

/** The picture as a JPEG data URL, or null where the worker could not write one. */
export interface EncodeReply {
  id: number;
  picture: string | null;
}

/** The part of a worker the encoder uses. */
export type EncodeWorker = WorkerPort<EncodeRequest, EncodeReply>;

export interface PictureEncoderEnvironment {
  /** A worker that writes pictures; null where the page has none. */
  startWorker(): EncodeWorker | null;
  /** A copy of the canvas's pixels to hand over; null where none can be taken. */
  snapshot(canvas: HTMLCanvasElement): Promise<ImageBitmap | null>;
  /** The page's own writing of the picture. */
  encodeHere(canvas: HTMLCanvasElement, quality: number): Promise<string | null>;
  /** How long the worker may take over one picture before the page writes it instead. */
  patienceMs: number;
}

/** Writes `canvas` as a JPEG data URL at `quality`; null where it cannot be written. */
export type PictureEncoder = (canvas: HTMLCanvasElement, quality: number) => Promise<string | null>;

export function createPictureEncoder(environment: PictureEncoderEnvironment): PictureEncoder {
  // Undefined until first asked for; null once there is none to use.
  let worker: EncodeWorker | null | undefined;
  let lastId = 0;
  // What each posted picture waits for: a picture, or undefined when the page must write it.
  const waiting = new Map<number, (picture: string | undefined) => void>();

  // A worker that failed once is not trusted again: the rest of the session encodes here.
  const giveUp = () => {
    worker?.terminate();
    worker = null;
    const stranded = [...waiting.values()];
    waiting.clear();
    for (const done of stranded) done(undefined);
  };

  const ready = (): EncodeWorker | null => {
    if (worker !== undefined) return worker;
    worker = startWorker(() => environment.startWorker(), {
      answer: ({ id, picture }) => {
        const done = waiting.get(id);
        waiting.delete(id);
        if (picture === null) giveUp();
        done?.(picture ?? undefined);
      },
      fail: giveUp,
    });
    return worker;
  };

  const inWorker = async (canvas: HTMLCanvasElement, quality: number): Promise<string | undefined> => {
    const chosen = ready();
    if (!chosen) return undefined;
    const bitmap = await environment.snapshot(canvas).catch(() => null);
    if (!bitmap) return undefined;
    if (worker !== chosen) {
      bitmap.close();
      return undefined;
    }
    const id = ++lastId;
    return new Promise<string | undefined>((resolve) => {
      const timer = setTimeout(() => waiting.has(id) && giveUp(), environment.patienceMs);
      waiting.set(id, (picture) => {
        clearTimeout(timer);
        resolve(picture);
      });
      try {
        chosen.postMessage({ id, bitmap, quality }, [bitmap]);
      } catch {
        giveUp();
      }
    });
  };

  return async (canvas, quality) => (await inWorker(canvas, quality)) ?? environment.encodeHere(canvas, quality);
}

async function encodeOnPage(canvas: HTMLCanvasElement, quality: number): Promise<string | null> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/jpeg", quality));
  return blob ? blobDataUrl(blob) : null;
}

const pageEnvironment: PictureEncoderEnvironment = {
  startWorker: () =>
    typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined"
      ? null
      : (new Worker(new URL("./pictureEncodeWorker.ts", import.meta.url), { type: "module" }) as unknown as EncodeWorker),
  snapshot: (canvas) => createImageBitmap(canvas),
  encodeHere: encodeOnPage,
  // Far longer than a strip takes even on a machine under full load.
  patienceMs: 15000,
};

let shared: PictureEncoder | null = null;

/** The page's one encoder, with its one worker. */
export function pagePictureEncoder(): PictureEncoder {
  shared ??= createPictureEncoder(pageEnvironment);
  return shared;
}
