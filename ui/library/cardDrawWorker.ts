// Draws card previews away from the page's thread (see cardDrawer.ts): one card at a time, its
// slides on off-screen canvases in main memory as the page draws them, each handed over as a
// bitmap once drawn and reduced into the strip, which is then written as the card's JPEG.

import { blobDataUrl } from "../foundation/blobDataUrl";
import { jpegOfBitmap } from "../foundation/jpegOfBitmap";
import { nextTask } from "../foundation/pageTasks";
import type { ScratchCanvas } from "../render/context";
import type { RenderEnv } from "../render/env";
import { forgetPictures, setUploads } from "../render/images";
import { renderSlide } from "../render/slide";
import { declareFaces, memoryCanvas, workerFontLoader, WorkerPictures, workerRenderEnv } from "../render/workerDrawing";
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

const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  onmessage: ((event: MessageEvent<CardDrawRequest>) => void) | null;
  postMessage(message: CardDrawReply, transfer?: Transferable[]): void;
};

// The pictures decoded for the card being drawn, let go once it is drawn.
const pictures = new WorkerPictures();

// Made in the page's language when the page declares its faces, before its first card.
let env: RenderEnv | null = null;
// The cards asked for and not yet answered, and those of them that the page no longer wants.
const asked = new Set<number>();
const cancelled = new Set<number>();
let facesDeclared = false;

type Outcome = { kind: "done"; picture: CardPicture | null } | { kind: "refused" };

async function draw({ id, source, ratio }: Extract<CardDrawRequest, { kind: "draw" }>): Promise<Outcome> {
  const drawing = env;
  if (!facesDeclared || !drawing) return { kind: "refused" };
  if (cancelled.has(id)) return { kind: "done", picture: null };
  const { doc, locale } = source;
  setUploads(drawing, cardUploads(source));
  await cardInputs(drawing, doc, workerFontLoader);
  // A picture that the worker could not decode (the page may: an SVG) is drawn by the page.
  if (pictures.failures > 0) return { kind: "refused" };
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
    pictures.release();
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
      env = workerRenderEnv(request.language, pictures);
      facesDeclared = declareFaces(request.faces);
    } else if (request.kind === "cancel") {
      if (asked.has(request.id)) cancelled.add(request.id);
    } else {
      asked.add(request.id);
      queue = queue.then(() => drawCard(request));
    }
  };
}
