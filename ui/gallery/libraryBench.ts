// The reference of the library benchmark (bench/library/run): the same drawing as the home
// view's card previews, with nothing around it. Each record is parsed, its fonts and pictures
// awaited, then its first three slides drawn 300 pixels high on bare canvases, or its icon
// drawn at 192 pixels.

import { defaultIconSettings, renderIcon, type IconSettings } from "../icon";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { addUploads, imagesOfDoc, waitForImages } from "../render/images";
import { renderSlide } from "../render/slide";
import type { SceneDocument } from "../render/types";
import { pageEnv } from "./pageEnv";

export interface BenchRecords {
  screenshots?: string;
  mockups?: string;
  icon?: string;
}

async function drawDocument(doc: SceneDocument, uploads: Record<string, string> | undefined): Promise<void> {
  addUploads(pageEnv, uploads);
  await Promise.all([loadFonts(fontsOfDoc(doc)), waitForImages(pageEnv, imagesOfDoc(doc))]);
  const width = Math.round((300 * doc.ref.w) / doc.ref.h);
  for (const slide of doc.slides.slice(0, 3)) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = 300;
    renderSlide({ ctx: canvas.getContext("2d")!, env: pageEnv, width, height: 300, doc, slide, locale: "en-US" });
  }
}

function drawRecords(records: BenchRecords): Promise<void> {
  if (records.screenshots) {
    const project = JSON.parse(records.screenshots) as { profiles: Record<string, SceneDocument>; uploads?: Record<string, string> };
    return drawDocument(project.profiles["ios-phone"] ?? Object.values(project.profiles)[0]!, project.uploads);
  }
  if (records.mockups) {
    const project = JSON.parse(records.mockups) as { doc: SceneDocument; uploads?: Record<string, string> };
    return drawDocument(project.doc, project.uploads);
  }
  const settings: IconSettings = { ...defaultIconSettings, ...(JSON.parse(records.icon ?? "{}") as Partial<IconSettings>) };
  return renderIcon(document.createElement("canvas"), { ...settings, radius: 0 }, 192);
}

/** Milliseconds to draw every card's preview, all cards at once. */
export async function benchLibraryReference(cards: BenchRecords[]): Promise<number> {
  const start = performance.now();
  await Promise.all(cards.map(drawRecords));
  return performance.now() - start;
}

export interface BenchPicture {
  picture: string;
  slides: number;
  width: number;
  height: number;
}

/**
 * Milliseconds to draw the stored pictures of the cards in view on bare canvases, one after
 * another: each decoded, then its slides drawn from it, as the bare minimum a home view with
 * stored pictures has to do.
 */
export async function benchPictureDraws(pictures: BenchPicture[]): Promise<number> {
  const start = performance.now();
  for (const { picture, slides, width, height } of pictures) {
    const image = new Image();
    image.src = picture;
    await image.decode();
    for (let index = 0; index < slides; index++) {
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      canvas.getContext("2d")!.drawImage(image, index * width, 0, width, height, 0, 0, width, height);
      canvas.getContext("2d")!.getImageData(0, 0, 1, 1);
    }
  }
  return performance.now() - start;
}
