// Exported pictures encoded in parallel: a few workers take bands of rows of the drawn picture
// (or, for a JPEG, a bitmap of it) and give back compressed bands (or the file's bytes), while
// the page draws the next picture. A PNG's bands go to whichever worker is least loaded and the
// page joins them into the file; it reads the next band only when a worker has room for it, so
// the drawing goes at the workers' pace instead of piling rows up in front of them. Where the
// engine has no workers or no off-screen canvas, or a worker fails to start, the picture is
// encoded on the page as before.

import { exportCanvas, pngPieces, releaseBuffer, type ExportCanvas, type PngBand } from "../../render/png";
import { nextTask, taskBudget } from "../../foundation/pageTasks";
import { WorkerStopped } from "../../foundation/workerPort";
import { WorkerPlaces } from "./workerPlaces";

/**
 * What the page posts to a worker. A PNG band is its width and its rows as the page reads them
 * off the canvas, the row above it first when `above` (the "Up" filter needs it): the worker
 * flattens them on black and compresses them. A JPEG is a bitmap for the engine's own encoder.
 */
export type EncodeRequest =
  { kind: "band"; id: number; width: number; above: boolean; rows: Uint8ClampedArray } | { kind: "jpeg"; id: number; bitmap: ImageBitmap };

/** A worker's answer: a compressed band (with what joining it needs) or a JPEG file. */
export interface EncodeReply {
  id: number;
  bytes: Uint8Array | null;
  /** The CRC-32 of `bytes`. */
  crc?: number;
  /** For a band: how many filtered bytes it holds and their Adler-32. */
  length?: number;
  adler?: number;
  error?: string;
}

/** An encoded file: its bytes, or its bytes in pieces to be taken in order. */
export type EncodedFile = Uint8Array | readonly Uint8Array[];

// What is known of each file made here: its CRC-32 where the workers took it (for the archive
// that stores it), and the arrays that belong to it alone (its compressed bands, or the whole
// file), as opposed to pieces shared by every file, such as the PNG signature.
const made = new WeakMap<EncodedFile, { crc?: number; own: readonly Uint8Array[] }>();

/** The CRC-32 of a file that the workers encoded, when it was taken. */
export function knownCrc32(file: EncodedFile): number | undefined {
  return made.get(file)?.crc;
}

/**
 * Lets a file made here go at once, once it has been written: a package's files are hundreds of
 * compressed bands that the collector would otherwise leave in memory. Nothing may read the
 * file afterwards.
 */
export function releaseEncoded(file: EncodedFile): void {
  for (const bytes of made.get(file)?.own ?? []) releaseBuffer(bytes.buffer);
  made.delete(file);
}

// A band costs a worker a few milliseconds. Each worker costs the page's process several
// megabytes while it runs: two, which between them hold every band of a full-size picture (a
// phone's 2868 rows), so that the next picture is drawn while they compress the one before,
// cost the page's process less than four holding two each, and keep up with the drawing.
const MAX_WORKERS = 2;
// Bands a worker holds at once: the one it compresses and those waiting for it.
const BANDS_PER_WORKER = 12;
// Rows per band that the page reads of a drawn picture.
const BAND_ROWS = 128;

/** How many workers encode: 0 where the engine cannot; one core is left to the drawing. */
export function encodeWorkerCount(): number {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined") return 0;
  const cores = typeof navigator !== "undefined" ? navigator.hardwareConcurrency || 2 : 2;
  return Math.max(1, Math.min(MAX_WORKERS, cores - 1));
}

const stopped = () => new WorkerStopped("The picture encoder stopped.");
let workers: Worker[] = [];
let places: WorkerPlaces | null = null;
let ready: Promise<boolean> | null = null;
let nextId = 1;
const answers = new Map<number, { resolve: (reply: EncodeReply) => void; reject: (error: unknown) => void }>();

