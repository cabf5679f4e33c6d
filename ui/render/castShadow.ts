// Wide shadows (a warped picture's, an upright frame's) are blurred on a reduced canvas, which is
// much cheaper in WebKitGTK than the context's own wide shadow and looks the same: a preview's
// with the context's shadow, an export's with the renderer's own gaussian.

import { releaseBuffer, releaseCanvas, reuseCanvas, type DrawContext, type Matrix2D, type Picture, type ScratchCanvas } from "./context";
import { withWork } from "./paintPasses";
import { blurAlphaSteps } from "./blur";
import { envSlot, type RenderEnv } from "./env";

/** A canvas shadow as the context casts it: colour, blur and vertical offset in output pixels. */
export interface CastShadow {
  color: string;
  blur: number;
  offsetY: number;
}

/**
 * The power of two by which a shadow of this blur is worked out on a reduced canvas: the
 * smallest that brings the gaussian's deviation (half the blur) down to 4 pixels or less.
 */
export function shadowReduction(blur: number): number {
  let factor = 1;
  while (blur / (2 * factor) > 4 && factor < 64) factor *= 2;
  return factor;
}

/** What casts a shadow: a drawing in the current coordinate system and the box it covers there. */
export interface ShadowCaster {
  x: number;
  y: number;
  w: number;
  h: number;
  /** Draws the caster on the context given, whose transform and shadow are already set. */
  draw(ctx: DrawContext): void;
  /**
   * Stands for what `draw` draws (a kept picture), when it never changes: the reduced shadow is
   * then kept with it and drawn again while it would come out the same.
   */
  keep?: object;
}

// Reduced shadows of kept casters, each with the inputs it was made from.
const keptShadows = envSlot(() => new WeakMap<object, { inputs: string; canvas: ScratchCanvas }>());

// The caster's corners in output pixels, grown by `reach` on every side and rounded out.
function outputBounds(
  m: Pick<DOMMatrix, "a" | "b" | "c" | "d" | "e" | "f">,
  caster: ShadowCaster,
  reach: number,
): { x0: number; y0: number; x1: number; y1: number } {
  const { x, y, w, h } = caster;
  const xs = [x, x + w].flatMap((px) => [y, y + h].map((py) => m.a * px + m.c * py + m.e));
  const ys = [x, x + w].flatMap((px) => [y, y + h].map((py) => m.b * px + m.d * py + m.f));
  return {
    x0: Math.floor(Math.min(...xs)) - reach,
    y0: Math.floor(Math.min(...ys)) - reach,
    x1: Math.ceil(Math.max(...xs)) + reach,
    y1: Math.ceil(Math.max(...ys)) + reach,
  };
}

/**
 * How much smaller the buffer is on which the renderer's own gaussian of deviation `sigma`
 * (output pixels) is worked out: up to four times, keeping at least four pixels of deviation
 * there. A wide gaussian holds no detail the reduction could lose: enlarged back, it stays
 * within a level of the one worked out at full size.
 */
export function ownBlurReduction(sigma: number): number {
  return Math.max(1, Math.min(4, Math.floor(sigma / 4)));
}

/**
 * What of a caster and its shadow a drawing draws: both, or (for a drawing in two steps) only the
 * shadow, and then only the caster. Where the shadow and the caster are one drawing of the
 * context (its own shadow), the shadow's step draws nothing and the caster's draws both.
 */
export type ShadowPart = "both" | "shadow" | "caster";

