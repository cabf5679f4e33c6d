// The exported pictures drawn away from the page's thread: a worker of their own draws each
// picture on a canvas in main memory, with the page's faces and the pictures it decodes there,
// and keeps it until the encoders have read it, a band of rows (or a bitmap) at a time, each
// handed over whole. Drawn on the page, a turned device's single painting calls held the page
// for up to a hundred milliseconds, which no step could split without changing its pixels.
//
// What the worker cannot draw as the page would (a picture it cannot decode, such as an SVG; an
// engine whose workers have no fonts or whose canvases draw otherwise) it refuses, and the page
// draws that picture itself; in an engine whose workers draw otherwise altogether, the page
// draws them all. A worker that fails, stops answering or cannot start is let go, and
// the page draws every picture for the rest of the session.

import type { UiLanguage } from "../../foundation/i18n";
import { startWorker, WorkerStopped, type WorkerPort } from "../../foundation/workerPort";
import { inWebKit, type ScratchCanvas } from "../../render/context";
import type { EngineCapabilities } from "../../render/engine";
import type { RenderEnv } from "../../render/env";
import { imagesOfSlide, resolveImageUrl } from "../../render/images";
import { pageFontFaces, type FaceSource } from "../../render/pageFaces";
import type { SceneDocument } from "../../render/types";
import type { PictureSource } from "./encodePool";

/** One picture to draw, as the page's drawing would (renderSlideImage). */
export interface SlideDraw {
  /** Which export it belongs to: the worker keeps a render environment per export. */
  session: number;
  language: UiLanguage;
  /** The page's: the worker refuses to draw where its own differ. */
  capabilities: EngineCapabilities;
  doc: SceneDocument;
  slide: number;
  width: number;
  height: number;
  locale: string;
  /** The ids of the uploads the picture shows. */
  shows: string[];
  /**
   * Those of them that the worker does not hold from the last picture of the session: a
   * listing's uploads are megabytes each, and one that every slide shows is sent once.
   */
  uploads: Record<string, string>;
}

export type SlideDrawRequest =
  /** Before the first picture: the page's faces. */
  | { kind: "faces"; faces: FaceSource[] }
  | ({ kind: "draw"; ask: number } & SlideDraw)
  /** `count` rows of the drawn picture from `top`, non-premultiplied RGBA. */
  | { kind: "rows"; ask: number; picture: number; top: number; count: number }
  /** The picture as a bitmap; the worker lets it go. */
  | { kind: "bitmap"; ask: number; picture: number }
  | { kind: "drop"; picture: number };

export type SlideDrawReply =
  | { ask: number; kind: "drawn" }
  /** The worker cannot draw this picture as the page would. */
  | { ask: number; kind: "refused" }
  | { ask: number; kind: "rows"; rows: Uint8ClampedArray }
  | { ask: number; kind: "bitmap"; bitmap: ImageBitmap }
  | { ask: number; kind: "failed"; error: string };

/** The part of a worker the drawer uses. */
export type SlideDrawWorker = WorkerPort<SlideDrawRequest, SlideDrawReply>;

export interface SlideDrawerEnvironment {
  /** A worker that draws pictures; null where the page has none. */
  startWorker(): SlideDrawWorker | null;
  /** The faces that the worker declares before its first picture. */
  faces(): FaceSource[];
  /** How long the worker may take to answer before the page gives up on it. */
  patienceMs: number;
  /**
   * How long the worker is kept once it holds no picture and nothing is asked of it: ending it
   * gives back what its thread keeps of its drawing (a hundred megabytes and more after an
   * export), and the next export starts another.
   */
  idleMs: number;
}

interface Link {
  ask(request: SlideDrawRequest & { ask: number }, transfer?: Transferable[]): Promise<SlideDrawReply>;
  post(request: SlideDrawRequest): void;
  nextAsk(): number;
  /** A picture let go by the page, or read whole by it. */
  gone(): void;
}

/**
 * A picture drawn in the worker and held there: read by the encoders, and let go when its size is
 * set to zero, as a canvas's pixels are.
 */
export class WorkerPicture implements ScratchCanvas, PictureSource {
  private held = true;

  constructor(
    private readonly link: Link,
    private readonly id: number,
    private readonly size: { width: number; height: number },
  ) {}

  get width(): number {
    return this.held ? this.size.width : 0;
  }

  set width(value: number) {
    if (value === 0) this.release();
  }

  get height(): number {
    return this.held ? this.size.height : 0;
  }

  set height(value: number) {
    if (value === 0) this.release();
  }

  getContext(): null {
    return null;
  }

  async rows(top: number, count: number): Promise<Uint8ClampedArray> {
    const reply = await this.link.ask({ kind: "rows", ask: this.link.nextAsk(), picture: this.id, top, count });
    if (reply.kind !== "rows") throw new WorkerStopped(reply.kind === "failed" ? reply.error : "The picture's rows did not come.");
    return reply.rows;
  }

  async bitmap(): Promise<ImageBitmap> {
    if (this.held) this.link.gone();
    this.held = false;
    const reply = await this.link.ask({ kind: "bitmap", ask: this.link.nextAsk(), picture: this.id });
    if (reply.kind !== "bitmap") throw new Error(reply.kind === "failed" ? reply.error : "The picture did not come.");
    return reply.bitmap;
  }

  private release(): void {
    if (!this.held) return;
    this.held = false;
    this.link.post({ kind: "drop", picture: this.id });
    this.link.gone();
  }
}

