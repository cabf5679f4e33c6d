// The editor's strip canvases as pictures for other views of the same slides: each interactive
// slide canvas publishes itself after it drew a slide, and the store preview copies the
// strip's fresh pixels instead of drawing the slide a second time. A picture is handed out
// only for the very slide object it shows, so a copy never shows an older or other slide.

import { listenersById } from "./listenersById";

export interface PaintedSource {
  width: number;
  height: number;
}

interface Painted<C> {
  canvas: C;
  slide: object;
}

export interface PaintedSlides<C extends PaintedSource> {
  publish(id: string, slide: object, canvas: C): void;
  withdraw(id: string, canvas: C): void;
  /** Says that a canvas is about to publish the slide; until it publishes or withdraws, `awaited` says so. */
  expect(id: string): void;
  awaited(id: string): boolean;
  /** The canvas showing exactly this slide, or null. */
  find(id: string, slide: object): C | null;
  subscribe(id: string, listener: () => void): () => void;
}

export function createPaintedSlides<C extends PaintedSource>(): PaintedSlides<C> {
  const painted = new Map<string, Painted<C>>();
  const listeners = listenersById<[]>();
  const expected = new Set<string>();
  return {
    publish(id, slide, canvas) {
      expected.delete(id);
      painted.set(id, { canvas, slide });
      listeners.tell(id);
    },
    withdraw(id, canvas) {
      expected.delete(id);
      if (painted.get(id)?.canvas === canvas) painted.delete(id);
    },
    expect: (id) => void expected.add(id),
    awaited: (id) => expected.has(id),
    find(id, slide) {
      const entry = painted.get(id);
      return entry && entry.slide === slide && entry.canvas.width > 0 && entry.canvas.height > 0 ? entry.canvas : null;
    },
    subscribe: listeners.subscribe,
  };
}

/** The page's one registry of painted strip canvases. */
export const paintedSlides = createPaintedSlides<HTMLCanvasElement>();
