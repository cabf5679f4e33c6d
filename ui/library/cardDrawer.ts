// The card previews drawn away from the page's thread: a worker of their own draws each card's
// slides on off-screen canvases, hands each slide over as a bitmap as soon as it is drawn, and
// then makes and writes the card's picture. Drawn on the page, one slide of a full listing held
// the page for hundreds of milliseconds in single calls that no step could split, and the
// first start of a large library answered no click for seconds.
//
// The worker draws with the page's own faces (declared again there) on canvases in main memory,
// as the page draws its cards, and probes what the engine draws there itself. What it cannot draw as the page would (a picture it cannot decode, such as
// an SVG, or an engine whose workers have no fonts) it refuses, and the page draws that card
// itself. A worker that fails, stops answering or cannot start is let go, and the page draws
// every card for the rest of the session.

import { uiLanguage, type UiLanguage } from "../foundation/i18n";
import { startWorker, type WorkerPort } from "../foundation/workerPort";
import { pageFontFaces, type FaceSource } from "../render/pageFaces";
import type { CardPicture } from "./cardPicture";
import { cardSlides, cardUploads, type CardSource } from "./cardDrawing";

export type CardDrawRequest =
  /** Before the first card: the page's faces, and its language, in which sample screens write their texts. */
  | { kind: "faces"; faces: FaceSource[]; language: UiLanguage }
  | { kind: "draw"; id: number; source: CardSource; ratio: number }
  | { kind: "cancel"; id: number };

export type CardDrawReply =
  | { kind: "slide"; id: number; index: number; bitmap: ImageBitmap }
  /** The picture; null where the drawing came to nothing (cancelled, no surface). */
  | { kind: "done"; id: number; picture: CardPicture | null }
  /** The worker cannot draw this card as the page would: the page draws it. */
  | { kind: "refused"; id: number };

/** The part of a worker the drawer uses. */
export type CardDrawWorker = WorkerPort<CardDrawRequest, CardDrawReply>;

export interface CardDrawerEnvironment {
  /** A worker that draws cards; null where the page has none. */
  startWorker(): CardDrawWorker | null;
  /** The faces that the worker declares before its first card. */
  faces(): FaceSource[];
  /** The page's language. */
  language: UiLanguage;
  /** How long the worker may go without news of a card before the page draws it instead. */
  patienceMs: number;
}

export interface CardDrawing {
  source: CardSource;
  /** The screen's pixels per CSS pixel that the picture is made for. */
  ratio: number;
  /** Each slide as soon as it is drawn (300 pixels high); the receiver closes the bitmap. */
  onSlide(bitmap: ImageBitmap, index: number): void;
  /** Aborted when the card no longer wants its picture: the worker stops drawing it. */
  signal: AbortSignal;
}

/**
 * Draws a card in the worker: its picture, null where the drawing came to nothing, or undefined
 * where the page must draw it itself (no worker, a refusal, a worker that failed meanwhile).
 */
export type CardDrawer = (drawing: CardDrawing) => Promise<CardPicture | null | undefined>;

interface Waiting {
  drawing: CardDrawing;
  done(picture: CardPicture | null | undefined): void;
  timer: ReturnType<typeof setTimeout>;
}

export function createCardDrawer(environment: CardDrawerEnvironment): CardDrawer {
  // Undefined until first asked for; null once there is none to use.
  let worker: CardDrawWorker | null | undefined;
  let lastId = 0;
  const waiting = new Map<number, Waiting>();

  // A worker that failed once is not trusted again: the rest of the session draws on the page.
  const giveUp = () => {
    worker?.terminate();
    worker = null;
    const stranded = [...waiting.values()];
    waiting.clear();
    for (const { done, timer } of stranded) {
      clearTimeout(timer);
      done(undefined);
    }
  };

  const patience = () => setTimeout(giveUp, environment.patienceMs);

  const answer = (reply: CardDrawReply) => {
    const card = waiting.get(reply.id);
    if (!card) {
      if (reply.kind === "slide") reply.bitmap.close();
      return;
    }
    clearTimeout(card.timer);
    if (reply.kind === "slide") {
      card.timer = patience();
      if (card.drawing.signal.aborted) reply.bitmap.close();
      else card.drawing.onSlide(reply.bitmap, reply.index);
      return;
    }
    waiting.delete(reply.id);
    card.done(reply.kind === "done" ? reply.picture : undefined);
  };

  const ready = (): CardDrawWorker | null => {
    if (worker !== undefined) return worker;
    worker = startWorker(() => environment.startWorker(), {
      first: { kind: "faces", faces: environment.faces(), language: environment.language },
      answer,
      fail: giveUp,
    });
    return worker;
  };

  return (drawing) => {
    const chosen = ready();
    if (!chosen) return Promise.resolve(undefined);
    if (drawing.signal.aborted) return Promise.resolve(null);
    const id = ++lastId;
    const { source, ratio, signal } = drawing;
    return new Promise((resolve) => {
      waiting.set(id, { drawing, done: resolve, timer: patience() });
      signal.addEventListener(
        "abort",
        () => {
          const card = waiting.get(id);
          if (!card) return;
          clearTimeout(card.timer);
          waiting.delete(id);
          worker?.postMessage({ kind: "cancel", id });
          resolve(null);
        },
        { once: true },
      );
      try {
        // Only what the card shows is copied over: a listing's record holds tens of megabytes of
        // pictures, and its other slides are never drawn here.
        const shown: CardSource = {
          doc: { ...source.doc, slides: cardSlides(source.doc) },
          locale: source.locale,
          uploads: cardUploads(source),
        };
        chosen.postMessage({ kind: "draw", id, source: shown, ratio });
      } catch {
        // A source that cannot be posted (a record holding what no message carries) is drawn on the page.
        const card = waiting.get(id);
        if (card) clearTimeout(card.timer);
        waiting.delete(id);
        resolve(undefined);
      }
    });
  };
}

const pageEnvironment: CardDrawerEnvironment = {
  startWorker: () =>
    typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined"
      ? null
      : (new Worker(new URL("./cardDrawWorker.ts", import.meta.url), { type: "module" }) as unknown as CardDrawWorker),
  faces: pageFontFaces,
  language: uiLanguage,
  // Far longer than a card's slide takes even on a machine under full load.
  patienceMs: 30000,
};

let shared: CardDrawer | null = null;

/** The page's one card drawer, with its one worker. */
export function pageCardDrawer(): CardDrawer {
  shared ??= createCardDrawer(pageEnvironment);
  return shared;
}
