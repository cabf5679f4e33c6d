// The process-wide picture machinery: the upload registry that resolves "up:" references, the
// cache of decoded pictures, the one callback that tells the open editor to redraw when a picture
// has arrived, and the wait that exports use so that nothing is missing from an exported image.
// Drawing stays synchronous: it takes what the cache already holds and leaves the rest out.

import { refuseLargeDataUrl } from "./pictureHeader";
import type { ImageRef, SceneDocument } from "./types";

/** A decoded picture with its natural size (an HTMLImageElement in the page). */
export type LoadedImage = CanvasImageSource & { naturalWidth: number; naturalHeight: number };

/** Decodes the picture at a URL; rejects when it cannot. */
export type ImageLoader = (url: string) => Promise<LoadedImage>;

interface CacheEntry {
  picture: LoadedImage | null;
  ok: boolean;
  settled: Promise<void>;
}

const uploadRegistry = new Map<string, string>();
const imageCache = new Map<string, CacheEntry>();
let imageLoadedCallback: (() => void) | null = null;

function platformImageLoader(url: string): Promise<LoadedImage> {
  return new Promise((resolve, reject) => {
    if (typeof Image === "undefined") {
      reject(new Error("This platform cannot decode pictures."));
      return;
    }
    try {
      // A picture declaring a huge size (a stored or imported record may hold one) is never decoded.
      refuseLargeDataUrl(url);
    } catch (error) {
      reject(error as Error);
      return;
    }
    const picture = new Image();
    picture.decoding = "async";
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error(`The picture at ${url.slice(0, 64)} could not be loaded.`));
    picture.src = url;
  });
}

let imageLoader: ImageLoader = platformImageLoader;

/** Replaces the picture decoder (tests); null restores the platform's. */
export function setImageLoader(loader: ImageLoader | null): void {
  imageLoader = loader ?? platformImageLoader;
}

/** Empties the registry and the cache and restores the platform's decoder. */
export function resetImageState(): void {
  uploadRegistry.clear();
  imageCache.clear();
  imageLoadedCallback = null;
  imageLoader = platformImageLoader;
}

/** Replaces the whole upload registry with the given uploads (id → image URL). */
export function setUploads(uploads: Readonly<Record<string, string>> | null | undefined): void {
  uploadRegistry.clear();
  addUploads(uploads);
}

/** Adds uploads to the registry, replacing equal ids and keeping the rest. */
export function addUploads(uploads: Readonly<Record<string, string>> | null | undefined): void {
  for (const [id, url] of Object.entries(uploads ?? {})) if (typeof url === "string") uploadRegistry.set(id, url);
}

/** Puts the function that the image cache calls after each successful load; null clears it. */
export function setImageLoadedCallback(callback: (() => void) | null | undefined): void {
  imageLoadedCallback = callback ?? null;
}

/** The URL of a reference: the registry's entry for "up:" ids, the reference itself otherwise. */
export function resolveImageUrl(ref: ImageRef | null | undefined): string | undefined {
  // Records are checked loosely when loaded, so a reference may be some other value; it names no picture.
  if (!ref || typeof ref !== "string") return undefined;
  if (ref.startsWith("up:")) return uploadRegistry.get(ref.slice(3)) || undefined;
  return ref;
}

function startLoad(url: string): CacheEntry {
  const entry: CacheEntry = { picture: null, ok: false, settled: Promise.resolve() };
  imageCache.set(url, entry);
  entry.settled = imageLoader(url).then(
    (picture) => {
      entry.picture = picture;
      entry.ok = true;
      imageLoadedCallback?.();
    },
    () => {
      // A failed picture is forgotten so that the next request tries again.
      if (imageCache.get(url) === entry) imageCache.delete(url);
    },
  );
  return entry;
}

/**
 * The decoded picture of a reference, or nothing while it loads (the first request starts the
 * load) or when the reference resolves to no URL.
 */
export function getImage(ref: ImageRef | null | undefined): LoadedImage | undefined {
  const url = resolveImageUrl(ref);
  if (!url) return undefined;
  const entry = imageCache.get(url);
  if (entry) return entry.ok && entry.picture ? entry.picture : undefined;
  startLoad(url);
  return undefined;
}

/**
 * Completes when every reference has settled: at once for references without a URL, sample
 * screens and pictures already decoded; otherwise when the load started here ends either way.
 */
export async function waitForImages(refs: ReadonlyArray<ImageRef | null | undefined>): Promise<void> {
  const waits: Promise<void>[] = [];
  for (const ref of refs) {
    if (!ref || typeof ref !== "string" || ref.startsWith("ph:")) continue;
    if (getImage(ref)) continue;
    const url = resolveImageUrl(ref);
    const entry = url ? imageCache.get(url) : undefined;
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
