// Draws card previews away from the page's thread (see cardDrawer.ts): one card at a time, its
// slides on off-screen canvases in main memory as the page draws them, each handed over as a
// bitmap once drawn and reduced into the strip, which is then written as the card's JPEG.

import { blobDataUrl } from "../foundation/blobDataUrl";
import { jpegOfBitmap } from "../foundation/jpegOfBitmap";
import { nextTask } from "../foundation/pageTasks";
import { cpuCanvas, releaseCanvas, type LoadedImage, type ScratchCanvas } from "../render/context";
import { createRenderEnv, type RenderEnv } from "../render/env";
import { forgetPictures, setUploads } from "../render/images";
import { refuseLargeDataUrl } from "../render/pictureHeader";
import { renderSlide } from "../render/slide";
import {
  cardInputs,
  cardSlides,
  cardUploads,
  pictureSlideSize,
  placeInStrip,
  PICTURE_QUALITY,
  THUMB_HEIGHT,
  thumbWidth,
} from "./cardDrawing";
import type { CardDrawReply, CardDrawRequest } from "./cardDrawer";
import type { CardPicture } from "./cardPicture";
import type { FaceSource } from "./cardFonts";

interface WorkerFonts {
  add(face: FontFace): void;
  load(font: string, text?: string): Promise<unknown>;
}

const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  fonts?: WorkerFonts;
  onmessage: ((event: MessageEvent<CardDrawRequest>) => void) | null;
  postMessage(message: CardDrawReply, transfer?: Transferable[]): void;
};

// Canvases in main memory, as the page's card canvases are: the same drawing gives the same pixels.
function memoryCanvas(width: number, height: number): OffscreenCanvas {
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext("2d", cpuCanvas);
  return canvas;
}

// The bytes of a data URL, as the page's decoder reads them.
function dataUrlBlob(url: string): Blob {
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

// The pictures decoded for the card being drawn, let go once it is drawn; and whether any failed
// to decode here (the page may decode it: an SVG, which a worker's decoder refuses).
let decoded: OffscreenCanvas[] = [];
let failures = 0;

// A picture is drawn from a canvas in main memory, never from its bitmap: the engine reduces a
// bitmap otherwise than the page's image elements, and a canvas as the page's images.
async function loadPicture(url: string): Promise<LoadedImage> {
  try {
    refuseLargeDataUrl(url);
    const blob = url.startsWith("data:") ? dataUrlBlob(url) : await (await fetch(url)).blob();
    const bitmap = await createImageBitmap(blob, { imageOrientation: "from-image" });
    const { width, height } = bitmap;
    const canvas = memoryCanvas(width, height);
    canvas.getContext("2d")?.drawImage(bitmap, 0, 0);
    bitmap.close();
    decoded.push(canvas);
    return Object.assign(canvas, { naturalWidth: width, naturalHeight: height });
  } catch (error) {
    failures++;
    throw error;
  }
}

// Made in the page's language when the page declares its faces, before its first card.
let env: RenderEnv | null = null;
// The cards asked for and not yet answered, and those of them that the page no longer wants.
const asked = new Set<number>();
const cancelled = new Set<number>();
let facesDeclared = false;

function declareFaces(faces: FaceSource[]): void {
  const fonts = scope.fonts;
  if (!fonts || typeof FontFace === "undefined") return;
  for (const { family, source, descriptors } of faces) {
    try {
      fonts.add(new FontFace(family, source, descriptors));
    } catch {
      // A face the engine refuses here draws in its fallback, as it would on the page.
    }
  }
  facesDeclared = true;
}

type Outcome = { kind: "done"; picture: CardPicture | null } | { kind: "refused" };

async function draw({ id, source, ratio }: Extract<CardDrawRequest, { kind: "draw" }>): Promise<Outcome> {
  const fonts = scope.fonts;
  const drawing = env;
  if (!facesDeclared || !fonts || !drawing) return { kind: "refused" };
  if (cancelled.has(id)) return { kind: "done", picture: null };
  const { doc, locale } = source;
  setUploads(drawing, cardUploads(source));
  await cardInputs(drawing, doc, (font, sample) => fonts.load(font, sample));
  if (failures > 0) return { kind: "refused" };
  const slides = cardSlides(doc);
  const width = thumbWidth(doc);
  const size = pictureSlideSize(doc, ratio);
  const strip = memoryCanvas(size.width * slides.length, size.height);
  const stripContext = strip.getContext("2d");
  if (!stripContext) return { kind: "done", picture: null };
  for (const [index, slide] of slides.entries()) {
    if (cancelled.has(id)) return { kind: "done", picture: null };
    const canvas: ScratchCanvas & OffscreenCanvas = memoryCanvas(width, THUMB_HEIGHT);
    const ctx = canvas.getContext("2d");
    if (!ctx) return { kind: "done", picture: null };
    renderSlide({ ctx, env: drawing, width, height: THUMB_HEIGHT, doc, slide, locale, fresh: true });
    placeInStrip(stripContext, canvas, index, size);
    const bitmap = canvas.transferToImageBitmap();
    scope.postMessage({ kind: "slide", id, index, bitmap }, [bitmap]);
    // A cancel posted meanwhile is read before the next slide.
    await nextTask();
  }
  if (cancelled.has(id)) return { kind: "done", picture: null };
  const jpeg = await jpegOfBitmap(strip.transferToImageBitmap(), PICTURE_QUALITY);
  if (!jpeg) return { kind: "refused" };
  const picture = await blobDataUrl(jpeg);
  return { kind: "done", picture: { picture, slides: slides.length, width: size.width, height: size.height, ratio } };
}

async function drawCard(request: Extract<CardDrawRequest, { kind: "draw" }>): Promise<void> {
  let outcome: Outcome;
  try {
    outcome = await draw(request);
  } catch {
    outcome = { kind: "refused" };
  } finally {
    if (env) forgetPictures(env);
    decoded.forEach(releaseCanvas);
    decoded = [];
    failures = 0;
  }
  asked.delete(request.id);
  cancelled.delete(request.id);
  scope.postMessage({ ...outcome, id: request.id });
}

// One card at a time, in the order asked.
let queue = Promise.resolve();

// Only inside a worker: loading the module elsewhere (tests under Node) does nothing.
if (scope.WorkerGlobalScope !== undefined) {
  scope.onmessage = (event) => {
    const request = event.data;
    if (request.kind === "faces") {
      env = createRenderEnv({ canvasFactory: memoryCanvas, imageLoader: loadPicture, language: request.language });
      declareFaces(request.faces);
    } else if (request.kind === "cancel") {
      if (asked.has(request.id)) cancelled.add(request.id);
    } else {
      asked.add(request.id);
      queue = queue.then(() => drawCard(request));
    }
  };
}
