// A slide drawn again and again while one of its layers changes (typing a title, dragging a
// device): the background and the layers below the changing one are kept as one picture of the
// drawing's size, so that a redraw is that picture and the layers from the changing one up.
// The picture is made only once a second draw shows which layer changes, kept while the layers
// under it stay the very same objects, and extended upwards when the change moves up.
//
// The result is the same pixels as renderSlide: the kept picture is exactly the canvas after
// the same first steps, and is copied one to one onto the cleared canvas.
//
// When the canvas still shows the previous draw and the changed layers leave paint only within
// part of it, only that part is drawn again, on a canvas of its own: the picture's part, and the
// layers from the picture up, leaving out those whose reach lies wholly outside it; the part of
// the shown canvas is then cleared and the drawing copied into it. A layer's reach is its turned
// box grown by what may spill over it (shadows, glyphs above and below their lines, a word wider
// than its box, a tilt's perspective).

import { paintBackgroundCached } from "./background";
import { releaseCanvas, reuseCanvas, type DrawContext, type ScratchCanvas } from "./context";
import { envSlot, type RenderEnv } from "./env";
import { drawLayer, measureLayer, renderSlide, type RenderOptions } from "./slide";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Size, Slide } from "./types";

/** What one canvas keeps between its draws; made by `layeredCache`, emptied by `releaseLayered`. */
export interface LayeredCache {
  /** Everything the kept picture depends on apart from the layers. */
  key: unknown[] | null;
  /** The layers of the last draw. */
  last: readonly Layer[];
  /** The picture of the background and `below` (null while there is none). */
  picture: ScratchCanvas | null;
  below: readonly Layer[];
  /** The context whose canvas shows the last draw, unchanged since. */
  shown: DrawContext | null;
  /** Where a changed part is drawn before it is copied onto the shown canvas. */
  part: ScratchCanvas | null;
}

export const layeredCache = (): LayeredCache => ({ key: null, last: [], picture: null, below: [], shown: null, part: null });

// What an environment keeps for its layered drawings: the caches whose canvases hold pictures,
// oldest use first (only the few slides being worked on keep one), and the layers' measures and
// reaches by layer object (the records are never changed in place), each for the drawing token
// it was measured under: a font that arrives changes a text's measure and the token.
const kept = envSlot(() => ({
  holders: [] as LayeredCache[],
  measures: new WeakMap<Layer, { locale: string; token: unknown; size: Size }>(),
  reaches: new WeakMap<Layer, { locale: string; token: unknown; reach: Area }>(),
}));

/**
 * `measureLayer`, kept per layer object and drawing token: the editor measuring the layer it
 * shows selected and the reach of a changed layer lay its text out once.
 */
export function measureKept(env: RenderEnv, layer: Layer, locale: string, token: unknown): Size {
  const measures = env.state(kept).measures;
  const known = measures.get(layer);
  if (known && known.locale === locale && known.token === token) return known.size;
  const size = measureLayer(env, layer, locale);
  measures.set(layer, { locale, token, size });
  return size;
}
const keptPictures = 2;

/** Lets go of the kept picture (its canvas memory goes at once). */
export function releaseLayered(env: RenderEnv, cache: LayeredCache): void {
  const holders = env.state(kept).holders;
  const at = holders.indexOf(cache);
  if (at >= 0) holders.splice(at, 1);
  for (const canvas of [cache.picture, cache.part]) if (canvas) releaseCanvas(canvas);
  cache.picture = null;
  cache.part = null;
  cache.below = [];
}

function hold(env: RenderEnv, cache: LayeredCache): void {
  const holders = env.state(kept).holders;
  const at = holders.indexOf(cache);
  if (at >= 0) holders.splice(at, 1);
  holders.push(cache);
  while (holders.length > keptPictures) releaseLayered(env, holders[0]!);
}

const layersOf = (slide: Slide): Layer[] => (slide.layers ?? []).filter((layer) => layer && typeof layer === "object");

function commonStart(a: readonly Layer[], b: readonly Layer[]): number {
  let n = 0;
  while (n < a.length && n < b.length && a[n] === b[n]) n++;
  return n;
}

