import { useLayoutEffect, useRef, useState } from "react";
import { pageDrawQueue, type DrawQueue } from "../foundation/drawQueue";
import { translate } from "../foundation/i18n";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { IconPreview, type IconSettings } from "../icon";
import { useRenderEnv } from "../editor/useRenderEnv";
import type { RenderEnv } from "../render/env";
import { addUploads } from "../render/images";
import { slideSteps } from "../render/slide";
import { pageCardDrawer, type CardDrawer } from "./cardDrawer";
import {
  cardInputs,
  cardSlides,
  cardUploads,
  pictureSlideSize,
  placeInStrip,
  PICTURE_QUALITY,
  THUMB_HEIGHT,
  thumbWidth,
  type CardSource,
} from "./cardDrawing";
import { readCardPicture, recordsFingerprint, writeCardPicture, type CardPicture } from "./cardPicture";
import { pagePictureEncoder, type PictureEncoder } from "./pictureEncoder";
import { chooseThumbSource } from "./thumbSource";

/** The screen's pixels per CSS pixel that a stored picture is made for, at most 2. */
const pictureRatio = () => Math.min(2, window.devicePixelRatio || 1);

// The time a card's drawing on the page may take in one task before the page gets its turn.
const STEP_BUDGET_MS = 12;
// How long a card waits before it reads again records that were being written.
const WRITE_WAIT_MS = 100;

type Shown = { kind: "slides" } | { kind: "icon"; settings: IconSettings } | { kind: "none" };

interface ThumbProps {
  id: string;
  /**
   * The card is among the first of the page, in view when the page opens: its stored picture is
   * shown from the start, in the first frame, rather than once the queue finds it in view.
   */
  eager?: boolean;
  store?: RecordStore;
  queue?: DrawQueue;
  drawer?: CardDrawer;
  encode?: PictureEncoder;
}

// The preview at the top of a project card: the stored picture when it shows the records as they
// are, given to the engine to decode and paint with the card (a card away from the view is not
// painted, so neither is its picture); else the slides drawn afresh in the card's turn of the
// page's queue once it is in view (by the card drawer's worker, or on the page in steps where the
// worker cannot draw them, once their fonts and pictures have settled) and kept as the new
// picture. Nothing that fails here reaches the page: the card stays without a preview.
export function ProjectThumb({
  id,
  eager = false,
  store = pageRecordStore,
  queue = pageDrawQueue(),
  drawer = pageCardDrawer(),
  encode = pagePictureEncoder(),
}: ThumbProps) {
  const root = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState<Shown | null>(null);
  const env = useRenderEnv();
  // From the commit, before the first frame: an eager card's picture is painted in that frame,
  // and the frame tells the queue which of the other cards are in view.
  useLayoutEffect(() => {
    const element = root.current;
    if (!element) return;
    let live = true;
    const gone = new AbortController();
    // `named`: the records' name taken just before, which spares naming them again.
    const drawAfresh = async (turn: () => Promise<void>, named?: string) => {
      // The records are named before and after they are read, and read again when the two differ:
      // a write that ends in between (an editor just left writes its last changes) would leave a
      // picture of the new records under the name of the write, which no later reading matches.
      // Records still being written are read once the write is over.
      let fingerprint = named ?? recordsFingerprint(store, id);
      let source = chooseThumbSource(store, id);
      while (source.kind === "later" || recordsFingerprint(store, id) !== fingerprint) {
        await new Promise((resolve) => setTimeout(resolve, WRITE_WAIT_MS));
        if (!live) return;
        fingerprint = recordsFingerprint(store, id);
        source = chooseThumbSource(store, id);
      }
      if (source.kind !== "document") return live ? setShown(source) : undefined;
      setShown({ kind: "slides" });
      // The record's reading and the card's hand-over to its drawer (which, for the first card,
      // starts the worker with the page's faces) are tasks of their own, the page running between.
      await turn();
      if (!live) return;
      const picture = await drawCard(element, env, source, { drawer, encode, turn, signal: gone.signal });
      // Records changed or removed while drawing (an edit, a deleted project): keep no picture of them.
      if (picture && live && recordsFingerprint(store, id) === fingerprint) writeCardPicture(store, id, fingerprint, picture);
    };
    let withdraw = () => {};
    // A stored picture that does not decode is taken away and the slides are drawn afresh, unless
    // another has taken its place meanwhile.
    let showing = 0;
    const show = (stored: CardPicture, atOnce: boolean) => {
      const mine = ++showing;
      showPicture(
        element,
        stored,
        atOnce,
        () => live && mine === showing,
        () => {
          if (!live || mine !== showing) return;
          withdraw();
          withdraw = queue.add(element, (turn) => drawAfresh(turn));
        },
      );
    };
    const firstFingerprint = eager ? recordsFingerprint(store, id) : null;
    const firstPicture = firstFingerprint === null ? null : readCardPicture(store, id, firstFingerprint, pictureRatio());
    if (firstPicture) show(firstPicture, true);
    // In its turn the card reads its records again: a picture shown from the start stays when they
    // are as they were then (an editor just left may still have been writing them).
    withdraw = queue.add(element, (turn) => {
      const fingerprint = recordsFingerprint(store, id);
      if (firstPicture) {
        if (fingerprint === firstFingerprint) return;
        showing++;
        element.querySelectorAll(".project-slide").forEach((image) => image.remove());
      }
      const stored = readCardPicture(store, id, fingerprint, pictureRatio());
      return stored ? show(stored, false) : drawAfresh(turn, fingerprint);
    });
    return () => {
      live = false;
      gone.abort();
      withdraw();
    };
    // The card draws once for the life of its element.
  }, []);
  return (
    <div className="project-thumb" ref={root}>
      {shown?.kind === "icon" && <IconPreview settings={shown.settings} px={192} className="icon" />}
      {shown?.kind === "none" && <span className="blank">{translate("Project without preview")}</span>}
    </div>
  );
}