// Starts the workers once; true when every one has loaded. A worker that cannot load (its
// script refused, an engine without module workers) makes it false, and the pictures are then
// encoded on the page for the rest of the run. A worker that fails later fails what it holds and
// every picture after.
function workersReady(): Promise<boolean> {
  ready ??= new Promise<boolean>((resolve) => {
    let loaded = 0;
    const count = encodeWorkerCount();
    const give = (ok: boolean) => {
      if (!ok) {
        for (const worker of workers) worker.terminate();
        workers = [];
        places?.close(stopped());
      }
      resolve(ok);
    };
    const guard = setTimeout(() => give(false), 10000);
    places = new WorkerPlaces(count, BANDS_PER_WORKER);
    workers = Array.from({ length: count }, () => {
      const worker = new Worker(new URL("./encodeWorker.ts", import.meta.url), { type: "module" });
      worker.onmessage = (event: MessageEvent<EncodeReply | "ready">) => {
        if (event.data === "ready") {
          loaded += 1;
          if (loaded === count) (clearTimeout(guard), give(true));
          return;
        }
        const answer = answers.get(event.data.id);
        answers.delete(event.data.id);
        answer?.resolve(event.data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        clearTimeout(guard);
        for (const [id, answer] of answers) (answers.delete(id), answer.reject(stopped()));
        give(false);
      };
      return worker;
    });
  });
  return ready;
}

/** Whether the workers encode; false where the pictures are encoded on the page. */
export async function encodeWorkersReady(): Promise<boolean> {
  return encodeWorkerCount() > 0 && (await workersReady());
}

/**
 * A drawn picture as the encoders read it: its rows (non-premultiplied RGBA, `count` rows from
 * `top`) or a bitmap of it. A canvas of the page is one; a picture drawn in a worker is another.
 */
export interface PictureSource {
  readonly width: number;
  readonly height: number;
  rows(top: number, count: number): Uint8ClampedArray | Promise<Uint8ClampedArray>;
  bitmap(): Promise<ImageBitmap>;
}

const isSource = (picture: ExportCanvas | PictureSource): picture is PictureSource => "rows" in picture;

function canvasSource(canvas: ExportCanvas): PictureSource {
  const ctx = canvas.getContext("2d") as CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null;
  if (!ctx) throw new Error("The canvas has no 2D drawing context.");
  const { width, height } = canvas;
  return { width, height, rows: (top, count) => ctx.getImageData(0, top, width, count).data, bitmap: () => createImageBitmap(canvas) };
}

// Waits for room at a worker and posts one request there (`send` may read the picture only
// then); gives the answer to come, and gives the place back when it comes.
async function post(send: (worker: Worker, id: number) => void | Promise<void>): Promise<{ answer: Promise<EncodeReply> }> {
  const pool = places!;
  const index = await pool.take();
  const id = nextId++;
  const answer = new Promise<EncodeReply>((resolve, reject) => answers.set(id, { resolve, reject }));
  try {
    const worker = workers[index];
    if (!worker) throw stopped();
    await send(worker, id);
  } catch (error) {
    answers.delete(id);
    pool.give(index);
    throw error;
  }
  return { answer: answer.finally(() => pool.give(index)) };
}

// One picture is read at a time, so that it is let go as soon as possible; the next one waits.
let reading: Promise<void> = Promise.resolve();

// Reads the picture's pixels a band at a time, each once a worker has room for it, letting the
// page run between bands once a task has taken its budget; gives the bands' answers, in order,
// as they will come.
async function postBands(picture: PictureSource): Promise<Promise<PngBand>[]> {
  const { width, height } = picture;
  // The reading starts in a task of its own, not at the end of the drawing's last one.
  await nextTask();
  const pause = taskBudget();
  const bands: Promise<PngBand>[] = [];
  for (let y = 0; y < height; y += BAND_ROWS) {
    await pause();
    const above = y > 0;
    const { answer } = await post(async (worker, id) => {
      const top = above ? y - 1 : y;
      const rows = await picture.rows(top, Math.min(y + BAND_ROWS, height) - top);
      worker.postMessage({ kind: "band", id, width, above, rows } satisfies EncodeRequest, [rows.buffer]);
    });
    const band = answer.then((reply) => {
      if (reply.error || !reply.bytes) throw new WorkerStopped(reply.error ?? "The picture encoder gave nothing.");
      return { bytes: reply.bytes, crc: reply.crc!, length: reply.length!, adler: reply.adler! };
    });
    // Answers after a failure end unheard.
    band.catch(() => undefined);
    bands.push(band);
  }
  return bands;
}

/**
 * The exported file of a drawn canvas, flattened on black: an RGB PNG for "png" (in pieces,
 * its compressed bands among them, so that they are not copied into one array on the page),
 * otherwise a JPEG at quality 0.94; null when the encoder gives nothing. The canvas (or a
 * picture drawn elsewhere) is read as the workers have room for it (its rows, or a bitmap of
 * it) and `taken` is then called: the caller may let it go while the file is still being made.
 */
export async function encodeOffPage(canvas: ExportCanvas | PictureSource, format: string, taken?: () => void): Promise<EncodedFile | null> {
  if (!(await encodeWorkersReady())) {
    // A picture held elsewhere is drawn only where the workers encode it.
    if (isSource(canvas)) throw stopped();
    const blob = await exportCanvas(canvas, format);
    taken?.();
    if (!blob) return null;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    made.set(bytes, { own: [bytes] });
    return bytes;
  }
  const picture = isSource(canvas) ? canvas : canvasSource(canvas);
  const before = reading;
  let read = () => {};
  reading = new Promise<void>((resolve) => (read = resolve));
  if (format === "png") {
    const { width, height } = picture;
    let bands: Promise<PngBand>[];
    try {
      await before;
      bands = await postBands(picture);
    } finally {
      taken?.();
      read();
    }
    const done = await Promise.all(bands);
    const { pieces, crc } = pngPieces(width, height, done);
    made.set(pieces, { crc, own: done.map((band) => band.bytes) });
    return pieces;
  }
  // The bitmap is the canvas's copy: the canvas may go once it is made.
  let reply: Promise<EncodeReply>;
  try {
    await before;
    const bitmap = await picture.bitmap();
    reply = (await post((worker, id) => worker.postMessage({ kind: "jpeg", id, bitmap } satisfies EncodeRequest, [bitmap]))).answer;
  } finally {
    taken?.();
    read();
  }
  const { bytes, crc, error } = await reply;
  if (error) throw new Error(error);
  if (bytes) made.set(bytes, { crc, own: [bytes] });
  return bytes;
}
