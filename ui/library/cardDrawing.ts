// What a project card's preview is drawn from and how its picture is laid out: its first slides
// drawn 300 pixels high, then reduced side by side into one strip at the height the card shows
// them, which is stored as the card's picture. The page and the card drawer's worker draw alike
// from here, so that a picture is the same whichever of them made it.

import type { DrawContext, Picture } from "../render/context";
import type { RenderEnv } from "../render/env";
import { fontsOfDoc, loadFonts, type FontLoader } from "../render/fonts";
import { imagesOfDoc, waitForImages } from "../render/images";
import type { SceneDocument } from "../render/types";

/** The height of a slide drawn for a card, in canvas pixels. */
export const THUMB_HEIGHT = 300;
// How high a card shows its preview, in CSS pixels: the preview's 150 less its padding above
// (library.css). Its stored picture is made at that height on the screen's pixels, so that the
// engine paints it as it is, without scaling it down at every frame.
const SHOWN_HEIGHT = 136;
/** How many slides a card shows. */
export const CARD_SLIDES = 3;
/** The JPEG quality of a stored picture. */
export const PICTURE_QUALITY = 0.8;

/** A document to preview, with the language whose texts it shows and the project's uploads. */
export interface CardSource {
  doc: SceneDocument;
  locale: string;
  uploads: Record<string, string> | null;
}

/** The canvas width of a slide drawn 300 pixels high. */
export const thumbWidth = (doc: SceneDocument) => Math.round((THUMB_HEIGHT * doc.ref.w) / doc.ref.h);

/** The slides that a card shows. */
export const cardSlides = (doc: SceneDocument) => doc.slides.slice(0, CARD_SLIDES);

// The uploads that `value` refers to ("up:" references anywhere inside it).
function referredUploads(uploads: Record<string, string> | null, value: unknown, used: Record<string, string>): Record<string, string> {
  if (typeof value === "string") {
    const id = value.slice(3);
    if (value.startsWith("up:") && uploads && Object.hasOwn(uploads, id)) used[id] = uploads[id]!;
  } else if (value !== null && typeof value === "object") {
    for (const item of Object.values(value)) referredUploads(uploads, item, used);
  }
  return used;
}

/**
 * The uploads that the card's slides show: only these are decoded, since the project's other
 * uploads (tens of megabytes in a full listing) would be held for nothing.
 */
export const cardUploads = ({ doc, uploads }: CardSource): Record<string, string> =>
  referredUploads(uploads, [doc.bg, cardSlides(doc)], {});

/** Completes once the fonts and pictures that the card's slides show have settled. */
export async function cardInputs(env: RenderEnv, doc: SceneDocument, fontLoader?: FontLoader): Promise<void> {
  await Promise.all([loadFonts(fontsOfDoc(doc), fontLoader), waitForImages(env, imagesOfDoc({ ...doc, slides: cardSlides(doc) }))]);
}

/** The size of one slide in the stored picture, for a screen of `ratio` pixels per CSS pixel. */
export function pictureSlideSize(doc: SceneDocument, ratio: number): { width: number; height: number } {
  const height = Math.min(THUMB_HEIGHT, Math.ceil(SHOWN_HEIGHT * ratio));
  return { width: Math.max(1, Math.round((height * doc.ref.w) / doc.ref.h)), height };
}

/** Draws slide number `index` reduced into its place in the strip. */
export function placeInStrip(ctx: DrawContext, slide: Picture, index: number, size: { width: number; height: number }): void {
  ctx.imageSmoothingQuality = "high";
  ctx.drawImage(slide, index * size.width, 0, size.width, size.height);
}
