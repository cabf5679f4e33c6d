// Slide backgrounds: flat colour, linear gradient, a mesh of soft colour blobs and pictures,
// each with an optional dot or grid pattern and film grain. They are painted over the whole
// canvas in output pixels, before the reference frame is applied.

import { blurRgba } from "./blur";
import { luma, toRgba } from "./color";
import { releaseCanvas, type DrawContext, type LoadedImage, type Picture, type ScratchCanvas } from "./context";
import { envSlot, type RenderEnv } from "./env";
import { getImage, resolveImageUrl } from "./images";
import type { Background, ImageBackground, LinearBackground, MeshBackground } from "./types";

export const grainTileSize = 192;

/**
 * The grey noise of the grain tile as RGBA bytes, rows from the top-left: a 32-bit linear
 * congruential generator seeded with 7 steps before each pixel and gives its top 8 bits.
 */
export function grainPixels(): Uint8ClampedArray {
  const data = new Uint8ClampedArray(grainTileSize * grainTileSize * 4);
  let state = 7;
  for (let i = 0; i < data.length; i += 4) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    const level = state >>> 24;
    data[i] = data[i + 1] = data[i + 2] = level;
    data[i + 3] = 255;
  }
  return data;
}

// What an environment keeps of the backgrounds it painted: the last blurred picture (so that
// redraws of an editor at one size do not blur again) and the last few backgrounds painted
// whole. The grain tile is made once per environment, on first use.
const grainTile = envSlot(makeGrainTile);
const kept = envSlot(() => ({
  blurred: undefined as { picture: LoadedImage; key: string; blurred: BlurredPicture } | undefined,
  painted: [] as CachedBackground[],
}));

function makeGrainTile(env: RenderEnv): ScratchCanvas | null {
  const tile = env.createCanvas(grainTileSize, grainTileSize);
  const ctx = tile?.getContext("2d");
  if (tile && ctx) {
    const pixels = ctx.getImageData(0, 0, grainTileSize, grainTileSize);
    pixels.data.set(grainPixels());
    ctx.putImageData(pixels, 0, 0);
  }
  return tile;
}

/** The environment's grain tile, made on first use; nothing where no canvas can be made. */
export function grainTexture(env: RenderEnv): ScratchCanvas | null {
  return env.state(grainTile);
}

/** The colour that stands for a background in light/dark decisions. */
export function backgroundBaseColor(bg: Background | null | undefined): string {
  if (!bg) return "#111111";
  switch (bg.type) {
    case "solid":
      return bg.color || "#111111";
    case "linear":
      return bg.colors?.[0] || "#111111";
    case "mesh":
      return bg.base || "#111111";
    default:
      return (bg as ImageBackground).color || "#111111";
  }
}

/** Draws a picture centre-cropped so that it covers the rectangle (x, y, w, h). */
export function drawCover(
  ctx: DrawContext,
  picture: Picture,
  pictureWidth: number,
  pictureHeight: number,
  x: number,
  y: number,
  w: number,
  h: number,
): void {
  if (!(pictureWidth > 0 && pictureHeight > 0)) return;
  const k = Math.max(w / pictureWidth, h / pictureHeight);
  const sw = w / k;
  const sh = h / k;
  ctx.drawImage(picture, (pictureWidth - sw) / 2, (pictureHeight - sh) / 2, sw, sh, x, y, w, h);
}

// The drawing surface throws on a colour stop that it cannot read, so one bad colour in a stored
// record (a missing gradient colour, a colour name misspelt) would lose the whole slide. Such a
// stop is left out instead, as a fill with an unreadable colour is ignored.
function addStop(gradient: CanvasGradient, offset: number, color: string): void {
  try {
    gradient.addColorStop(offset, color);
  } catch {
    // Left out on purpose; the other stops still paint.
  }
}

function paintLinear(ctx: DrawContext, W: number, H: number, bg: LinearBackground): void {
  // An angle that is no number (a hand-edited record) would make the gradient constructor throw
  // and lose the whole slide; it counts as absent.
  const wanted = Number(bg.angle ?? 160);
  const angle = ((Number.isFinite(wanted) ? wanted : 160) * Math.PI) / 180;
  const sx = Math.sin(angle);
  const sy = -Math.cos(angle);
  const length = Math.abs(W * sx) + Math.abs(H * sy);
  const gradient = ctx.createLinearGradient(
    W / 2 - (sx * length) / 2,
    H / 2 - (sy * length) / 2,
    W / 2 + (sx * length) / 2,
    H / 2 + (sy * length) / 2,
  );
  const colors = bg.colors?.length ? bg.colors : ["#222", "#444"];
  colors.forEach((color, i) => addStop(gradient, colors.length > 1 ? i / (colors.length - 1) : 0, color));
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, W, H);
}