// The shadow of a drawing at full size (an export): a wide one is the renderer's own gaussian
// on a reduced buffer in every engine (the engine's own costs a long task at this size, and
// cannot be cut into parts), a narrow one the context's own where the engine draws one, else
// the renderer's gaussian at full size. The gaussian is work off the canvas (see `withWork`):
// drawn in passes, it is worked out in steps of its own, once.
function castAtFullSize(ctx: DrawContext, env: RenderEnv, caster: ShadowCaster, shadow: CastShadow, part: ShadowPart): void {
  const reduction = ownBlurReduction(shadow.blur / 2);
  const own = shadow.blur > 0 && (reduction > 1 || !env.capabilities().shadowBlur) && ownBlurBounds(ctx, caster, shadow, reduction);
  const plain = () => {
    ctx.save();
    withoutShadow(ctx);
    caster.draw(ctx);
    ctx.restore();
  };
  const withContextShadow = () => {
    ctx.save();
    ctx.shadowColor = shadow.color;
    ctx.shadowBlur = shadow.blur;
    ctx.shadowOffsetX = 0;
    ctx.shadowOffsetY = shadow.offsetY;
    caster.draw(ctx);
    ctx.restore();
  };
  if (own && part === "caster") plain();
  else if (own) {
    const m = ctx.getTransform();
    withWork(
      ctx,
      () => ownBlurShadow(env, m, caster, shadow, own, reduction),
      (shade) => {
        if (shade) {
          layReducedShadow(ctx, shade, reduction, own.x0, own.y0 + shadow.offsetY, own.width, own.height);
          if (part !== "shadow") plain();
        } else if (part !== "shadow") withContextShadow();
      },
      (shade) => shade && releaseCanvas(shade),
    );
  } else if (part !== "shadow") withContextShadow();
}

interface Bounds {
  x0: number;
  y0: number;
  width: number;
  height: number;
}

// Where the renderer's own gaussian of the caster's shadow is worked out: the output pixels
// from (x0, y0) that the shadow reaches, as a buffer reduced by `reduction`; null where that
// buffer would be empty or too large.
function ownBlurBounds(ctx: DrawContext, caster: ShadowCaster, shadow: CastShadow, reduction: number): Bounds | null {
  // A canvas shadow's blur is twice the gaussian's deviation, which reaches three deviations.
  const { x0, y0, x1, y1 } = outputBounds(ctx.getTransform(), caster, Math.ceil(1.5 * shadow.blur) + reduction);
  const width = Math.ceil((x1 - x0) / reduction);
  const height = Math.ceil((y1 - y0) / reduction);
  return width > 0 && height > 0 && width * height < 1 << 24 ? { x0, y0, width, height } : null;
}

// Lays a shadow worked out at 1/`factor` of its size into place, enlarged from (x, y).
function layReducedShadow(
  ctx: DrawContext,
  shade: ScratchCanvas,
  factor: number,
  x: number,
  y: number,
  width: number,
  height: number,
): void {
  ctx.save();
  withoutShadow(ctx);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "low";
  ctx.setTransform(factor, 0, 0, factor, x, y);
  ctx.drawImage(shade, 0, 0, width, height);
  ctx.restore();
}

// The blurred silhouette of the caster under the transform `m`, worked out on a buffer reduced
// by `reduction` and coloured, in steps; null where no canvas can be made.
function* ownBlurShadow(
  env: RenderEnv,
  m: Matrix2D,
  caster: ShadowCaster,
  shadow: CastShadow,
  { x0, y0, width, height }: Bounds,
  reduction: number,
): Generator<void, ScratchCanvas | null, void> {
  const canvas = env.createCanvas(width, height);
  const silhouette = canvas?.getContext("2d");
  if (!canvas || !silhouette) return null;
  silhouette.setTransform(
    m.a / reduction,
    m.b / reduction,
    m.c / reduction,
    m.d / reduction,
    (m.e - x0) / reduction,
    (m.f - y0) / reduction,
  );
  caster.draw(silhouette);
  yield;
  // Only the coverage is blurred; the shadow's colour (and its own opacity) is laid on after.
  const pixels = silhouette.getImageData(0, 0, width, height);
  yield* blurAlphaSteps(pixels.data, width, height, shadow.blur / 2 / reduction);
  silhouette.putImageData(pixels, 0, 0);
  releaseBuffer(pixels.data.buffer);
  silhouette.setTransform(1, 0, 0, 1, 0, 0);
  silhouette.globalCompositeOperation = "source-in";
  silhouette.fillStyle = shadow.color;
  silhouette.fillRect(0, 0, width, height);
  return canvas;
}

/**
 * Draws the caster with the shadow it casts. A wide shadow is blurred on `scratch`, reduced by
 * `shadowReduction`, and enlarged into place under the caster: WebKitGTK spends as long on one
 * wide canvas shadow as on a whole warp, while a gaussian that wide holds no detail the
 * reduction could lose (the result stays within a level or two per channel of the context's
 * own shadow). Without a scratch canvas (an export), or for a narrow blur, see `castAtFullSize`.
 * The context's clip, opacity and compositing apply to the shadow as to the caster. With `part`,
 * only the shadow or only the caster is drawn (see `ShadowPart`).
 */
