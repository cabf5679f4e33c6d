// The gallery's script interface for tests and benchmarks (window.gallery). Every function takes
// and returns plain JSON values, so that both Playwright and WebDriver can call it; canvases
// are named by ids and kept in a hidden stage until disposed.

import type { EngineCapabilities } from "../render/engine";
import { setUploads } from "../render/images";
import { engineBlob, exportCanvas, flattenOnBlack } from "../render/png";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";
import { prepareDocument } from "./items";
import { samplePhoto } from "./photo";
import type { GallerySection } from "./types";
import { benchExport, benchRender, benchDocument, timeRender } from "./bench";
import { benchLibraryReference, benchPictureDraws } from "./libraryBench";
import { layeredAgainstFull, steppedAgainstOneTask } from "./layeredProbe";
import { asJpeg, workerAgainstPage } from "./exportProbe";
import { pageEnv } from "./pageEnv";

export interface EncodedFile {
  type: string;
  size: number;
  base64: string;
}

export interface RenderDocumentOptions {
  slide?: number;
  width?: number;
  height?: number;
  locale?: string;
  /** Wait for fonts and pictures first, as an export does (default true). */
  wait?: boolean;
}

const canvases = new Map<string, HTMLCanvasElement>();
let counter = 0;

function stage(): HTMLElement {
  return document.getElementById("stage") ?? document.body;
}

function newCanvas(width: number, height: number): [string, HTMLCanvasElement] {
  const id = `c${++counter}`;
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.dataset.id = id;
  stage().append(canvas);
  canvases.set(id, canvas);
  return [id, canvas];
}

function canvasOf(id: string): HTMLCanvasElement {
  const canvas = canvases.get(id);
  if (!canvas) throw new Error(`No gallery canvas ${id}.`);
  return canvas;
}

async function encode(blob: Blob | null): Promise<EncodedFile | null> {
  if (!blob) return null;
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return { type: blob.type, size: bytes.length, base64: btoa(binary) };
}

export function createGalleryApi(sections: GallerySection[]) {
  const findItem = (sectionId: string, itemId: string) => {
    const item = sections.find((s) => s.id === sectionId)?.items.find((i) => i.id === itemId);
    if (!item) throw new Error(`No gallery item ${sectionId}/${itemId}.`);
    return item;
  };
  return {
    sections: () =>
      sections.map((s) => ({
        id: s.id,
        title: s.title,
        items: s.items.map(({ id, title, width, height }) => ({ id, title, width, height })),
      })),

    async renderItem(sectionId: string, itemId: string, width?: number, height?: number, wait = true): Promise<string> {
      const item = findItem(sectionId, itemId);
      if (wait) await item.prepare?.();
      const [id, canvas] = newCanvas(width ?? item.width, height ?? item.height);
      item.render(canvas.getContext("2d")!, canvas.width, canvas.height);
      return id;
    },

    itemDocument: (sectionId: string, itemId: string): SceneDocument | null => findItem(sectionId, itemId).doc ?? null,

    async renderDocument(doc: SceneDocument, options: RenderDocumentOptions = {}): Promise<string> {
      if (options.wait ?? true) await prepareDocument(doc);
      const [id, canvas] = newCanvas(options.width ?? 330, options.height ?? 717);
      const slide = doc.slides[options.slide ?? 0] ?? doc.slides[0]!;
      renderSlide({
        ctx: canvas.getContext("2d")!,
        env: pageEnv,
        width: canvas.width,
        height: canvas.height,
        doc,
        slide,
        locale: options.locale ?? "en-US",
      });
      return id;
    },

    /** A canvas filled with one CSS colour (for export checks of given pixels). */
    fill(width: number, height: number, color: string): string {
      const [id, canvas] = newCanvas(width, height);
      const ctx = canvas.getContext("2d")!;
      ctx.fillStyle = color;
      ctx.fillRect(0, 0, width, height);
      return id;
    },

    pixels(id: string, x = 0, y = 0, w?: number, h?: number): number[] {
      const canvas = canvasOf(id);
      return [...canvas.getContext("2d")!.getImageData(x, y, w ?? canvas.width, h ?? canvas.height).data];
    },

    /** A copy of the canvas flattened on black, as export draws it before encoding. */
    flatten(id: string): string {
      const flat = flattenOnBlack(canvasOf(id)) as HTMLCanvasElement;
      const [flatId, canvas] = newCanvas(flat.width, flat.height);
      canvas.getContext("2d")!.drawImage(flat, 0, 0);
      return flatId;
    },

    exportCanvas: async (id: string, format: string) => encode(await exportCanvas(canvasOf(id), format)),
    engineBlob: async (id: string, type: string) => encode(await engineBlob(canvasOf(id), type)),

    capabilities: (): EngineCapabilities => pageEnv.capabilities(),
    setCapabilities: (value: EngineCapabilities | null) => pageEnv.setCapabilities(value),
    setUploads: (uploads: Record<string, string>) => setUploads(pageEnv, uploads),
    samplePhoto: (width?: number, height?: number) => samplePhoto(width, height),

    dispose(id: string): void {
      canvases.get(id)?.remove();
      canvases.delete(id);
    },

    benchExport,
    benchRender,
    benchDocument,
    timeRender,
    benchLibraryReference,
    benchPictureDraws,
    layeredAgainstFull,
    steppedAgainstOneTask,
    workerAgainstPage,
    asJpeg,
  };
}

export type GalleryApi = ReturnType<typeof createGalleryApi>;
