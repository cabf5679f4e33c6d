// A Gaussian blur of RGBA pixels for engines whose canvas accepts a blur filter but draws
// nothing with it (WebKitGTK). Three box blurs whose widths are chosen for the wanted standard
// deviation approximate the Gaussian closely; each box pass costs the same whatever its radius.
// Pixels outside the buffer count as transparent, as they do for the canvas filter.

import { releaseBuffer } from "./context";

/** The radii of three box blurs whose combined variance matches a Gaussian of `sigma`. */
export function boxRadiiForSigma(sigma: number): [number, number, number] {
  if (!(sigma > 0)) return [0, 0, 0];
  const passes = 3;
  const ideal = Math.sqrt((12 * sigma * sigma) / passes + 1);
  let lower = Math.floor(ideal);
  if (lower % 2 === 0) lower -= 1;
  const upper = lower + 2;
  const lowerCount = Math.round((12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4 * lower - 4));
  const widths = [0, 1, 2].map((pass) => (pass < lowerCount ? lower : upper));
  return widths.map((width) => Math.max(0, (width - 1) / 2)) as [number, number, number];
}

// One box pass over a plane of one channel, lines [from, to) of it, along rows (step 1,
// stride = width) or along columns (step = width, stride 1), from `source` to `target`.
function boxPass(
  source: Float32Array,
  target: Float32Array,
  from: number,
  to: number,
  length: number,
  lineStride: number,
  step: number,
  radius: number,
): void {
  const scale = 1 / (2 * radius + 1);
  for (let line = from; line < to; line++) {
    const base = line * lineStride;
    let sum = 0;
    for (let i = 0; i <= Math.min(radius, length - 1); i++) sum += source[base + i * step]!;
    for (let i = 0; i < length; i++) {
      target[base + i * step] = sum * scale;
      const enter = i + radius + 1;
      const leave = i - radius;
      if (enter < length) sum += source[base + enter * step]!;
      if (leave >= 0) sum -= source[base + leave * step]!;
    }
  }
}

// The values a step of a blur in steps works through, about.
const stepValues = 32_768;

// Blurs one plane in place, using `spare` as the second buffer, in steps of a few lines.
function* blurPlaneSteps(
  plane: Float32Array,
  spare: Float32Array,
  width: number,
  height: number,
  radii: number[],
): Generator<void, void, void> {
  for (const radius of radii) {
    for (const [source, target, lines, length, lineStride, step] of [
      [plane, spare, height, width, width, 1],
      [spare, plane, width, height, 1, width],
    ] as const) {
      const chunk = Math.max(1, Math.floor(stepValues / length));
      for (let from = 0; from < lines; from += chunk) {
        boxPass(source, target, from, Math.min(lines, from + chunk), length, lineStride, step, radius);
        yield;
      }
    }
  }
}

// Blurs one plane in place, using `spare` as the second buffer.
function blurPlane(plane: Float32Array, spare: Float32Array, width: number, height: number, radii: number[]): void {
  for (const _ of blurPlaneSteps(plane, spare, width, height, radii));
}

/**
 * Blurs non-premultiplied RGBA pixels in place with a Gaussian of standard deviation `sigma`
 * pixels. The work happens on premultiplied values so that transparent neighbours do not
 * darken colours, one channel at a time so that a full-size export needs three planes of
 * memory rather than eight.
 */
export function blurRgba(data: Uint8ClampedArray, width: number, height: number, sigma: number): void {
  const radii = boxRadiiForSigma(sigma).filter((radius) => radius > 0);
  if (radii.length === 0 || width <= 0 || height <= 0) return;
  const pixels = width * height;
  // The blurred alpha comes first, so that each colour plane can be divided by it as soon as
  // it is blurred; the original alpha stays in `data` until the end for premultiplying.
  const alpha = new Float32Array(pixels);
  const plane = new Float32Array(pixels);
  const spare = new Float32Array(pixels);
  for (let i = 0; i < pixels; i++) alpha[i] = data[i * 4 + 3]!;
  blurPlane(alpha, spare, width, height, radii);
  for (let channel = 0; channel < 3; channel++) {
    for (let i = 0; i < pixels; i++) plane[i] = data[i * 4 + channel]! * data[i * 4 + 3]!;
    blurPlane(plane, spare, width, height, radii);
    for (let i = 0; i < pixels; i++) {
      const a = alpha[i]!;
      data[i * 4 + channel] = a > 0 ? plane[i]! / a : 0;
    }
  }
  for (let i = 0; i < pixels; i++) data[i * 4 + 3] = alpha[i]!;
  for (const buffer of [alpha, plane, spare]) releaseBuffer(buffer.buffer);
}

/**
 * Blurs only the alpha of RGBA pixels in place, with a Gaussian of standard deviation `sigma`
 * pixels; the colours are left as they are. For a silhouette whose colour is given afterwards
 * (a shadow), a quarter of the work of `blurRgba`.
 */
export function blurAlpha(data: Uint8ClampedArray, width: number, height: number, sigma: number): void {
  for (const _ of blurAlphaSteps(data, width, height, sigma));
}

/** `blurAlpha` in steps of a few lines' work each, for a drawing done a step at a time. */
export function* blurAlphaSteps(data: Uint8ClampedArray, width: number, height: number, sigma: number): Generator<void, void, void> {
  const radii = boxRadiiForSigma(sigma).filter((radius) => radius > 0);
  if (radii.length === 0 || width <= 0 || height <= 0) return;
  const pixels = width * height;
  const plane = new Float32Array(pixels);
  const spare = new Float32Array(pixels);
  try {
    for (let i = 0; i < pixels; i++) plane[i] = data[i * 4 + 3]!;
    yield* blurPlaneSteps(plane, spare, width, height, radii);
    for (let i = 0; i < pixels; i++) data[i * 4 + 3] = plane[i]!;
  } finally {
    releaseBuffer(plane.buffer);
    releaseBuffer(spare.buffer);
  }
}
