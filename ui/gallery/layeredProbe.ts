// The layered slide drawing against a full renderSlide, step by step through a series of edits
// of one slide (for the render tests of both engines): each step draws the edited slide through
// the kept layers on one canvas and from scratch on another, and reports whether the pixels of
// the two are the same.

import { cpuCanvas } from "../render/context";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { imagesOfDoc, waitForImages } from "../render/images";
import { layeredCache, releaseLayered, renderSlideLayered } from "../render/layeredSlide";
import { renderSlide } from "../render/slide";
import type { Layer, SceneDocument, Slide } from "../render/types";
import { pageEnv } from "./pageEnv";

/** One edit: the layer at `index` replaced by a copy with `fields` changed. */
export interface LayerEdit {
  index: number;
  fields: Record<string, unknown>;
}

export interface LayeredStep {
  same: boolean;
  /** Pixels that differ, and the largest difference of a channel. */
  differing: number;
  largest: number;
}

function pixelsOf(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
}

function compare(a: Uint8ClampedArray, b: Uint8ClampedArray): LayeredStep {
  let differing = 0;
  let largest = 0;
  for (let i = 0; i < a.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 4; c++) worst = Math.max(worst, Math.abs(a[i + c]! - b[i + c]!));
    if (worst > 0) differing++;
    largest = Math.max(largest, worst);
  }
  return { same: differing === 0, differing, largest };
}

export async function layeredAgainstFull(doc: SceneDocument, edits: LayerEdit[], width: number, height: number): Promise<LayeredStep[]> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(pageEnv, imagesOfDoc(doc));
  // The canvases are kept in main memory as the editor's strip canvases are.
  const make = () => {
    const canvas = Object.assign(document.createElement("canvas"), { width, height });
    canvas.getContext("2d", cpuCanvas);
    return canvas;
  };
  const layered = make();
  const full = make();
  const cache = layeredCache();
  let slide: Slide = doc.slides[0]!;
  const steps: LayeredStep[] = [];
  const draw = () => {
    renderSlideLayered(layered.getContext("2d")!, pageEnv, width, height, doc, slide, { locale: "en-US" }, cache);
    renderSlide(full.getContext("2d")!, pageEnv, width, height, doc, slide, { locale: "en-US" });
    steps.push(compare(pixelsOf(layered), pixelsOf(full)));
  };
  draw();
  for (const edit of edits) {
    const layers = slide.layers.slice();
    layers[edit.index] = { ...layers[edit.index]!, ...edit.fields } as Layer;
    slide = { ...slide, layers };
    draw();
  }
  releaseLayered(pageEnv, cache);
  return steps;
}
