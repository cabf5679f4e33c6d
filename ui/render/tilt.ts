// Perspective turn and tilt of a flat picture. The picture is cut into one-pixel strips across
// the warped direction; each strip is scaled by the perspective of its distance from the pivot
// and laid at its projected position. Neighbouring strips overlap a little, which hides seams.
// The shadows such a picture casts are drawn by castShadow.ts.

import { reuseCanvas, type ScratchCanvas } from "./context";
import type { RenderEnv } from "./env";
import { runToEnd } from "./paintPasses";

export type TiltAxis = "x" | "y";

/** Where one source strip lands on the warped canvas. */
export interface WarpStrip {
  /** Start along the warped direction. */
  along: number;
  /** Thickness along the warped direction (overlap included). */
  thickness: number;
  /** Start across the warped direction. */
  across: number;
  /** Length across the warped direction. */
  length: number;
}

export interface WarpGeometry {
  /** Perspective scale of each strip edge u = 0..N (single precision). */
  scale: Float32Array;
  /** Projected position of each strip edge relative to the pivot (single precision). */
  pos: Float32Array;
  /** Size of the warped canvas along and across the warped direction. */
  alongSize: number;
  acrossSize: number;
  strips: WarpStrip[];
  /** The pivot on the warped canvas, along and across. */
  pivotAlong: number;
  pivotAcross: number;
}

/**
 * The geometry of a warp of a source N pixels long along the warped direction and E across it,
 * about the pivot (c along, q across), by `angle` degrees. Axis "y" is the turn (columns warp;
 * a positive turn makes the right side recede); axis "x" the tilt (rows warp; a positive tilt
 * makes the top recede).
 */
export function warpGeometry(N: number, E: number, c: number, q: number, angle: number, axis: TiltAxis): WarpGeometry {
  const a = (angle * Math.PI) / 180;
  const sin = Math.sin(a);
  const cos = Math.cos(a);
  const F = 1.6 * N;
  const sign = axis === "y" ? 1 : -1;
  const scale = new Float32Array(N + 1);
  const pos = new Float32Array(N + 1);
  for (let u = 0; u <= N; u++) {
    const d = u - c;
    scale[u] = F / (F + sign * d * sin);
    pos[u] = d * cos * scale[u]!;
  }
  let pmin = Infinity;
  let pmax = -Infinity;
  let amin = Infinity;
  let amax = -Infinity;
  for (let u = 0; u <= N; u++) {
    pmin = Math.min(pmin, pos[u]!);
    pmax = Math.max(pmax, pos[u]!);
    amin = Math.min(amin, -q * scale[u]!);
    amax = Math.max(amax, (E - q) * scale[u]!);
  }
  const strips: WarpStrip[] = [];
  for (let u = 0; u < N; u++) {
    const s = (scale[u]! + scale[u + 1]!) / 2;
    const a0 = pos[u]! - pmin + 1;
    const step = pos[u + 1]! - pos[u]!;
    strips.push({
      along: Math.min(a0, a0 + step),
      thickness: Math.max(Math.abs(step), 0.1) + 0.8,
      across: 1 - amin - q * s,
      length: E * s,
    });
  }
  return {
    scale,
    pos,
    strips,
    alongSize: Math.ceil(pmax - pmin) + 2,
    acrossSize: Math.ceil(amax - amin) + 2,
    pivotAlong: 1 - pmin,
    pivotAcross: 1 - amin,
  };
}

/** One strip as it is drawn: the source span along the warped direction and where it lands. */
export interface StripSpan {
  /** Start and length of the source span, in source pixels along the warped direction. */
  from: number;
  size: number;
  /** Start and thickness on the warped canvas along the warped direction. */
  along: number;
  thickness: number;
}

/**
 * Strip u of a warp with both ends moved out to whole pixels and its source span widened to
 * match, so that the picture lands where it would have, sampled from the neighbouring columns
 * (or rows). Engines that cover a strip's fractional ends partly leave a faint seam wherever two
 * partial ends meet; strips that end on pixel edges cover every pixel fully. A strip that runs
 * backwards, has no length or would reach past the source keeps its fractional ends there.
 */