// A card's canvases are drawn in memory, not by the graphics stack: each canvas drawn there is a
// surface of its own that every frame composites through the card's rounded clip, which with a
// software GL made the home view's frames several times longer while its previews were drawn.
const context2d = (canvas: HTMLCanvasElement) => canvas.getContext("2d", { willReadFrequently: true });

function newCanvas(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.setAttribute("aria-hidden", "true");
  return canvas;
}

// When a preview was drawn, for the benchmark of the home view.
const markPainted = (element: HTMLElement) => (element.dataset.painted = String(performance.now()));

// The stored picture in the card, one image per slide, each showing its own part of the picture,
// marked as drawn once decoded. `atOnce`, it is in the card from the next frame, decoded in that
// frame; else it comes once decoded away from the page's thread, so that the frame that shows it
// stays short. One that does not decode is taken away and `failed` is called.
function showPicture(element: HTMLElement, stored: CardPicture, atOnce: boolean, live: () => boolean, failed: () => void): void {
  const { picture, slides, width, height } = stored;
  const images = Array.from({ length: slides }, (_, index) => {
    const image = document.createElement("img");
    image.className = "project-slide";
    image.alt = "";
    image.setAttribute("aria-hidden", "true");
    image.style.aspectRatio = `${width} / ${height}`;
    image.style.objectPosition = `${slides > 1 ? (index / (slides - 1)) * 100 : 0}% 0`;
    image.src = picture;
    return image;
  });
  if (atOnce) element.append(...images);
  images[0]!.decode().then(
    () => {
      if (!atOnce && live()) element.append(...images);
      images.forEach(markPainted);
    },
    () => {
      images.forEach((image) => image.remove());
      failed();
    },
  );
}

interface DrawServices {
  drawer: CardDrawer;
  encode: PictureEncoder;
  /** Lets the page run, between the steps of a drawing on the page. */
  turn: () => Promise<void>;
  /** Aborted when the card has gone. */
  signal: AbortSignal;
}

// The card's slides shown as they are drawn, and its picture made from them: by the worker where
// it can, else on the page. Slides that a worker showed before it failed give way to the page's.
async function drawCard(element: HTMLElement, env: RenderEnv, source: CardSource, services: DrawServices): Promise<CardPicture | null> {
  const { drawer, signal } = services;
  const shown: HTMLCanvasElement[] = [];
  const width = thumbWidth(source.doc);
  const picture = await drawer({
    source,
    ratio: pictureRatio(),
    signal,
    onSlide(bitmap) {
      const canvas = newCanvas(width, THUMB_HEIGHT);
      context2d(canvas)?.drawImage(bitmap, 0, 0);
      bitmap.close();
      element.append(canvas);
      shown.push(canvas);
      markPainted(canvas);
    },
  });
  if (picture !== undefined || signal.aborted) return picture ?? null;
  shown.forEach((canvas) => canvas.remove());
  return drawOnPage(element, env, source, services);
}

async function drawOnPage(
  element: HTMLElement,
  env: RenderEnv,
  source: CardSource,
  { encode, turn, signal }: DrawServices,
): Promise<CardPicture | null> {
  const { doc, locale } = source;
  const live = () => !signal.aborted;
  const slides = cardSlides(doc);
  addUploads(env, cardUploads(source));
  await cardInputs(env, doc);
  const width = thumbWidth(doc);
  const canvases: HTMLCanvasElement[] = [];
  for (const slide of slides) {
    if (!live()) return null;
    // Drawn in steps (the background, each layer, a tilted device's warp), a large layer in
    // passes of its own, the page getting its turn whenever the steps have taken their budget;
    // shown once whole.
    const canvas = newCanvas(width, THUMB_HEIGHT);
    const ctx = context2d(canvas);
    if (!ctx) return null;
    let began = performance.now();
    for (const _ of slideSteps({ ctx, env, width, height: THUMB_HEIGHT, doc, slide, locale, fresh: true, passMs: STEP_BUDGET_MS })) {
      if (performance.now() - began < STEP_BUDGET_MS) continue;
      await turn();
      if (!live()) return null;
      began = performance.now();
    }
    element.append(canvas);
    markPainted(canvas);
    canvases.push(canvas);
    await turn();
  }
  if (canvases.length === 0) return null;
  const ratio = pictureRatio();
  const size = pictureSlideSize(doc, ratio);
  const strip = document.createElement("canvas");
  strip.width = size.width * canvases.length;
  strip.height = size.height;
  const ctx = context2d(strip);
  if (!ctx) return null;
  canvases.forEach((canvas, index) => placeInStrip(ctx, canvas, index, size));
  // Written away from the page's thread where the engine lets it.
  const picture = await encode(strip, PICTURE_QUALITY);
  strip.width = 0;
  if (!picture) return null;
  return { picture, slides: canvases.length, width: size.width, height: size.height, ratio };
}
