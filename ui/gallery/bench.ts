// Timings for the render benchmark (bench/render/run): our PNG encoder against the engine's own
// on the same canvas, and renderSlide at the editor's preview size.

import { fontsOfDoc, loadFonts } from "../render/fonts";
import { imagesOfDoc, waitForImages } from "../render/images";
import { encodePngRgb, engineBlob } from "../render/png";
import { renderSlide } from "../render/slide";
import type { Background, SceneDocument } from "../render/types";
import { sceneDoc, textLayer } from "./items";
import { samplePhoto } from "./photo";
import { pageEnv } from "./pageEnv";

export type BenchKind = "flat" | "mesh-grain" | "photo";

function background(kind: BenchKind): Background {
  switch (kind) {
    case "flat":
      return { type: "solid", color: "#2f6fed" };
    case "mesh-grain":
      return {
        type: "mesh",
        base: "#14112b",
        grain: 0.4,
        blobs: [
          { x: 0.1, y: 0.1, r: 0.6, c: "#6d4aff", a: 0.9 },
          { x: 0.9, y: 0.4, r: 0.5, c: "#ff5e8a", a: 0.7 },
          { x: 0.3, y: 1.05, r: 0.7, c: "#00c2a8" },
        ],
      };
    case "photo":
      return { type: "image", src: samplePhoto(), overlay: "#000000", overlayOpacity: 0.2 };
  }
}

/** A slide as the editor shows it: background, title, subtitle and a phone. */
export function benchDocument(kind: BenchKind): SceneDocument {
  return sceneDoc(
    background(kind),
    [
      textLayer({ text: "Plan your day\nin *seconds*", y: 330, size: 110 }),
      textLayer({ text: "Tasks, notes and reminders in one calm place.", y: 560, size: 44, weight: 500, role: "subtitle" }),
      { id: "d", type: "device", model: "iphone", screen: "ph:feed:#6d4aff:l", w: 640, x: 500, y: 1400, shadow: 0.6 },
    ],
    1320,
    2868,
  );
}

async function prepared(kind: BenchKind, width: number, height: number): Promise<HTMLCanvasElement> {
  const doc = benchDocument(kind);
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(pageEnv, imagesOfDoc(doc));
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  renderSlide({ ctx: canvas.getContext("2d")!, env: pageEnv, width, height, doc, slide: doc.slides[0]!, locale: "en-US" });
  return canvas;
}

export interface EncoderTiming {
  ms: number[];
  bytes: number;
  colourType: number;
}

/** Encodes one rendered slide `runs` times with each encoder, alternating them. */
export async function benchExport(
  kind: BenchKind,
  width = 1320,
  height = 2868,
  runs = 5,
): Promise<{ ours: EncoderTiming; engine: EncoderTiming }> {
  const canvas = await prepared(kind, width, height);
  const ours: EncoderTiming = { ms: [], bytes: 0, colourType: 0 };
  const engine: EncoderTiming = { ms: [], bytes: 0, colourType: 0 };
  for (let run = 0; run < runs; run++) {
    for (const [timing, encode] of [
      [ours, () => encodePngRgb(canvas)],
      [engine, () => engineBlob(canvas, "image/png")],
    ] as const) {
      const start = performance.now();
      const blob = await encode();
      timing.ms.push(performance.now() - start);
      if (blob) {
        const head = new Uint8Array(await blob.slice(0, 26).arrayBuffer());
        timing.bytes = blob.size;
        timing.colourType = head[25] ?? 0;
      }
    }
  }
  return { ours, engine };
}

/** Times `frames` calls of renderSlide at the given size, after fonts and pictures are in. */
export async function benchRender(kind: BenchKind, width = 400, height = 869, frames = 120): Promise<number[]> {
  return timeRender(benchDocument(kind), width, height, frames);
}

/** Times `frames` calls of renderSlide of any document's first slide. */
export async function timeRender(doc: SceneDocument, width: number, height: number, frames: number): Promise<number[]> {
  await loadFonts(fontsOfDoc(doc));
  await waitForImages(pageEnv, imagesOfDoc(doc));
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d")!;
  const times: number[] = [];
  for (let frame = 0; frame < frames; frame++) {
    const start = performance.now();
    renderSlide({ ctx, env: pageEnv, width, height, doc, slide: doc.slides[0]!, locale: "en-US" });
    // Reading one pixel makes the engine finish the frame's drawing inside the measurement.
    ctx.getImageData(0, 0, 1, 1);
    times.push(performance.now() - start);
  }
  return times;
}
