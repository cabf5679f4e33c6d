// Injected into the product's own page by the window benchmarks: a bare renderSlide of one slide
// of the stored project at a given drawing size, timed frame by frame, so that the editor's
// figures are compared with the renderer's cost in the same page and run.

import { uiLanguage } from "../../ui/foundation/i18n";
import { fontsOfDoc, loadFonts } from "../../ui/render/fonts";
import { imagesOfDoc, setUploads, waitForImages } from "../../ui/render/images";
import { createRenderEnv } from "../../ui/render/env";
import { renderSlide } from "../../ui/render/slide";
import type { SceneDocument } from "../../ui/render/types";

async function timeBare(key: string, profile: string, slide: number, width: number, height: number, frames: number): Promise<number[]> {
  // The product keeps its records in the host's store; a plain page in local storage.
  const records = (window as { __quillaryRecords?: { read(key: string): string | null } }).__quillaryRecords;
  const project = JSON.parse((records ? records.read(key) : localStorage.getItem(key))!) as {
    locale: string;
    uploads: Record<string, string>;
    profiles: Record<string, SceneDocument>;
  };
  const doc = project.profiles[profile]!;
  const env = createRenderEnv({ language: uiLanguage });
  setUploads(env, project.uploads);
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(env, imagesOfDoc(doc));
  const canvas = Object.assign(document.createElement("canvas"), { width, height });
  const ctx = canvas.getContext("2d")!;
  const ms: number[] = [];
  for (let i = 0; i < frames + 3; i++) {
    const began = performance.now();
    renderSlide({ ctx, env, width, height, doc, slide: doc.slides[slide]!, locale: project.locale });
    ctx.getImageData(0, 0, 1, 1);
    if (i >= 3) ms.push(performance.now() - began);
  }
  canvas.width = 0;
  return ms;
}

(window as unknown as { benchBare: unknown }).benchBare = { timeBare };
