// Edits that show before the editor renders them: a drag's moves are drawn on their slide's
// canvas at once and reach the editor's history at most once a frame, and a key in a text field
// is committed at once but reaches the canvas of its slide through a channel by slide id after
// the frame that shows the key in the field, with the rest of the editor. Pure: the frame clock
// is passed in.

import type { Layer } from "../document/scene/layers";
import type { Slide } from "../render/types";
import { listenersById } from "./listenersById";

/** Runs a job after the next frame has been painted. */
export type AfterPaint = (job: () => void) => void;

export interface Coalescer<T> {
  /** Keeps the value for the next run, in place of any that waits; arms one run after the paint. */
  push(value: T): void;
  /** Runs the waiting value now, if there is one. */
  flush(): void;
}

/** Hands on only the latest of the values pushed before each paint, once per frame. */
export function createCoalescer<T>(afterPaint: AfterPaint, run: (value: T) => void): Coalescer<T> {
  let waiting: { value: T } | null = null;
  let armed = false;
  const flush = () => {
    const job = waiting;
    waiting = null;
    if (job) run(job.value);
  };
  return {
    push(value) {
      waiting = { value };
      if (armed) return;
      armed = true;
      afterPaint(() => {
        armed = false;
        flush();
      });
    },
    flush,
  };
}

/** The page's paint clock: a task after the next animation frame. */
export const afterNextPaint: AfterPaint = (job) => void requestAnimationFrame(() => void setTimeout(job, 0));

/**
 * The page's clock for what follows an edit that shows on its own (a key in a text field): the
 * job runs among the animation frame callbacks of the frame after the next one, so that the next
 * frame carries that edit alone, as an empty page's would, and what the job draws shows in the
 * frame after it.
 */
export const inFrameAfterNext: AfterPaint = (job) => void requestAnimationFrame(() => void requestAnimationFrame(job));

export interface PaintClock {
  afterPaint: AfterPaint;
  wait(job: () => void, ms: number): () => void;
}

const browserPaintClock: PaintClock = {
  afterPaint: inFrameAfterNext,
  wait(job, ms) {
    const timer = setTimeout(job, ms);
    return () => clearTimeout(timer);
  },
};

/**
 * In the frame after the next paint, but no later than `ms` from now: while the engine's frames
 * come seconds apart (a busy machine), what follows the paint still follows within that time.
 * The job runs once, whichever comes first.
 */
export function afterPaintWithin(ms: number, clock: PaintClock = browserPaintClock): AfterPaint {
  return (job) => {
    let ran = false;
    const once = () => {
      if (ran) return;
      ran = true;
      stop();
      job();
    };
    const stop = clock.wait(once, ms);
    clock.afterPaint(once);
  };
}

/**
 * The slide with the layer replaced by an edited JSON copy, as the editor's document edit makes
 * it; the other layers stay the same objects. The same slide when it has no such layer.
 */
export function editedSlide(slide: Slide, layerId: string, mutation: (layer: Layer) => void): Slide {
  const at = slide.layers.findIndex((layer) => layer.id === layerId);
  if (at < 0) return slide;
  const copy = JSON.parse(JSON.stringify(slide.layers[at])) as Layer;
  mutation(copy);
  const layers = [...slide.layers];
  layers[at] = copy;
  return { ...slide, layers };
}

// Slides and layers are never changed in place, so each one's JSON text is written once.
const jsonTexts = new WeakMap<object, string>();
function jsonOf(value: unknown): string | undefined {
  if (value === null || typeof value !== "object") return JSON.stringify(value);
  let text = jsonTexts.get(value);
  if (text === undefined) jsonTexts.set(value, (text = JSON.stringify(value)));
  return text;
}

const sameJson = (a: unknown, b: unknown) => a === b || jsonOf(a) === jsonOf(b);

/** True when both slides draw the same: the same object, or the same layers and background as JSON. */
export function sameDrawing(a: Slide | null, b: Slide | null): boolean {
  if (a === b) return true;
  if (!a || !b || a.id !== b.id || a.layers.length !== b.layers.length || !sameJson(a.bg, b.bg)) return false;
  return a.layers.every((layer, i) => sameJson(layer, b.layers[i]));
}

/**
 * Slides handed to the views that show them, by slide id, ahead of the editor's render. A slide
 * published waits for `later` (the latest one of each id, handed on together), so that the frame
 * of the event that made it (a key in a text field) carries the field alone, as an empty page's
 * would; without `later` it is handed on at once. Once the editor has rendered its latest
 * document (or an undo took the edit back), `settle` drops what waits and tells the views of every
 * slide published since to show the editor's slide again (a null slide).
 */
export interface SlideChannel {
  publish(slide: Slide): void;
  settle(): void;
  subscribe(id: string, listener: (slide: Slide | null) => void): () => void;
}

export function createSlideChannel(later?: AfterPaint): SlideChannel {
  const listeners = listenersById<[slide: Slide | null]>();
  const published = new Set<string>();
  const waiting = new Map<string, Slide>();
  let armed = false;
  const tell = listeners.tell;
  const handOn = (slide: Slide) => {
    published.add(slide.id);
    tell(slide.id, slide);
  };
  return {
    publish(slide) {
      if (!later) return handOn(slide);
      waiting.set(slide.id, slide);
      if (armed) return;
      armed = true;
      later(() => {
        armed = false;
        const slides = [...waiting.values()];
        waiting.clear();
        slides.forEach(handOn);
      });
    },
    settle() {
      waiting.clear();
      const ids = [...published];
      published.clear();
      for (const id of ids) tell(id, null);
    },
    subscribe: listeners.subscribe,
  };
}