export function castShadow(
  ctx: DrawContext,
  env: RenderEnv,
  caster: ShadowCaster,
  shadow: CastShadow,
  scratch?: ScratchCanvas,
  part: ShadowPart = "both",
): void {
  const factor = shadowReduction(shadow.blur);
  const small = scratch?.getContext("2d");
  const exact = ctx.getTransform();
  // A kept caster's shadow is laid on whole pixels (within half a pixel of the caster, nothing
  // to see in a blur this wide), so that a caster moved about keeps its shadow too.
  const m = caster.keep ? { a: exact.a, b: exact.b, c: exact.c, d: exact.d, e: Math.round(exact.e), f: Math.round(exact.f) } : exact;
  // The gaussian reaches three deviations (one and a half blurs) beyond the caster.
  const bounds = outputBounds(m, caster, Math.ceil(1.5 * shadow.blur) + factor);
  const { x0, y0 } = bounds;
  const width = Math.ceil((bounds.x1 - x0) / factor);
  const height = Math.ceil((bounds.y1 - y0) / factor);
  if (factor === 1 || !scratch || !small || !(width > 0 && height > 0 && width * height < 1 << 24)) {
    castAtFullSize(ctx, env, caster, shadow, part);
    return;
  }
  if (part !== "caster") {
    const shade = reducedShadow(env, caster, shadow, factor, m, x0, y0, width, height, scratch);
    layReducedShadow(ctx, shade, factor, x0, y0 + shadow.offsetY, width, height);
  }
  if (part === "shadow") return;
  ctx.save();
  withoutShadow(ctx);
  caster.draw(ctx);
  ctx.restore();
}

// The caster's shadow blurred on a canvas reduced by `factor`: on `scratch`, or for a kept
// caster on its own canvas, made again only when its inputs change.
function reducedShadow(
  env: RenderEnv,
  caster: ShadowCaster,
  shadow: CastShadow,
  factor: number,
  m: Pick<DOMMatrix, "a" | "b" | "c" | "d" | "e" | "f">,
  x0: number,
  y0: number,
  width: number,
  height: number,
  scratch: ScratchCanvas,
): ScratchCanvas {
  const inputs = caster.keep
    ? [
        m.a,
        m.b,
        m.c,
        m.d,
        m.e - x0,
        m.f - y0,
        width,
        height,
        factor,
        shadow.blur,
        shadow.color,
        caster.x,
        caster.y,
        caster.w,
        caster.h,
      ].join()
    : "";
  const shadows = env.state(keptShadows);
  const kept = caster.keep ? shadows.get(caster.keep) : undefined;
  if (kept && kept.inputs === inputs) return kept.canvas;
  const canvas = caster.keep ? (kept?.canvas ?? env.createCanvas(width, height) ?? scratch) : scratch;
  const small = canvas.getContext("2d")!;
  if (caster.keep && canvas !== scratch) shadows.set(caster.keep, { inputs, canvas });
  reuseCanvas(canvas, width, height);
  // The caster itself lands one canvas width to the right, off the scratch canvas, and only
  // its shadow, moved back by the offset, falls on it.
  const shift = width;
  small.save();
  small.imageSmoothingEnabled = true;
  small.shadowColor = shadow.color;
  small.shadowBlur = shadow.blur / factor;
  small.shadowOffsetX = -shift;
  small.shadowOffsetY = 0;
  small.setTransform(m.a / factor, m.b / factor, m.c / factor, m.d / factor, (m.e - x0) / factor + shift, (m.f - y0) / factor);
  caster.draw(small);
  small.restore();
  return canvas;
}

/** Draws the picture into (x, y, w, h) of the current coordinate system with the shadow it casts. */
export function drawCastingShadow(
  ctx: DrawContext,
  env: RenderEnv,
  picture: Picture,
  x: number,
  y: number,
  w: number,
  h: number,
  shadow: CastShadow,
  scratch?: ScratchCanvas,
  part: ShadowPart = "both",
): void {
  castShadow(ctx, env, { x, y, w, h, draw: (c) => c.drawImage(picture, x, y, w, h), keep: picture }, shadow, scratch, part);
}

function withoutShadow(ctx: DrawContext): void {
  ctx.shadowColor = "rgba(0,0,0,0)";
  ctx.shadowBlur = 0;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 0;
}