/**
 * Draws a picture in the worker: the picture held there, or undefined where the page must draw
 * it itself (no worker, a refusal, a worker that failed meanwhile).
 */
export type SlideDrawer = (
  env: RenderEnv,
  doc: SceneDocument,
  slide: number,
  width: number,
  height: number,
  locale: string,
) => Promise<WorkerPicture | undefined>;

const stopped = () => new WorkerStopped("The picture drawer stopped.");

// The uploads that a slide of the document shows, as the page's environment resolves them.
function shownUploads(env: RenderEnv, doc: SceneDocument, slide: number): Map<string, string> {
  const uploads = new Map<string, string>();
  for (const ref of imagesOfSlide(doc, slide)) {
    const url = resolveImageUrl(env, ref);
    if (typeof ref === "string" && ref.startsWith("up:") && url) uploads.set(ref.slice(3), url);
  }
  return uploads;
}

export function createSlideDrawer(environment: SlideDrawerEnvironment): SlideDrawer {
  // Undefined until first asked for; null once there is none to use.
  let worker: SlideDrawWorker | null | undefined;
  let lastAsk = 0;
  const waiting = new Map<number, { done(reply: SlideDrawReply | null): void; timer: ReturnType<typeof setTimeout> }>();
  // Each export's session, with the uploads its last picture showed (which the worker holds).
  // A worker started afresh holds no upload: each starts with sessions of its own.
  let sessions = new WeakMap<RenderEnv, { id: number; shown: Map<string, string> }>();
  let lastSession = 0;
  // The pictures the worker holds for the page.
  let holding = 0;
  let idle: ReturnType<typeof setTimeout> | undefined;

  // A worker left idle is ended, not given up on: the next export starts another.
  const rest = () => {
    clearTimeout(idle);
    if (!worker || holding > 0 || waiting.size > 0) return;
    idle = setTimeout(() => {
      worker?.terminate();
      worker = undefined;
    }, environment.idleMs);
  };

  // A worker that failed once is not trusted again: the rest of the session draws on the page.
  const giveUp = () => {
    worker?.terminate();
    worker = null;
    const stranded = [...waiting.values()];
    waiting.clear();
    for (const { done, timer } of stranded) {
      clearTimeout(timer);
      done(null);
    }
  };

  const link: Link = {
    nextAsk: () => ++lastAsk,
    gone: () => {
      holding = Math.max(0, holding - 1);
      rest();
    },
    post: (request) => worker?.postMessage(request),
    ask: (request, transfer = []) =>
      new Promise((resolve, reject) => {
        if (!worker) {
          reject(stopped());
          return;
        }
        const done = (reply: SlideDrawReply | null) => (reply ? resolve(reply) : reject(stopped()));
        const timer = setTimeout(giveUp, environment.patienceMs);
        waiting.set(request.ask, { done, timer });
        try {
          worker.postMessage(request, transfer);
        } catch (error) {
          clearTimeout(timer);
          waiting.delete(request.ask);
          reject(error as Error);
        }
      }),
  };

  const ready = (): SlideDrawWorker | null => {
    if (worker !== undefined) return worker;
    sessions = new WeakMap();
    worker = startWorker(() => environment.startWorker(), {
      first: { kind: "faces", faces: environment.faces() },
      answer: (reply) => {
        const asked = waiting.get(reply.ask);
        if (!asked) {
          if (reply.kind === "bitmap") reply.bitmap.close();
          return;
        }
        clearTimeout(asked.timer);
        waiting.delete(reply.ask);
        if (reply.kind === "drawn") holding++;
        asked.done(reply);
        rest();
      },
      fail: giveUp,
    });
    return worker;
  };

  return async (env, doc, slide, width, height, locale) => {
    clearTimeout(idle);
    if (!ready()) return undefined;
    let session = sessions.get(env);
    if (!session) sessions.set(env, (session = { id: ++lastSession, shown: new Map() }));
    const shown = shownUploads(env, doc, slide);
    const uploads: Record<string, string> = {};
    for (const [id, url] of shown) if (session.shown.get(id) !== url) uploads[id] = url;
    session.shown = shown;
    const ask = link.nextAsk();
    try {
      const reply = await link.ask({
        kind: "draw",
        ask,
        session: session.id,
        language: env.translator.language,
        capabilities: env.capabilities(),
        doc,
        slide,
        width,
        height,
        locale,
        shows: [...shown.keys()],
        uploads,
      });
      return reply.kind === "drawn" ? new WorkerPicture(link, ask, { width, height }) : undefined;
    } catch {
      // A worker that stopped, or a document that no message carries: the page draws it.
      return undefined;
    }
  };
}

// WebKit's workers draw the page's very pixels; Chromium's do not (its files of the same
// pictures differed), so there the page draws every picture.
const drawsAsThePage = inWebKit;

const pageEnvironment: SlideDrawerEnvironment = {
  startWorker: () =>
    !drawsAsThePage || typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined"
      ? null
      : (new Worker(new URL("./slideDrawWorker.ts", import.meta.url), { type: "module" }) as unknown as SlideDrawWorker),
  faces: pageFontFaces,
  // Far longer than a picture takes even on a machine under full load.
  patienceMs: 60000,
  idleMs: 5000,
};

let shared: SlideDrawer | null = null;

/** The page's one picture drawer, with its one worker. */
export function pageSlideDrawer(): SlideDrawer {
  shared ??= createSlideDrawer(pageEnvironment);
  return shared;
}