function paintMesh(ctx: DrawContext, W: number, H: number, bg: MeshBackground): void {
  ctx.fillStyle = bg.base || "#111";
  ctx.fillRect(0, 0, W, H);
  for (const blob of bg.blobs ?? []) {
    const radius = blob.r * Math.max(W, H) * 0.7;
    // A blob without a usable centre or radius would make the gradient constructor throw
    // and lose the whole slide; it is left out instead.
    if (!(radius > 0) || !Number.isFinite(blob.x) || !Number.isFinite(blob.y)) continue;
    const cx = blob.x * W;
    const cy = blob.y * H;
    const gradient = ctx.createRadialGradient(cx, cy, 0, cx, cy, radius);
    addStop(gradient, 0, toRgba(blob.c, blob.a ?? 1));
    addStop(gradient, 1, toRgba(blob.c, 0));
    ctx.fillStyle = gradient;
    if (typeof blob.c === "string" && blob.c.startsWith("#")) {
      // Beyond its radius a hex blob is fully transparent, so only its square needs filling.
      const left = Math.max(0, Math.floor(cx - radius));
      const top = Math.max(0, Math.floor(cy - radius));
      const right = Math.min(W, Math.ceil(cx + radius));
      const bottom = Math.min(H, Math.ceil(cy + radius));
      if (right > left && bottom > top) ctx.fillRect(left, top, right - left, bottom - top);
    } else {
      ctx.fillRect(0, 0, W, H);
    }
  }
}

interface BlurredPicture {
  canvas: ScratchCanvas;
  /** Output pixels per pixel of `canvas`. */
  scale: number;
}

// Blurs the covering picture with our own routine. A wide blur keeps no detail finer than a few
// pixels, so it is computed on a picture reduced by up to four and drawn back enlarged: the
// result stays within a level or two of the full-size blur at a fraction of its cost.
function blurredCover(env: RenderEnv, picture: LoadedImage, W: number, H: number, sigma: number, margin: number): BlurredPicture | null {
  const key = `${W}x${H}:${sigma}`;
  const cache = env.state(kept);
  if (cache.blurred && cache.blurred.picture === picture && cache.blurred.key === key) return cache.blurred.blurred;
  const scale = Math.max(1, Math.min(4, Math.floor(sigma / 4)));
  const width = Math.ceil((W + 2 * margin) / scale);
  const height = Math.ceil((H + 2 * margin) / scale);
  const canvas = env.createCanvas(width, height);
  const ctx = canvas?.getContext("2d");
  if (!canvas || !ctx) return null;
  drawCover(ctx, picture, picture.naturalWidth, picture.naturalHeight, 0, 0, (W + 2 * margin) / scale, (H + 2 * margin) / scale);
  const pixels = ctx.getImageData(0, 0, width, height);
  blurRgba(pixels.data, width, height, sigma / scale);
  ctx.putImageData(pixels, 0, 0);
  cache.blurred = { picture, key, blurred: { canvas, scale } };
  return cache.blurred.blurred;
}

function paintImage(ctx: DrawContext, env: RenderEnv, W: number, H: number, bg: ImageBackground): void {
  ctx.fillStyle = bg.color || "#222";
  ctx.fillRect(0, 0, W, H);
  const picture = getImage(env, bg.src);
  if (picture) {
    ctx.save();
    // A negative strength would pull the picture inside the canvas through a negative margin
    // while the filter rejects it; it is treated as no blur.
    const sigma = bg.blur && bg.blur > 0 ? (bg.blur * W) / 1000 : 0;
    const margin = 2 * sigma;
    if (sigma > 0 && !env.capabilities().filterBlur) {
      const blurred = blurredCover(env, picture, W, H, sigma, margin);
      if (blurred) {
        const { canvas, scale } = blurred;
        ctx.drawImage(canvas, -margin, -margin, canvas.width * scale, canvas.height * scale);
      } else drawCover(ctx, picture, picture.naturalWidth, picture.naturalHeight, -margin, -margin, W + 2 * margin, H + 2 * margin);
    } else {
      if (sigma > 0) ctx.filter = `blur(${sigma}px)`;
      drawCover(ctx, picture, picture.naturalWidth, picture.naturalHeight, -margin, -margin, W + 2 * margin, H + 2 * margin);
    }
    ctx.restore();
  }
  if (bg.overlay && bg.overlayOpacity) {
    ctx.fillStyle = toRgba(bg.overlay, bg.overlayOpacity);
    ctx.fillRect(0, 0, W, H);
  }
}