export function snapStrip(strip: WarpStrip, u: number, pos: Float32Array, N: number): StripSpan {
  const exact = { from: u, size: 1, along: strip.along, thickness: strip.thickness };
  const a0 = strip.along;
  const step = pos[u + 1]! - pos[u]!;
  if (!(step > 1e-3)) return exact;
  const start = Math.floor(a0);
  const end = Math.ceil(a0 + strip.thickness);
  const from = Math.max(0, u + (start - a0) / step);
  const to = Math.min(N, u + (end - a0) / step);
  return { from, size: to - from, along: a0 + (from - u) * step, thickness: (to - from) * step };
}

export interface WarpResult {
  canvas: ScratchCanvas;
  px: number;
  py: number;
}

/**
 * Warps a canvas about the pivot (px, py) by `angle` degrees about the vertical axis ("y",
 * the turn) or the horizontal one ("x", the tilt). Returns the new canvas and where the pivot
 * lies on it; returns the source unchanged where no canvas can be made. A `target` canvas is
 * drawn on instead of a new one.
 */
export function tiltWarp(
  env: RenderEnv,
  source: ScratchCanvas,
  px: number,
  py: number,
  angle: number,
  axis: TiltAxis,
  target?: ScratchCanvas,
): WarpResult {
  return runToEnd(tiltWarpSteps(env, source, px, py, angle, axis, target)) ?? { canvas: source, px, py };
}

/**
 * `tiltWarp` in steps of about `budgetMs` milliseconds of strips each. Null where the source was
 * let go between the steps (a kept picture whose place another drawing took).
 */
export function* tiltWarpSteps(
  env: RenderEnv,
  source: ScratchCanvas,
  px: number,
  py: number,
  angle: number,
  axis: TiltAxis,
  target?: ScratchCanvas,
  budgetMs = Infinity,
): Generator<void, WarpResult | null, void> {
  const alongY = axis === "y";
  const N = alongY ? source.width : source.height;
  const E = alongY ? source.height : source.width;
  const g = warpGeometry(N, E, alongY ? px : py, alongY ? py : px, angle, axis);
  const width = alongY ? g.alongSize : g.acrossSize;
  const height = alongY ? g.acrossSize : g.alongSize;
  const canvas = target ? reuseCanvas(target, width, height) : env.createCanvas(width, height);
  const ctx = canvas?.getContext("2d");
  if (!canvas || !ctx) return { canvas: source, px, py };
  ctx.imageSmoothingEnabled = true;
  // Bilinear smoothing: WebKitGTK's high setting costs five times as much per strip, and a
  // one-pixel strip stretched by a small factor gains nothing from it.
  ctx.imageSmoothingQuality = "medium";
  const snap = !env.capabilities().seamlessStrips;
  const [sourceWidth, sourceHeight] = [source.width, source.height];
  let began = budgetMs === Infinity ? 0 : performance.now();
  for (let u = 0; u < g.strips.length; u++) {
    if (budgetMs !== Infinity && performance.now() - began >= budgetMs) {
      yield;
      if (source.width !== sourceWidth || source.height !== sourceHeight) return null;
      began = performance.now();
    }
    const strip = g.strips[u]!;
    const span = snap ? snapStrip(strip, u, g.pos, N) : { from: u, size: 1, along: strip.along, thickness: strip.thickness };
    if (alongY) ctx.drawImage(source, span.from, 0, span.size, E, span.along, strip.across, span.thickness, strip.length);
    else ctx.drawImage(source, 0, span.from, E, span.size, strip.across, span.along, strip.length, span.thickness);
  }
  return alongY ? { canvas, px: g.pivotAlong, py: g.pivotAcross } : { canvas, px: g.pivotAcross, py: g.pivotAlong };
}
