// The layered slide drawing against a full renderSlide, step by step through a series of edits
// of one slide (for the render tests of both engines): each step draws the edited slide through
// the kept layers on one canvas and from scratch on another, and reports whether the pixels of
// the two are the same. Likewise the export's drawing in steps against the one-task drawing.

import { backgroundSteps, paintBackground } from "../render/background";
import { cpuCanvas } from "../render/context";
import { clearWarpCache } from "../render/deviceCanvases";
import { fontsOfDoc, loadFonts } from "../render/fonts";
import { imagesOfDoc, waitForImages } from "../render/images";
import { layeredCache, releaseLayered, renderSlideLayered } from "../render/layeredSlide";
import { renderSlide } from "../render/slide";
import { renderSlideImage } from "../screenshots/export/exportImages";
import { nextTask } from "../foundation/pageTasks";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Slide } from "../render/types";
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
    renderSlide({ ctx: full.getContext("2d")!, env: pageEnv, width, height, doc, slide, locale: "en-US" });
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

/**
 * The first slide drawn for export in steps, each in a task of its own with another slide drawn
 * between them on the same environment (as the package draws and reads pictures in turn), against
 * the same slide drawn in one task. The kept device pictures are forgotten before the steps, so
 * that their warps are made in steps too, and each painting call of a layer is a pass of its
 * own. Also the slide's background painted in its steps against the same painted at once.
 */
export async function steppedAgainstOneTask(
  doc: SceneDocument,
  width: number,
  height: number,
): Promise<LayeredStep & { steps: number; backgroundSame: boolean }> {
  const whole = await renderSlideImage(pageEnv, doc, 0, width, height, "en-US");
  clearWarpCache(pageEnv);
  const other = { ...doc.slides[0]!, id: "other", layers: [...doc.slides[0]!.layers].reverse() };
  const between = Object.assign(document.createElement("canvas"), { width, height });
  let steps = 0;
  const stepped = await renderSlideImage(
    pageEnv,
    doc,
    0,
    width,
    height,
    "en-US",
    async () => {
      steps++;
      await nextTask();
      renderSlide({ ctx: between.getContext("2d")!, env: pageEnv, width, height, doc, slide: other, locale: "pt-BR" });
    },
    0,
  );
  // The background alone, painted in its steps and at once.
  const [banded, once] = [0, 1].map(() => pageEnv.createCanvas(width, height) as HTMLCanvasElement);
  for (const _ of backgroundSteps(banded!.getContext("2d")!, pageEnv, width, height, doc.bg));
  paintBackground(once!.getContext("2d")!, pageEnv, width, height, doc.bg);
  const result = {
    ...compare(pixelsOf(stepped as HTMLCanvasElement), pixelsOf(whole as HTMLCanvasElement)),
    steps,
    backgroundSame: compare(pixelsOf(banded!), pixelsOf(once!)).same,
  };
  for (const canvas of [whole, stepped, between, banded!, once!]) canvas.width = canvas.height = 0;
  return result;
}
