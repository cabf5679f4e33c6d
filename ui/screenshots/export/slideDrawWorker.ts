// Draws exported pictures away from the page's thread (see slideDrawer.ts): one at a time, each
// on a canvas in main memory as the page draws them, held until the page has read it (its rows
// in bands, or a bitmap of it) or lets it go. The pictures decoded for one are kept for the next
// while it shows the same uploads, and an export's environment is let go when the next begins
// (the page ends the worker once no export has used it for a while).

import { releaseCanvas } from "../../render/context";
import type { EngineCapabilities } from "../../render/engine";
import type { RenderEnv } from "../../render/env";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { forgetPictures, imagesOfSlide, setUploads, waitForImages } from "../../render/images";
import { renderSlide } from "../../render/slide";
import { declareFaces, memoryCanvas, workerFontLoader, WorkerPictures, workerRenderEnv } from "../../render/workerDrawing";
import type { SlideDraw, SlideDrawReply, SlideDrawRequest } from "./slideDrawer";

const scope = globalThis as unknown as {
  WorkerGlobalScope?: unknown;
  onmessage: ((event: MessageEvent<SlideDrawRequest>) => void) | null;
  postMessage(message: SlideDrawReply, transfer?: Transferable[]): void;
};

const pictures = new WorkerPictures();
let facesDeclared = false;
// The environment of the export being drawn, and the uploads its last picture showed.
let env: RenderEnv | null = null;
let session = -1;
let shown = new Map<string, string>();
// The pictures drawn and not yet read whole or let go.
const held = new Map<number, OffscreenCanvas>();

// Every canvas the environment made (its kept pictures among them), let go with it. Held weakly:
// a canvas the drawing dropped on the way is the collector's, not kept to the export's end.
let made: WeakRef<OffscreenCanvas>[] = [];
const keep = (canvas: OffscreenCanvas) => void made.push(new WeakRef(canvas));

function forget(): void {
  if (env) forgetPictures(env);
  pictures.release();
}

function forgetEnv(): void {
  forget();
  for (const canvas of made) {
    const alive = canvas.deref();
    if (alive) releaseCanvas(alive);
  }
  made = [];
  env = null;
}

const sameCapabilities = (ours: EngineCapabilities, page: EngineCapabilities) =>
  (Object.keys(page) as (keyof EngineCapabilities)[]).every((key) => ours[key] === page[key]);

// The uploads the picture shows: those sent with it and those the last picture of its export
// showed. Pictures decoded for other uploads are let go before its own are decoded.
function showUploads(request: SlideDraw): void {
  if (request.session !== session) {
    forgetEnv();
    session = request.session;
    shown = new Map();
  }
  const showing = new Map(request.shows.map((id) => [id, request.uploads[id] ?? shown.get(id) ?? ""]));
  const same = showing.size === shown.size && [...showing].every(([id, url]) => shown.get(id) === url);
  if (!same) forget();
  shown = showing;
}

async function draw(request: SlideDraw & { ask: number }): Promise<boolean> {
  showUploads(request);
  // An upload that did not come (a fault of the page's count) is drawn by the page.
  if (!facesDeclared || [...shown.values()].some((url) => !url)) return false;
  env ??= workerRenderEnv(request.language, pictures, keep);
  const drawing = env;
  if (!sameCapabilities(drawing.capabilities(), request.capabilities)) return false;
  const { doc, width, height, locale } = request;
  const slide = doc.slides[request.slide];
  setUploads(drawing, Object.fromEntries(shown));
  await Promise.all([loadFonts(fontsOfDoc(doc), workerFontLoader), waitForImages(drawing, imagesOfSlide(doc, request.slide))]);
  // A picture that the worker could not decode (the page may: an SVG) is drawn by the page.
  if (pictures.failures > 0) return false;
  const canvas = memoryCanvas(width, height);
  const ctx = canvas.getContext("2d");
  if (!ctx) return false;
  if (slide) renderSlide({ ctx, env: drawing, width, height, doc, slide, locale, fresh: true });
  held.set(request.ask, canvas);
  return true;
}

function drop(picture: number): void {
  const canvas = held.get(picture);
  if (canvas) releaseCanvas(canvas);
  held.delete(picture);
}

// One picture drawn at a time, in the order asked; reads answer at once.
let queue = Promise.resolve();

function answer(request: SlideDrawRequest): void {
  if (request.kind === "faces") {
    facesDeclared = declareFaces(request.faces);
    return;
  }
  if (request.kind === "drop") {
    drop(request.picture);
    return;
  }
  const { ask } = request;
  if (request.kind === "draw") {
    queue = queue.then(async () => {
      let drawn = false;
      try {
        drawn = await draw(request);
      } catch {
        drawn = false;
      }
      scope.postMessage({ ask, kind: drawn ? "drawn" : "refused" });
    });
    return;
  }
  const canvas = held.get(request.picture);
  const ctx = canvas?.getContext("2d");
  if (!canvas || !ctx) {
    scope.postMessage({ ask, kind: "failed", error: "The picture is no longer held." });
    return;
  }
  try {
    if (request.kind === "rows") {
      const rows = ctx.getImageData(0, request.top, canvas.width, request.count).data;
      scope.postMessage({ ask, kind: "rows", rows }, [rows.buffer]);
      return;
    }
    const bitmap = canvas.transferToImageBitmap();
    drop(request.picture);
    scope.postMessage({ ask, kind: "bitmap", bitmap }, [bitmap]);
  } catch (error) {
    scope.postMessage({ ask, kind: "failed", error: String(error) });
  }
}

// Only inside a worker: loading the module elsewhere (tests under Node) does nothing.
if (scope.WorkerGlobalScope !== undefined) {
  scope.onmessage = (event) => answer(event.data);
}
