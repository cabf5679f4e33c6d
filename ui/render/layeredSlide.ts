// A slide drawn again and again while one of its layers changes (typing a title, dragging a
// device): the background and the layers below the changing one are kept as one picture of the
// drawing's size, so that a redraw is that picture and the layers from the changing one up.
// The picture is made only once a second draw shows which layer changes, kept while the layers
// under it stay the very same objects, and extended upwards when the change moves up.
//
// The result is the same pixels as renderSlide: the kept picture is exactly the canvas after
// the same first steps, and is copied one to one onto the cleared canvas.

import { paintBackgroundCached } from "./background";
import { createCanvas, type DrawContext, type ScratchCanvas } from "./context";
import { drawLayer, renderSlide, type RenderOptions } from "./slide";
import type { Layer, SceneDocument, Slide } from "./types";

/** What one canvas keeps between its draws; made by `layeredCache`, emptied by `releaseLayered`. */
export interface LayeredCache {
  /** Everything the kept picture depends on apart from the layers. */
  key: unknown[] | null;
  /** The layers of the last draw. */
  last: readonly Layer[];
  /** The picture of the background and `below` (null while there is none). */
  picture: ScratchCanvas | null;
  below: readonly Layer[];
}

export const layeredCache = (): LayeredCache => ({ key: null, last: [], picture: null, below: [] });

// The canvases that hold pictures, oldest use first: only the few slides being worked on keep one.
const holders: LayeredCache[] = [];
const keptPictures = 2;

/** Lets go of the kept picture (its canvas memory goes at once). */
export function releaseLayered(cache: LayeredCache): void {
  const at = holders.indexOf(cache);
  if (at >= 0) holders.splice(at, 1);
  if (cache.picture) {
    cache.picture.width = 0;
    cache.picture.height = 0;
  }
  cache.picture = null;
  cache.below = [];
}

function hold(cache: LayeredCache): void {
  const at = holders.indexOf(cache);
  if (at >= 0) holders.splice(at, 1);
  holders.push(cache);
  while (holders.length > keptPictures) releaseLayered(holders[0]!);
}

const layersOf = (slide: Slide): Layer[] => (slide.layers ?? []).filter((layer) => layer && typeof layer === "object");

function commonStart(a: readonly Layer[], b: readonly Layer[]): number {
  let n = 0;
  while (n < a.length && n < b.length && a[n] === b[n]) n++;
  return n;
}

function frameOf(width: number, height: number, doc: SceneDocument) {
  const frameWidth = doc.ref?.w || 1000;
  const frameHeight = doc.ref?.h || frameWidth;
  const m = Math.min(width / frameWidth, height / frameHeight);
  return { dx: (width - frameWidth * m) / 2, dy: (height - frameHeight * m) / 2, m };
}

// Draws the layers [from, to) in the frame's coordinates onto a context in its initial state.
function drawRange(
  ctx: DrawContext,
  frame: ReturnType<typeof frameOf>,
  layers: readonly Layer[],
  from: number,
  to: number,
  locale: string,
): void {
  if (from >= to) return;
  ctx.save();
  ctx.translate(frame.dx, frame.dy);
  ctx.scale(frame.m, frame.m);
  for (let i = from; i < to; i++) drawLayer(ctx, layers[i]!, locale);
  ctx.restore();
}

/**
 * Draws the slide like `renderSlide`, reusing the picture kept in `cache` for what did not
 * change since the last draw. `token` is anything else that changes the drawing (a redraw
 * counter raised when pictures or fonts arrive): a new token draws everything again.
 */
export function renderSlideLayered(
  ctx: DrawContext,
  width: number,
  height: number,
  doc: SceneDocument,
  slide: Slide,
  options: RenderOptions,
  cache: LayeredCache,
  token: unknown = null,
): void {
  const bg = slide.bg ?? doc.bg;
  const key = [width, height, bg, doc.ref?.w, doc.ref?.h, options.locale, token];
  const layers = layersOf(slide);
  const sameKey = cache.key !== null && key.length === cache.key.length && key.every((value, i) => value === cache.key![i]);
  const changed = sameKey ? commonStart(layers, cache.last) : 0;
  cache.key = key;
  cache.last = layers;
  if (!sameKey || changed === 0) {
    releaseLayered(cache);
    renderSlide(ctx, width, height, doc, slide, options);
    return;
  }
  const frame = frameOf(width, height, doc);
  const kept = cache.picture ? commonStart(layers, cache.below) : 0;
  if (!cache.picture || kept < cache.below.length) {
    // No picture yet, or a layer inside it changed: make it of what lies under the change.
    cache.picture ??= createCanvas(width, height);
    const pictureCtx = cache.picture?.getContext("2d");
    if (!cache.picture || !pictureCtx) {
      releaseLayered(cache);
      renderSlide(ctx, width, height, doc, slide, options);
      return;
    }
    if (cache.picture.width !== width) cache.picture.width = width;
    if (cache.picture.height !== height) cache.picture.height = height;
    pictureCtx.save();
    pictureCtx.clearRect(0, 0, width, height);
    paintBackgroundCached(pictureCtx, width, height, bg);
    pictureCtx.restore();
    drawRange(pictureCtx, frame, layers, 0, changed, options.locale);
    cache.below = layers.slice(0, changed);
  } else if (changed > cache.below.length) {
    // The change moved up: the layers between join the picture.
    const pictureCtx = cache.picture.getContext("2d")!;
    drawRange(pictureCtx, frame, layers, cache.below.length, changed, options.locale);
    cache.below = layers.slice(0, changed);
  }
  hold(cache);
  ctx.save();
  ctx.clearRect(0, 0, width, height);
  ctx.drawImage(cache.picture as unknown as CanvasImageSource, 0, 0);
  ctx.restore();
  drawRange(ctx, frame, layers, cache.below.length, layers.length, options.locale);
}
