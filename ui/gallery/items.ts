// Helpers for gallery sections: an item that shows one slide of a scene document, and small
// builders of documents and layers with sensible defaults.

import { loadFonts, fontsOfDoc } from "../render/fonts";
import { imagesOfDoc, waitForImages } from "../render/images";
import { renderSlide } from "../render/slide";
import type { Layer, TextLayer } from "../document/scene/layers";
import { referenceSize, type Background, type SceneDocument } from "../render/types";
import type { GalleryItem } from "./types";
import { pageEnv } from "./pageEnv";

/** Waits for the fonts and pictures of a document, as an export does. */
export async function prepareDocument(doc: SceneDocument): Promise<void> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(pageEnv, imagesOfDoc(doc));
}

export interface DocumentItemOptions {
  slide?: number;
  locale?: string;
}

/** An item that renders one slide of a document at its own size. */
export function documentItem(
  id: string,
  title: string,
  doc: SceneDocument,
  width: number,
  height: number,
  options: DocumentItemOptions = {},
): GalleryItem {
  const slide = doc.slides[options.slide ?? 0] ?? doc.slides[0]!;
  return {
    id,
    title,
    width,
    height,
    doc,
    prepare: () => prepareDocument(doc),
    render: (ctx, w, h) => renderSlide({ ctx, env: pageEnv, width: w, height: h, doc, slide, locale: options.locale ?? "en-US" }),
  };
}

/** A one-slide document framed for `width` × `height` pixels. */
export function sceneDoc(bg: Background, layers: Layer[], width: number, height: number): SceneDocument {
  return { theme: "blank", palette: 0, bg, slides: [{ id: "s1", layers }], ref: referenceSize(width, height) };
}

let nextId = 0;

/** A text layer with a title's defaults; any field may be given. */
export function textLayer(fields: Partial<TextLayer> = {}): TextLayer {
  return {
    id: `t${++nextId}`,
    type: "text",
    x: 500,
    y: 400,
    role: "title",
    text: "",
    w: 840,
    font: "Inter Variable",
    weight: 800,
    size: 96,
    lh: 1.1,
    ls: 0,
    color: "#ffffff",
    accent: "#ffc83d",
    align: "center",
    ...fields,
  };
}
