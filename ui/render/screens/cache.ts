// The cache of drawn screens, one per render environment. A screen costs hundreds of drawing operations, so
// every redraw reuses its canvas; the cache is bounded by the pixels it holds and drops the
// least recently used screens first, so that browsing many themes cannot grow memory without
// end. A screen drawn before the screen font arrived is kept only until the font is there.

import { ByteBoundedCache } from "../byteBoundedCache";
import { releaseCanvas, type ScratchCanvas } from "../context";
import { envSlot, type RenderEnv } from "../env";
import { drawingInputArrived } from "../images";

interface Entry {
  canvas: ScratchCanvas;
  provisional: boolean;
}

const screens = envSlot(() => ({
  cache: new ByteBoundedCache<Entry>(96 * 1024 * 1024, (entry) => releaseCanvas(entry.canvas)),
  fontRequested: false,
  // A font that has arrived stays: asking the engine again on every device drawn costs more
  // than the cached screen's whole draw.
  fontArrived: false,
}));

const screenFont = '16px "Inter Variable"';

/**
 * The cache key: the reference (or the placeholder) with the aspect written with three
 * decimals, so that aspects that differ only in the fourth decimal share one canvas.
 */
export function screenCacheKey(ref: string | null, aspect: number): string {
  const written = aspect.toFixed(3);
  return ref === null ? `placeholder@${written}` : `${ref}@${written}`;
}

/** The bytes of pixels the cache holds (four bytes a pixel). */
export function screenCacheBytes(env: RenderEnv): number {
  return env.state(screens).cache.bytes;
}

export function screenCacheEntries(env: RenderEnv): number {
  return env.state(screens).cache.size;
}

export function screenCacheLimit(env: RenderEnv): number {
  return env.state(screens).cache.limit;
}

/** Sets the byte bound and drops what no longer fits. */
export function setScreenCacheLimit(env: RenderEnv, value: number): void {
  env.state(screens).cache.limit = value;
}

export function clearScreenCache(env: RenderEnv): void {
  env.state(screens).cache.clear();
}

interface FontFaceLike {
  family: string;
  status: string;
}

type FontSet = Iterable<FontFaceLike> & {
  check(font: string): boolean;
  load(font: string): Promise<unknown>;
  addEventListener?(type: "loadingdone", listener: () => void): void;
  removeEventListener?(type: "loadingdone", listener: () => void): void;
};

const screenFamily = "Inter Variable";

function fontSet(): FontSet | null {
  const fonts = (globalThis as { document?: { fonts?: FontSet } }).document?.fonts;
  return fonts && typeof fonts.check === "function" ? fonts : null;
}

// Whether text in the screen font is drawn in it. The font set's check alone is not enough: it
// also answers yes while the family's faces have failed once or are not declared yet, and the
// engine may declare and load them again a moment later. So where the page declares the family,
// one of its faces must also have loaded.
function drawsInScreenFont(fonts: FontSet): boolean {
  if (!fonts.check(screenFont)) return false;
  if (typeof fonts[Symbol.iterator] !== "function") return true;
  let declared = false;
  for (const face of fonts) {
    if (face.family.replace(/["']/g, "") !== screenFamily) continue;
    if (face.status === "loaded") return true;
    declared = true;
  }
  return !declared;
}

// Whether the screen font has arrived. Where it has not, its load is asked for once, and its
// arrival (the load itself, or any later load of the page's fonts) drops every screen drawn in
// a fallback font and redraws.
function screenFontReady(env: RenderEnv): boolean {
  const state = env.state(screens);
  if (state.fontArrived) return true;
  const fonts = fontSet();
  if (!fonts) return true;
  let ready: boolean;
  try {
    ready = drawsInScreenFont(fonts);
  } catch {
    return true;
  }
  if (!ready && !state.fontRequested) {
    state.fontRequested = true;
    const arrived = () => {
      if (state.fontArrived || !drawsInScreenFont(fonts)) return;
      state.fontArrived = true;
      fonts.removeEventListener?.("loadingdone", arrived);
      state.cache.deleteWhere((entry) => entry.provisional);
      // Nothing else redraws a slide whose screens were drawn in a fallback font.
      drawingInputArrived(env);
    };
    fonts.addEventListener?.("loadingdone", arrived);
    fonts.load(screenFont).then(arrived, () => undefined);
  }
  state.fontArrived = ready;
  return ready;
}

/** Whether the screens drawn now are in their own font (so far as this page has seen it arrive). */
export function screensInTheirFont(env: RenderEnv): boolean {
  return env.state(screens).fontArrived || fontSet() === null;
}

/**
 * The cached canvas for (ref, aspect), drawn by `paint` on a width × height canvas when it is
 * missing or was drawn before the screen font arrived. Null where no canvas can be made.
 */
export function cachedScreen(
  env: RenderEnv,
  ref: string | null,
  aspect: number,
  width: number,
  height: number,
  paint: (canvas: ScratchCanvas) => void,
): ScratchCanvas | null {
  if (!(aspect > 0) || !Number.isFinite(aspect)) return null;
  const key = screenCacheKey(ref, aspect);
  const ready = screenFontReady(env);
  const cache = env.state(screens).cache;
  const found = cache.peek(key);
  if (found && (!found.provisional || !ready)) return cache.get(key)!.canvas;
  if (found) cache.delete(key);
  const w = Math.max(1, Math.round(width));
  const h = Math.max(1, Math.round(height));
  const canvas = env.createCanvas(w, h);
  if (!canvas) return null;
  paint(canvas);
  cache.set(key, { canvas, provisional: !ready }, w * h * 4);
  return canvas;
}
