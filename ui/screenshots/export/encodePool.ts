// Exported pictures encoded in parallel: a few workers take the rows of the drawn picture (or,
// for a JPEG, a bitmap of it) and give back the file's bytes, while the page draws the next
// picture. Where the engine has no workers or no off-screen canvas, or a worker fails to start,
// the picture is encoded on the page as before.

import { exportCanvas, type ExportCanvas } from "../../render/png";
import { nextTask, taskBudget } from "./pageTasks";

/**
 * What the page posts to a worker. A PNG is its size, then its rows as the page reads them off
 * the canvas, a band at a time (the canvas is let go after the last band, and the worker
 * compresses and drops each band as it comes); "cancel" gives up a PNG whose rows stop coming.
 * A JPEG is a bitmap for the engine's own encoder.
 */
export type EncodeRequest =
  | { kind: "png"; id: number; width: number; height: number }
  | { kind: "rows"; id: number; rows: Uint8ClampedArray }
  | { kind: "cancel"; id: number }
  | { kind: "jpeg"; id: number; bitmap: ImageBitmap };

export interface EncodeReply {
  id: number;
  bytes: Uint8Array | null;
  /** The CRC-32 of `bytes`. */
  crc?: number;
  error?: string;
}

// The checksums the workers took of the files they made, for the archive that stores them.
const checksums = new WeakMap<Uint8Array, number>();

/** The CRC-32 of a file that a worker encoded, when it took one. */
export function knownCrc32(bytes: Uint8Array): number | undefined {
  return checksums.get(bytes);
}

interface Slot {
  worker: Worker;
  busy: boolean;
}

// Two pictures encoding while the next is drawn keep pace with the drawing; each holds a full-size
// canvas in its worker, so more would cost memory for little time.
const MAX_WORKERS = 2;

/** How many pictures the workers encode at once: 0 where the engine cannot. */
export function encodeWorkerCount(): number {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined") return 0;
  const cores = typeof navigator !== "undefined" ? navigator.hardwareConcurrency || 2 : 2;
  return Math.max(1, Math.min(MAX_WORKERS, cores - 1));
}

let slots: Slot[] = [];
let ready: Promise<boolean> | null = null;
let nextId = 1;
const waiting: (() => void)[] = [];
const answers = new Map<number, { resolve: (reply: EncodeReply) => void; reject: (error: unknown) => void }>();

// Starts the workers once; true when every one has loaded. A worker that cannot load (its
// script refused, an engine without module workers) makes it false, and the pictures are then
// encoded on the page for the rest of the run.
function workersReady(): Promise<boolean> {
  ready ??= new Promise<boolean>((resolve) => {
    let loaded = 0;
    const give = (ok: boolean) => {
      if (!ok) for (const slot of slots) slot.worker.terminate();
      if (!ok) slots = [];
      if (!ok) waiting.splice(0).forEach((wake) => wake());
      resolve(ok);
    };
    const guard = setTimeout(() => give(false), 10000);
    slots = Array.from({ length: encodeWorkerCount() }, () => {
      const worker = new Worker(new URL("./encodeWorker.ts", import.meta.url), { type: "module" });
      worker.onmessage = (event: MessageEvent<EncodeReply | "ready">) => {
        if (event.data === "ready") {
          loaded += 1;
          if (loaded === slots.length) (clearTimeout(guard), give(true));
          return;
        }
        const answer = answers.get(event.data.id);
        answers.delete(event.data.id);
        answer?.resolve(event.data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        clearTimeout(guard);
        for (const [id, answer] of answers) (answers.delete(id), answer.reject(new Error("The picture encoder stopped.")));
        give(false);
      };
      return { worker, busy: false };
    });
  });
  return ready;
}

// Rows per band that the page reads of a drawn picture.
const BAND_ROWS = 128;

async function freeSlot(): Promise<Slot> {
  for (;;) {
    if (slots.length === 0) throw new Error("The picture encoder stopped.");
    const slot = slots.find((candidate) => !candidate.busy);
    if (slot) return slot;
    await new Promise<void>((resolve) => waiting.push(resolve));
  }
}

// The worker's answer to request `id`; the slot is busy until it comes.
function answerOf(slot: Slot, id: number): Promise<EncodeReply> {
  slot.busy = true;
  return new Promise<EncodeReply>((resolve, reject) => answers.set(id, { resolve, reject })).finally(() => {
    slot.busy = false;
    waiting.shift()?.();
  });
}

// Posts the canvas's pixels (non-premultiplied RGBA) to the worker a band of rows at a time,
// letting the page run between bands once a task has taken its budget. Stops early when the
// worker has already answered (it failed).
async function postRows(canvas: ExportCanvas, slot: Slot, id: number): Promise<void> {
  const ctx = canvas.getContext("2d") as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!ctx) throw new Error("The canvas has no 2D drawing context.");
  const { width, height } = canvas;
  // The reading starts in a task of its own, not at the end of the drawing's last one.
  await nextTask();
  const pause = taskBudget();
  for (let y = 0; y < height && answers.has(id); y += BAND_ROWS) {
    await pause();
    const rows = ctx.getImageData(0, y, width, Math.min(BAND_ROWS, height - y)).data;
    slot.worker.postMessage({ kind: "rows", id, rows } satisfies EncodeRequest, [rows.buffer]);
  }
}

/**
 * The exported file of a drawn canvas, flattened on black: an RGB PNG for "png", otherwise a
 * JPEG at quality 0.94; null when the encoder gives nothing. The canvas is read once a worker is
 * free and before the file is made (its rows, or a bitmap of it), and `taken` is then called:
 * the caller may let the canvas go while the file is still being made.
 */
export async function encodeOffPage(canvas: ExportCanvas, format: string, taken?: () => void): Promise<Uint8Array | null> {
  if (encodeWorkerCount() === 0 || !(await workersReady())) {
    const blob = await exportCanvas(canvas, format);
    taken?.();
    return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
  }
  const slot = await freeSlot();
  const id = nextId++;
  const answer = answerOf(slot, id);
  if (format === "png") {
    const { width, height } = canvas;
    slot.worker.postMessage({ kind: "png", id, width, height } satisfies EncodeRequest);
    try {
      await postRows(canvas, slot, id);
    } catch (error) {
      slot.worker.postMessage({ kind: "cancel", id } satisfies EncodeRequest);
      answers.get(id)?.reject(error);
      answers.delete(id);
    }
  } else {
    try {
      const bitmap = await createImageBitmap(canvas);
      slot.worker.postMessage({ kind: "jpeg", id, bitmap } satisfies EncodeRequest, [bitmap]);
    } catch (error) {
      answers.get(id)?.reject(error);
      answers.delete(id);
    }
  }
  taken?.();
  const reply = await answer;
  if (reply.error) throw new Error(reply.error);
  if (reply.bytes && reply.crc !== undefined) checksums.set(reply.bytes, reply.crc);
  return reply.bytes;
}
