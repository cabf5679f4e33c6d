// Slide rendering: maps a document's reference frame onto a canvas of any pixel size, paints the
// background over the whole canvas and draws the layers bottom first, each in its own centred,
// rotated coordinate system. The renderer keeps no scene of its own and never changes the records.

import { backgroundSteps } from "./background";
import type { DrawContext } from "./context";
import { deviceSize, drawDevice, prepareDevice, type DevicePart } from "./devices";
import type { RenderEnv } from "./env";
import { getImage } from "./images";
import { paintPasses } from "./paintPasses";
import { drawBadge, drawImageLayer, drawShape, drawSticker } from "./shapes";
import { drawText } from "./text";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Size, Slide } from "./types";

export interface RenderOptions {
  /** The language tag whose texts are drawn. */
  locale: string;
  /** The canvas is new, and so clear already: clearing its every pixel again is left out. */
  fresh?: boolean;
  /**
   * For `slideSteps`: each layer (and each step of a device) is drawn in passes of about this
   * many milliseconds with a stop between them (see paintPasses.ts), so that a large layer is
   * not one long step.
   */
  passMs?: number;
}

/** One drawing of a slide: where it is drawn, what, and how. */
export interface SlideDrawing extends RenderOptions {
  ctx: DrawContext;
  env: RenderEnv;
  /** The canvas's size in pixels. */
  width: number;
  height: number;
  doc: SceneDocument;
  /** One slide of `doc`. */
  slide: Slide;
}

/**
 * Draws one slide of a document into a canvas of width × height pixels. The frame is scaled to
 * fit and centred; margins show the background. For a complete picture, await the document's
 * fonts and images first.
 */
export function renderSlide(drawing: SlideDrawing): void {
  for (const _ of slideSteps(drawing));
}

/**
 * The drawing of `renderSlide` in steps: the background (a large one in bands of rows), then
 * each layer, with a stop before each layer, between the steps of a layer's costly part (a
 * tilted device's warp), which is made ahead and kept for its drawing, and between a device's
 * shadow, its body and its screen; with `options.passMs`, also between the passes in which each
 * of those is drawn, and within the warp's own steps (its flat picture drawn in passes, its
 * strips a few milliseconds' worth at a time). Run to its end it has drawn exactly what `renderSlide` draws; between
 * steps the canvas must be left alone, since its drawing state (the frame's scale) is still set.
 */
export function* slideSteps(drawing: SlideDrawing): Generator<void, void, void> {
  const { ctx, env, width, height, doc, slide, ...options } = drawing;
  const frameWidth = doc.ref?.w || 1000;
  const frameHeight = doc.ref?.h || frameWidth;
  const m = Math.min(width / frameWidth, height / frameHeight);
  ctx.save();
  if (!options.fresh) ctx.clearRect(0, 0, width, height);
  yield* backgroundSteps(ctx, env, width, height, slide.bg ?? doc.bg);
  ctx.translate((width - frameWidth * m) / 2, (height - frameHeight * m) / 2);
  ctx.scale(m, m);
  // A damaged stored record can hold an entry that is no layer at all; the rest still draw.
  for (const layer of slide.layers ?? [])
    if (layer && typeof layer === "object") {
      yield;
      yield* layerPreparation(ctx, env, layer, options.passMs);
      const draw = (part?: DevicePart): Iterable<void> => {
        if (options.passMs !== undefined) return paintPasses(ctx, options.passMs, (c) => drawLayer(c, env, layer, options.locale, part));
        drawLayer(ctx, env, layer, options.locale, part);
        return [];
      };
      if (layer.type === "device") {
        if (typeof layer.shadow === "number" && layer.shadow > 0) {
          yield* draw("shadow");
          yield;
        }
        yield* draw("body");
        yield;
        yield* draw("screen");
      } else yield* draw();
    }
  ctx.restore();
}

// Moves the origin to the layer's centre and turns it by the layer's `rot`.
function placeLayer(ctx: DrawContext, layer: Layer): void {
  ctx.translate(layer.x, layer.y);
  if (layer.rot) ctx.rotate((layer.rot * Math.PI) / 180);
}

// The steps of a layer's costly part, made ahead in the layer's own coordinate system.
function layerPreparation(ctx: DrawContext, env: RenderEnv, layer: Layer, passMs?: number): Iterable<void> {
  if (layer.type !== "device") return [];
  ctx.save();
  placeLayer(ctx, layer);
  const steps = prepareDevice(ctx, env, layer, passMs);
  ctx.restore();
  return steps;
}

/**
 * Draws one layer in the current coordinate system (reference units); with `part`, only a
 * device's shadow, only the device, or its body or screen (the steps of its drawing).
 */
export function drawLayer(ctx: DrawContext, env: RenderEnv, layer: Layer, locale: string, part: DevicePart = "both"): void {
  ctx.save();
  placeLayer(ctx, layer);
  if (typeof layer.opacity === "number" && layer.opacity >= 0 && layer.opacity <= 1) ctx.globalAlpha = layer.opacity;
  switch (layer.type) {
    case "text":
      drawText(ctx, env, layer, locale, true);
      break;
    case "device":
      drawDevice(ctx, env, layer, part);
      break;
    case "shape":
      drawShape(ctx, layer);
      break;
    case "badge":
      drawBadge(ctx, layer, locale, true);
      break;
    case "sticker":
      drawSticker(ctx, layer);
      break;
    default:
      drawImageLayer(ctx, env, layer);
  }
  ctx.restore();
}

/** A layer's box in reference units, centred on its (x, y) and turned by its `rot`. */
export function measureLayer(env: RenderEnv, layer: Layer, locale: string): Size {
  switch (layer.type) {
    case "text":
      return drawText(env.measureContext(), env, layer, locale, false);
    case "device":
      return deviceSize(layer);
    case "shape":
      return { w: layer.w, h: layer.h || layer.w };
    case "sticker":
      return { w: 1.15 * layer.size, h: 1.15 * layer.size };
    case "badge": {
      const ctx = env.measureContext();
      ctx.save();
      try {
        return drawBadge(ctx, layer, locale, false);
      } finally {
        ctx.restore();
      }
    }
    default: {
      const picture = getImage(env, layer.src);
      const ratio = picture && picture.naturalWidth > 0 ? picture.naturalHeight / picture.naturalWidth : 1;
      return { w: layer.w, h: layer.w * ratio };
    }
  }
}