// The distance between a pattern's rows of dots, or its lines.
const patternStep = (W: number): number => W / 18;

function paintPattern(ctx: DrawContext, W: number, H: number, bg: Background): void {
  const light = luma(backgroundBaseColor(bg)) > 0.6;
  ctx.save();
  ctx.fillStyle = ctx.strokeStyle = light ? "rgba(0,0,0,.09)" : "rgba(255,255,255,.11)";
  const step = patternStep(W);
  if (bg.pattern === "dots") {
    const radius = W / 330;
    for (let row = 0; step / 2 + row * step < H; row++) {
      for (let column = 0; step / 2 + column * step < W; column++) {
        ctx.beginPath();
        ctx.arc(step / 2 + column * step, step / 2 + row * step, radius, 0, Math.PI * 2);
        ctx.fill();
      }
    }
  } else {
    // Positions are computed from their index so that the last line at W or H is not lost to
    // rounding of repeated additions.
    const slack = 1e-9 * Math.max(W, H);
    ctx.lineWidth = Math.max(1, W / 900);
    ctx.beginPath();
    for (let i = 0; i * step <= W + slack; i++) {
      ctx.moveTo(i * step, 0);
      ctx.lineTo(i * step, H);
    }
    for (let i = 0; i * step <= H + slack; i++) {
      ctx.moveTo(0, i * step);
      ctx.lineTo(W, i * step);
    }
    ctx.stroke();
  }
  ctx.restore();
}

function paintGrain(ctx: DrawContext, env: RenderEnv, W: number, H: number, grain: number): void {
  const tile = grainTexture(env);
  const pattern = tile ? ctx.createPattern(tile, "repeat") : null;
  if (!pattern) return;
  ctx.save();
  ctx.globalAlpha = Math.min(1, grain * 0.16);
  ctx.globalCompositeOperation = "overlay";
  ctx.fillStyle = pattern;
  ctx.fillRect(0, 0, W, H);
  ctx.restore();
}

/** Paints a background over the canvas rectangle (0, 0, W, H) in output pixels. */
export function paintBackground(ctx: DrawContext, env: RenderEnv, W: number, H: number, bg: Background | null | undefined): void {
  if (!bg || bg.type === "none") return;
  switch (bg.type) {
    case "solid":
      ctx.fillStyle = bg.color || "#111";
      ctx.fillRect(0, 0, W, H);
      break;
    case "linear":
      paintLinear(ctx, W, H, bg);
      break;
    case "mesh":
      paintMesh(ctx, W, H, bg);
      break;
    default:
      paintImage(ctx, env, W, H, bg as ImageBackground);
  }
  if (bg.pattern && bg.pattern !== "none") paintPattern(ctx, W, H, bg);
  // A negative strength would make the global alpha invalid, which the canvas ignores, laying
  // the grain at full strength; only positive strengths draw grain.
  if (bg.grain && bg.grain > 0) paintGrain(ctx, env, W, H, bg.grain);
}

// Previews redraw the same background many times a second; painting it once into a canvas of
// the same size and copying that is much cheaper than gradients and overlay-composited grain.
// Only canvases up to this many pixels are kept, and only the last few of them.
const cacheablePixels = 1_500_000;
const cacheEntries = 6;

interface CachedBackground {
  signature: string;
  src: unknown;
  picture: unknown;
  W: number;
  H: number;
  canvas: ScratchCanvas;
}

/**
 * Paints a background like `paintBackground`, copying it from a cache of recently painted
 * backgrounds when the same one was painted at the same size before. A picture background is
 * painted anew once its picture arrives.
 */
