// What a worker needs to draw as the page draws: the page's faces declared again in its font
// set, canvases in main memory as the page's off-screen canvases are, and pictures decoded onto
// such canvases. The drawing workers (the cards', the exports') make their render environment
// here, so that what one draws is what the page would have drawn.

import type { UiLanguage } from "../foundation/i18n";
import { cpuCanvas, releaseCanvas, type LoadedImage } from "./context";
import { createRenderEnv, type RenderEnv } from "./env";
import type { FontLoader } from "./fonts";
import type { FaceSource } from "./pageFaces";
import { refuseLargeDataUrl } from "./pictureHeader";

interface WorkerFonts {
  add(face: FontFace): void;
  load(font: string, text?: string): Promise<unknown>;
}

const scope = globalThis as unknown as { fonts?: WorkerFonts };

/** A canvas in main memory, as the page's off-screen canvases are: the same drawing gives the same pixels. */
export function memoryCanvas(width: number, height: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext("2d", cpuCanvas);
  return canvas;
}

/** The bytes of a data URL, as the page's decoder reads them. */
export function dataUrlBlob(url: string): Blob {
  const comma = url.indexOf(",");
  const meta = url.slice(5, comma);
  const payload = url.slice(comma + 1);
  const type = meta.split(";")[0] ?? "";
  if (!/;base64$/i.test(meta)) return new Blob([decodeURIComponent(payload)], { type });
  const binary = atob(payload);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type });
}

/**
 * Declares the page's faces in the worker's font set; false where the worker has none (its
 * text would then draw otherwise than the page's).
 */
export function declareFaces(faces: readonly FaceSource[]): boolean {
  const fonts = scope.fonts;
  if (!fonts || typeof FontFace === "undefined") return false;
  for (const { family, source, descriptors } of faces) {
    try {
      fonts.add(new FontFace(family, source, descriptors));
    } catch {
      // A face the engine refuses here draws in its fallback, as it would on the page.
    }
  }
  return true;
}

/** Loads a face from the worker's font set. */
export const workerFontLoader: FontLoader = (font, sample) => scope.fonts?.load(font, sample) ?? Promise.resolve();

/**
 * The pictures a worker decodes, each onto a canvas in main memory, never drawn from its bitmap:
 * the engine reduces a bitmap otherwise than the page's image elements, and a canvas as the
 * page's images. It counts the pictures that failed to decode here (the page may decode them: an
 * SVG, which a worker's decoder refuses).
 */
export class WorkerPictures {
  private decoded: OffscreenCanvas[] = [];
  private failed = 0;

  readonly load = async (url: string): Promise<LoadedImage> => {
    try {
      refuseLargeDataUrl(url);
      const blob = url.startsWith("data:") ? dataUrlBlob(url) : await (await fetch(url)).blob();
      const bitmap = await createImageBitmap(blob, { imageOrientation: "from-image" });
      const { width, height } = bitmap;
      const canvas = memoryCanvas(width, height);
      canvas.getContext("2d")?.drawImage(bitmap, 0, 0);
      bitmap.close();
      this.decoded.push(canvas);
      return Object.assign(canvas, { naturalWidth: width, naturalHeight: height });
    } catch (error) {
      this.failed++;
      throw error;
    }
  };

  /** How many pictures failed to decode since the last release. */
  get failures(): number {
    return this.failed;
  }

  /** Lets go of every picture decoded so far; the environment must forget them too. */
  release(): void {
    this.decoded.forEach(releaseCanvas);
    this.decoded = [];
    this.failed = 0;
  }
}

/**
 * A worker's render environment in the page's language, drawing on canvases in main memory; with
 * `made`, each canvas it makes is told to it, so that the caller can let them go with the
 * environment (a worker's collector may leave a dropped canvas's pixels for a long time).
 */
export function workerRenderEnv(language: UiLanguage, pictures: WorkerPictures, made?: (canvas: OffscreenCanvas) => void): RenderEnv {
  const canvasFactory = (width: number, height: number) => {
    const canvas = memoryCanvas(width, height);
    made?.(canvas);
    return canvas;
  };
  return createRenderEnv({ canvasFactory, imageLoader: pictures.load, language });
}
