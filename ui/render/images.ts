// The picture machinery of a render environment: the upload registry that resolves "up:"
// references, the cache of decoded pictures, the listeners that redraw when a picture has
// arrived, and the wait that exports use so that nothing is missing from an exported image.
// Drawing stays synchronous: it takes what the cache already holds and leaves the rest out.

import type { LoadedImage } from "./context";
import { envSlot, type RenderEnv } from "./env";
import type { ImageRef } from "../document/scene/layers";
import type { SceneDocument } from "./types";

export type { LoadedImage } from "./context";
export type { ImageLoader } from "./pictureLoader";

interface CacheEntry {
  picture: LoadedImage | null;
  ok: boolean;
  settled: Promise<void>;
}

const pictures = envSlot(() => ({
  uploads: new Map<string, string>(),
  cache: new Map<string, CacheEntry>(),
  listeners: new Set<() => void>(),
}));

/** Replaces the whole upload registry with the given uploads (id → image URL). */
export function setUploads(env: RenderEnv, uploads: Readonly<Record<string, string>> | null | undefined): void {
  env.state(pictures).uploads.clear();
  addUploads(env, uploads);
}

/** Adds uploads to the registry, replacing equal ids and keeping the rest. */
export function addUploads(env: RenderEnv, uploads: Readonly<Record<string, string>> | null | undefined): void {
  const registry = env.state(pictures).uploads;
  for (const [id, url] of Object.entries(uploads ?? {})) if (typeof url === "string") registry.set(id, url);
}

/**
 * Forgets every upload and every decoded picture, so that an environment that draws one project
 * after another (the card drawer's worker) holds nothing of the last one; a load under way
 * settles without coming back into the cache.
 */
export function forgetPictures(env: RenderEnv): void {
  const state = env.state(pictures);
  state.uploads.clear();
  state.cache.clear();
}

/**
 * Calls `listener` after each successful load (and whenever something else a drawing left out
 * arrives) until the returned function is called. Each view that draws adds its own, so one
 * that closes never silences another.
 */
export function onDrawingInput(env: RenderEnv, listener: () => void): () => void {
  const { listeners } = env.state(pictures);
  const own = () => listener();
  listeners.add(own);
  return () => void listeners.delete(own);
}

/** Tells every view that draws that something it drew without has arrived. */
export function drawingInputArrived(env: RenderEnv): void {
  for (const listener of [...env.state(pictures).listeners]) listener();
}

/** The URL of a reference: the registry's entry for "up:" ids, the reference itself otherwise. */
export function resolveImageUrl(env: RenderEnv, ref: ImageRef | null | undefined): string | undefined {
  // Records are checked loosely when loaded, so a reference may be some other value; it names no picture.
  if (!ref || typeof ref !== "string") return undefined;
  if (ref.startsWith("up:")) return env.state(pictures).uploads.get(ref.slice(3)) || undefined;
  return ref;
}

function startLoad(env: RenderEnv, url: string): CacheEntry {
  const state = env.state(pictures);
  const entry: CacheEntry = { picture: null, ok: false, settled: Promise.resolve() };
  state.cache.set(url, entry);
  entry.settled = env.loadImage(url).then(
    (picture) => {
      entry.picture = picture;
      entry.ok = true;
      drawingInputArrived(env);
    },
    () => {
      // A failed picture is forgotten so that the next request tries again.
      if (state.cache.get(url) === entry) state.cache.delete(url);
    },
  );
  return entry;
}

/**
 * The decoded picture of a reference, or nothing while it loads (the first request starts the
 * load) or when the reference resolves to no URL.
 */
export function getImage(env: RenderEnv, ref: ImageRef | null | undefined): LoadedImage | undefined {
  const url = resolveImageUrl(env, ref);
  if (!url) return undefined;
  const entry = env.state(pictures).cache.get(url);
  if (entry) return entry.ok && entry.picture ? entry.picture : undefined;
  startLoad(env, url);
  return undefined;
}

/**
 * Completes when every reference has settled: at once for references without a URL, sample
 * screens and pictures already decoded; otherwise when the load started here ends either way.
 */
export async function waitForImages(env: RenderEnv, refs: ReadonlyArray<ImageRef | null | undefined>): Promise<void> {
  const waits: Promise<void>[] = [];
  for (const ref of refs) {
    if (!ref || typeof ref !== "string" || ref.startsWith("ph:")) continue;
    if (getImage(env, ref)) continue;
    const url = resolveImageUrl(env, ref);
    const entry = url ? env.state(pictures).cache.get(url) : undefined;
    if (entry) waits.push(entry.settled);
  }
  await Promise.all(waits);
}

/**
 * The pictures an export of the document must wait for: image backgrounds (document first,
 * then each slide), then per slide and layer the "up:" device screens and every image source.
 */
export function imagesOfDoc(doc: SceneDocument): ImageRef[] {
  const refs: ImageRef[] = [];
  const backgrounds = [doc.bg, ...(doc.slides ?? []).map((slide) => slide.bg)];
  for (const bg of backgrounds) if (bg && bg.type === "image" && bg.src) refs.push(bg.src);
  for (const slide of doc.slides ?? []) {
    for (const layer of slide.layers ?? []) {
      if (layer.type === "device" && typeof layer.screen === "string" && layer.screen.startsWith("up:")) refs.push(layer.screen);
      else if (layer.type === "image") refs.push(layer.src);
    }
  }
  return refs;
}

/** The pictures that one slide of the document shows (the document's background among them). */
export function imagesOfSlide(doc: SceneDocument, index: number): ImageRef[] {
  const slide = doc.slides[index];
  return imagesOfDoc({ ...doc, slides: slide ? [slide] : [] });
}