/** A rectangle: in reference units for a reach, in canvas pixels for a part of the canvas. */
interface Area {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

const everywhere: Area = { x0: -Infinity, y0: -Infinity, x1: Infinity, y1: Infinity };

// A tilt's perspective enlarges the near side of a picture by at most this factor.
const tiltGrowth = (degrees: number | undefined): number =>
  1.6 / (1.6 - 0.5 * Math.abs(Math.sin((Math.min(Math.abs(degrees || 0), 89) * Math.PI) / 180)));

/** Where a layer can leave paint, in reference units. */
function layerReach(env: RenderEnv, layer: Layer, locale: string, token: unknown): Area {
  let w: number;
  let h: number;
  try {
    ({ w, h } = measureKept(env, layer, locale, token));
  } catch {
    return everywhere;
  }
  if (![w, h, layer.x, layer.y].every(Number.isFinite)) return everywhere;
  const turn = ((layer.rot || 0) * Math.PI) / 180;
  const cos = Math.abs(Math.cos(turn));
  const sin = Math.abs(Math.sin(turn));
  let halfW = (w / 2) * cos + (h / 2) * sin;
  let halfH = (w / 2) * sin + (h / 2) * cos;
  const most = Math.max(w, h);
  let spill: number;
  switch (layer.type) {
    case "text":
    case "sticker": {
      // A word wider than the box (or a sticker of several characters) runs over its sides: a
      // level text reaches across the frame.
      if (turn !== 0) return everywhere;
      const size = Number.isFinite(layer.size) ? Math.abs(layer.size) : Infinity;
      return { x0: -Infinity, x1: Infinity, y0: layer.y - h / 2 - 1.2 * size, y1: layer.y + h / 2 + 1.2 * size };
    }
    case "device": {
      const grow = tiltGrowth(layer.tiltX) * tiltGrowth(layer.tiltY);
      halfW *= grow;
      halfH *= grow;
      // The shadow reaches a fifth of the narrow side; buttons and a computer's base a little.
      spill = 0.25 * Math.min(w, h) + 0.08 * most;
      break;
    }
    case "badge":
      spill = 1.5 * most;
      break;
    case "shape":
      // A ring's stroke is centred on its outline.
      spill = 0.6 * most + Math.abs(Number(layer.thick) || 0) * Math.min(w, h);
      break;
    default:
      spill = 0.6 * most;
  }
  spill += 8;
  return { x0: layer.x - halfW - spill, y0: layer.y - halfH - spill, x1: layer.x + halfW + spill, y1: layer.y + halfH + spill };
}

function reachOf(env: RenderEnv, layer: Layer, locale: string, token: unknown): Area {
  const reaches = env.state(kept).reaches;
  const known = reaches.get(layer);
  if (known && known.locale === locale && known.token === token) return known.reach;
  const reach = layerReach(env, layer, locale, token);
  reaches.set(layer, { locale, token, reach });
  return reach;
}

const meets = (a: Area, b: Area): boolean => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;

/**
 * The part of a width × height canvas that the changed layers can paint, before or after the
 * change, in whole pixels with a pixel to spare; null where it is not worth a part.
 */
function changedPart(
  env: RenderEnv,
  before: readonly Layer[],
  after: readonly Layer[],
  frame: ReturnType<typeof frameOf>,
  width: number,
  height: number,
  locale: string,
  token: unknown,
): Area | null {
  if (before.length !== after.length) return null;
  let part: Area | null = null;
  for (let i = 0; i < after.length; i++) {
    if (before[i] === after[i]) continue;
    for (const layer of [before[i]!, after[i]!]) {
      const r = reachOf(env, layer, locale, token);
      part = part
        ? { x0: Math.min(part.x0, r.x0), y0: Math.min(part.y0, r.y0), x1: Math.max(part.x1, r.x1), y1: Math.max(part.y1, r.y1) }
        : r;
    }
  }
  if (!part) return null;
  const x0 = Math.max(0, Math.floor(frame.dx + part.x0 * frame.m) - 1);
  const y0 = Math.max(0, Math.floor(frame.dy + part.y0 * frame.m) - 1);
  const x1 = Math.min(width, Math.ceil(frame.dx + part.x1 * frame.m) + 1);
  const y1 = Math.min(height, Math.ceil(frame.dy + part.y1 * frame.m) + 1);
  // A part of most of the canvas saves nothing over drawing the whole.
  if (!(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) > 0.6 * width * height) return null;
  return { x0, y0, x1, y1 };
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
  env: RenderEnv,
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
  for (let i = from; i < to; i++) drawLayer(ctx, env, layers[i]!, locale);
  ctx.restore();
}

/**
 * Draws the slide like `renderSlide`, reusing the picture kept in `cache` for what did not
 * change since the last draw. `token` is anything else that changes the drawing (a redraw
 * counter raised when pictures or fonts arrive): a new token draws everything again.
 */
export function renderSlideLayered(
  ctx: DrawContext,
  env: RenderEnv,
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
  const before = cache.last;
  const shown = cache.shown === ctx;
  cache.shown = null;
  cache.last = layers;
  // Without a picture to reuse (nothing kept, or no canvas for it), the slide is drawn whole.
  const drawWhole = () => {
    releaseLayered(env, cache);
    renderSlide({ ctx, env, width, height, doc, slide, ...options });
    cache.shown = ctx;
  };
  if (!sameKey || changed === 0) return drawWhole();
  const frame = frameOf(width, height, doc);
  const kept = cache.picture ? commonStart(layers, cache.below) : 0;
  if (!cache.picture || kept < cache.below.length) {
    // No picture yet, or a layer inside it changed: make it of what lies under the change.
    cache.picture ??= env.createCanvas(width, height);
    const pictureCtx = cache.picture?.getContext("2d");
    if (!cache.picture || !pictureCtx) return drawWhole();
    if (cache.picture.width !== width) cache.picture.width = width;
    if (cache.picture.height !== height) cache.picture.height = height;
    pictureCtx.save();
    pictureCtx.clearRect(0, 0, width, height);
    paintBackgroundCached(pictureCtx, env, width, height, bg);
    pictureCtx.restore();
    drawRange(pictureCtx, env, frame, layers, 0, changed, options.locale);
    cache.below = layers.slice(0, changed);
  } else if (changed > cache.below.length) {
    // The change moved up: the layers between join the picture.
    const pictureCtx = cache.picture.getContext("2d")!;
    drawRange(pictureCtx, env, frame, layers, cache.below.length, changed, options.locale);
    cache.below = layers.slice(0, changed);
  }
  hold(env, cache);
  const picture = cache.picture;
  const part = shown ? changedPart(env, before, layers, frame, width, height, options.locale, token) : null;
  if (!part) {
    ctx.save();
    ctx.clearRect(0, 0, width, height);
    ctx.drawImage(picture, 0, 0);
    ctx.restore();
    drawRange(ctx, env, frame, layers, cache.below.length, layers.length, options.locale);
    cache.shown = ctx;
    return;
  }
  const { x0, y0, x1, y1 } = part;
  const w = x1 - x0;
  const h = y1 - y0;
  const partInFrame: Area = {
    x0: (x0 - frame.dx) / frame.m,
    y0: (y0 - frame.dy) / frame.m,
    x1: (x1 - frame.dx) / frame.m,
    y1: (y1 - frame.dy) / frame.m,
  };
  // The part is drawn on a canvas of its own size and copied in. Drawn on the shown canvas under
  // a clip, it has the same pixels, but the engine repaints all that each draw would have
  // touched without the clip: a device reaching down the slide had the page repaint the whole
  // slide for each key typed in a title.
  cache.part = cache.part ? reuseCanvas(cache.part, w, h) : env.createCanvas(w, h);
  const partCtx = cache.part?.getContext("2d");
  if (!cache.part || !partCtx) return drawWhole();
  partCtx.save();
  partCtx.drawImage(picture, x0, y0, w, h, 0, 0, w, h);
  partCtx.translate(frame.dx - x0, frame.dy - y0);
  partCtx.scale(frame.m, frame.m);
  for (let i = cache.below.length; i < layers.length; i++) {
    const layer = layers[i]!;
    if (layer === before[i] && !meets(reachOf(env, layer, options.locale, token), partInFrame)) continue;
    drawLayer(partCtx, env, layer, options.locale);
  }
  partCtx.restore();
  ctx.save();
  ctx.clearRect(x0, y0, w, h);
  ctx.drawImage(cache.part, x0, y0);
  ctx.restore();
  cache.shown = ctx;
}
