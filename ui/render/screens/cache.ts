// The process-wide cache of drawn screens. A screen costs hundreds of drawing operations, so
// every redraw reuses its canvas; the cache is bounded by the pixels it holds and drops the
// least recently used screens first, so that browsing many themes cannot grow memory without
// end. A screen drawn before the screen font arrived is kept only until the font is there.

import { ByteBoundedCache } from "../byteBoundedCache";
import { createCanvas, releaseCanvas, type ScratchCanvas } from "../context";

interface Entry {
  canvas: ScratchCanvas;
  provisional: boolean;
}

const defaultLimit = 96 * 1024 * 1024;
const cache = new ByteBoundedCache<Entry>(defaultLimit, (entry) => releaseCanvas(entry.canvas));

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
export function screenCacheBytes(): number {
  return cache.bytes;
}

export function screenCacheEntries(): number {
  return cache.size;
}

export function screenCacheLimit(): number {
  return cache.limit;
}

/** Sets the byte bound and drops what no longer fits. */
export function setScreenCacheLimit(value: number): void {
  cache.limit = value;
}

export function clearScreenCache(): void {
  cache.clear();
}

/** Empties the cache, restores its bound and asks for the screen font again when next needed. */
export function resetScreenCache(): void {
  cache.clear();
  cache.limit = defaultLimit;
  fontRequested = false;
  fontArrived = false;
}

type FontSet = { check(font: string): boolean; load(font: string): Promise<unknown> };

function fontSet(): FontSet | null {
  const fonts = (globalThis as { document?: { fonts?: FontSet } }).document?.fonts;
  return fonts && typeof fonts.check === "function" ? fonts : null;
}

let fontRequested = false;
// A font that has arrived stays: asking the engine again on every device drawn costs more than
// the cached screen's whole draw.
let fontArrived = false;

// Whether the screen font has arrived. Where it has not, its load is asked for once, and its
// arrival drops every screen drawn in a fallback font.
function screenFontReady(): boolean {
  if (fontArrived) return true;
  const fonts = fontSet();
  if (!fonts) return true;
  let ready: boolean;
  try {
    ready = fonts.check(screenFont);
  } catch {
    return true;
  }
  if (!ready && !fontRequested) {
    fontRequested = true;
    fonts.load(screenFont).then(dropProvisional, () => undefined);
  }
  fontArrived = ready;
  return ready;
}

function dropProvisional(): void {
  cache.deleteWhere((entry) => entry.provisional);
}

/**
 * The cached canvas for (ref, aspect), drawn by `paint` on a width × height canvas when it is
 * missing or was drawn before the screen font arrived. Null where no canvas can be made.
 */
export function cachedScreen(
  ref: string | null,
  aspect: number,
  width: number,
  height: number,
  paint: (canvas: ScratchCanvas) => void,
): ScratchCanvas | null {
  if (!(aspect > 0) || !Number.isFinite(aspect)) return null;
  const key = screenCacheKey(ref, aspect);
  const ready = screenFontReady();
  const found = cache.peek(key);
  if (found && (!found.provisional || !ready)) return cache.get(key)!.canvas;
  if (found) cache.delete(key);
  const w = Math.max(1, Math.round(width));
  const h = Math.max(1, Math.round(height));
  const canvas = createCanvas(w, h);
  if (!canvas) return null;
  paint(canvas);
  cache.set(key, { canvas, provisional: !ready }, w * h * 4);
  return canvas;
}