export function paintBackgroundCached(ctx: DrawContext, env: RenderEnv, W: number, H: number, bg: Background | null | undefined): void {
  if (!bg || bg.type === "none") return;
  if (W * H > cacheablePixels || !Number.isInteger(W) || !Number.isInteger(H) || W <= 0 || H <= 0) {
    paintBackground(ctx, env, W, H, bg);
    return;
  }
  const src = (bg as ImageBackground).src;
  const picture = bg.type === "solid" || bg.type === "linear" || bg.type === "mesh" ? undefined : getImage(env, src);
  // The engine's capabilities decide how a blur is drawn, so they are part of what was painted.
  const signature = JSON.stringify({ ...bg, src: undefined, engine: env.capabilities().filterBlur });
  const paintedBackgrounds = env.state(kept).painted;
  let entry = paintedBackgrounds.find(
    (item) => item.W === W && item.H === H && item.src === src && item.picture === picture && item.signature === signature,
  );
  if (!entry) {
    const canvas = env.createCanvas(W, H);
    const target = canvas?.getContext("2d");
    if (!canvas || !target) {
      paintBackground(ctx, env, W, H, bg);
      return;
    }
    paintBackground(target, env, W, H, bg);
    entry = { signature, src, picture, W, H, canvas };
    paintedBackgrounds.unshift(entry);
    // A background that drops out of the list lets go of its pixels at once.
    for (const dropped of paintedBackgrounds.splice(cacheEntries)) releaseCanvas(dropped.canvas);
  }
  ctx.drawImage(entry.canvas, 0, 0);
}

// The pixels of a band of a background painted in steps, at most: a grained mesh of blobs over a
// quarter of a million of them, painted on the CPU, took longer than a task of the page should.
const bandPixels = 100_000;

/**
 * Where the bands of a background painted in steps begin after the first, in whole rows. Over a
 * pattern they fall a quarter of the pattern's step away from its rows of dots and its lines,
 * so that no band cuts a dot or a line: anti-aliased, those come out a little otherwise when
 * clipped than when painted whole.
 */
export function bandTops(W: number, H: number, bg: Background): number[] {
  const tops: number[] = [];
  if (bg.pattern && bg.pattern !== "none") {
    const step = patternStep(W);
    const steps = Math.max(1, Math.floor(bandPixels / (W * step)));
    for (let k = 1; ; k++) {
      const top = Math.round((k * steps + 0.25) * step);
      if (top >= H) return tops;
      tops.push(top);
    }
  }
  const rows = Math.ceil(bandPixels / W);
  for (let top = rows; top < H; top += rows) tops.push(top);
  return tops;
}

/**
 * `paintBackgroundCached` in steps: a background too large to keep (an export's) is painted in
 * bands of whole rows (see `bandTops`), each clipped to its own, with a stop between them; the
 * pixels are those of one painting. Between the steps the context must be left alone.
 */
export function* backgroundSteps(
  ctx: DrawContext,
  env: RenderEnv,
  W: number,
  H: number,
  bg: Background | null | undefined,
): Generator<void, void, void> {
  const later = bg ? bandTops(W, H, bg) : [];
  if (W * H <= cacheablePixels || !Number.isInteger(W) || !Number.isInteger(H) || later.length === 0) {
    paintBackgroundCached(ctx, env, W, H, bg);
    return;
  }
  if (!bg || bg.type === "none") return;
  const tops = [0, ...later, H];
  for (let band = 0; band + 1 < tops.length; band++) {
    if (band > 0) yield;
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, tops[band]!, W, tops[band + 1]! - tops[band]!);
    ctx.clip();
    paintBackground(ctx, env, W, H, bg);
    ctx.restore();
  }
}

function cssUrl(url: string): string {
  return `"${url.replace(/["\\\n\r]/g, (c) => "%" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"))}"`;
}

/** The CSS background text that shows a background in the interface (no pattern, no grain). */
export function backgroundCss(env: RenderEnv, bg: Background | null | undefined): string {
  if (!bg) return "#111";
  switch (bg.type) {
    case "none":
      return "repeating-conic-gradient(#2b2b33 0% 25%, #1d1d23 0% 50%) 50% / 16px 16px";
    case "linear":
      return `linear-gradient(${bg.angle ?? 160}deg,${(bg.colors ?? []).join(",")})`;
    case "mesh": {
      const blobs = (bg.blobs ?? []).map(
        (blob) =>
          `radial-gradient(circle at ${Math.round(blob.x * 100)}% ${Math.round(blob.y * 100)}%,${toRgba(blob.c, blob.a ?? 1)} 0%,transparent ${Math.round(blob.r * 70)}%)`,
      );
      return [...blobs, bg.base || "#111"].join(",");
    }
    case "image": {
      const url = resolveImageUrl(env, bg.src);
      return url ? `center/cover url(${cssUrl(url)})` : bg.color || "#222";
    }
    default:
      return (bg as { color?: string }).color || "#111";
  }
}
