// The off-screen pictures kept for drawing devices: the warped pictures of tilted devices (with
// their flat and turned steps) and the reduced canvas on which previews blur wide shadows.

import { ByteBoundedCache } from "./byteBoundedCache";
import { releaseCanvas, type DrawContext, type ScratchCanvas } from "./context";
import { envSlot, type RenderEnv } from "./env";
import { paintPasses, runToEnd } from "./paintPasses";
import { tiltWarp, tiltWarpSteps, type WarpResult } from "./tilt";
import type { DeviceLayer } from "../document/scene/layers";
import type { Size } from "./types";

const degrees = (value: number | undefined): number => (Number.isFinite(value) ? value! : 0);

// What an environment keeps for its devices: the reduced canvas on which wide shadows are
// blurred, the warped pictures, and the canvas of the turned step with what it holds.
const kept = envSlot(() => ({
  shadowCanvas: undefined as ScratchCanvas | null | undefined,
  warps: new ByteBoundedCache<WarpEntry>(48 * 1024 * 1024, (entry) => releaseCanvas(entry.canvas)),
  intermediateCanvas: undefined as ScratchCanvas | null | undefined,
  // What the intermediate canvas holds: the turn of which flat picture, by how much.
  intermediateHolds: undefined as { flat: ScratchCanvas; tiltY: number; turned: WarpResult } | undefined,
}));

// The reduced canvas for a drawing that is reduced (the editor's preview and thumbnails, drawn
// again on every edit); nothing at full size or above (an export, drawn once), whose shadows
// are the renderer's own.
export function previewScratch(ctx: DrawContext, env: RenderEnv): ScratchCanvas | undefined {
  const m = ctx.getTransform();
  if (!(Math.hypot(m.a, m.b) < 1)) return undefined;
  const canvases = env.state(kept);
  canvases.shadowCanvas ??= env.createCanvas(1, 1);
  return canvases.shadowCanvas ?? undefined;
}

// Warped pictures of tilted devices, kept so that a redraw whose device did not change (the
// common case while other layers are edited) costs one drawImage instead of two warps. An
// entry is found by the fields that shape the picture, the drawing scale and the identity of
// the screen picture (which changes when an upload arrives or a sample screen is redrawn),
// and the entries are bounded by their pixels, least recently used first.
export interface WarpEntry {
  source: unknown;
  canvas: ScratchCanvas;
  px: number;
  py: number;
}

function warpKey(layer: DeviceLayer, g: number, tilted: boolean): string {
  const { model, finish, screen, w, land, tiltX, tiltY, fit, zoom, panX, panY } = layer;
  const tilt = tilted ? [tiltX, tiltY] : ["flat"];
  return JSON.stringify([model, finish, screen, w, land, fit, zoom, panX, panY, g, ...tilt]);
}

// The kept picture for the key when it was made from this screen picture, made the newest. One
// made from another screen picture is never shown again (that picture was replaced), so its
// pixels go at once rather than when the collector finds the canvas.
function keptWarp(env: RenderEnv, key: string, source: unknown): WarpEntry | undefined {
  const warps = env.state(kept).warps;
  const found = warps.peek(key);
  if (!found) return undefined;
  if (found.source === source) return warps.get(key);
  warps.delete(key);
  releaseCanvas(found.canvas);
  return undefined;
}

function rememberWarp(env: RenderEnv, key: string, entry: WarpEntry): void {
  env.state(kept).warps.set(key, entry, entry.canvas.width * entry.canvas.height * 4);
}

/** Forgets every kept device picture and canvas (benchmarks measure the full cost this way). */
export function clearWarpCache(env: RenderEnv): void {
  const canvases = env.state(kept);
  canvases.warps.clear();
  canvases.intermediateCanvas = undefined;
  canvases.intermediateHolds = undefined;
  canvases.shadowCanvas = undefined;
}

// The flat picture is kept too, so that while only the tilt changes (a slider being dragged)
// the frame and its screen are not drawn again for every step. With a budget, the frame is drawn
// in passes of about that many milliseconds (see paintPasses.ts), with a stop between them.
function* flatDeviceSteps(
  env: RenderEnv,
  layer: DeviceLayer,
  g: number,
  size: Size,
  source: unknown,
  frame: (c: DrawContext) => void,
  budgetMs: number,
): Generator<void, ScratchCanvas | undefined, void> {
  const key = warpKey(layer, g, false);
  const found = keptWarp(env, key, source);
  if (found) return found.canvas;
  const { w: Wb, h: Hb } = size;
  const flat = env.createCanvas(Math.ceil(Wb * g) + 4, Math.ceil(Hb * g) + 4);
  const flatCtx = flat?.getContext("2d");
  if (!flat || !flatCtx) return undefined;
  // The landscape turn happens inside the flat picture, so that the warp's axes are the slide's.
  const draw = (c: DrawContext) => {
    c.save();
    c.translate(flat.width / 2, flat.height / 2);
    c.scale(g, g);
    frame(c);
    c.restore();
  };
  if (budgetMs === Infinity) draw(flatCtx);
  else yield* paintPasses(flatCtx, budgetMs, draw);
  rememberWarp(env, key, { source, canvas: flat, px: flat.width / 2, py: flat.height / 2 });
  return flat;
}

function flatDevice(
  env: RenderEnv,
  layer: DeviceLayer,
  g: number,
  size: Size,
  source: unknown,
  frame: (c: DrawContext) => void,
): ScratchCanvas | undefined {
  return runToEnd(flatDeviceSteps(env, layer, g, size, source, frame, Infinity));
}

const unpack = ({ canvas, px, py }: WarpResult) => [canvas, px, py] as const;

// The turned picture is only a step on the way when a tilt follows, so one canvas serves it.
// It is kept until another turn needs the canvas, so that while only the tilt changes (its
// slider being dragged) each redraw warps once instead of twice.
function turnedDevice(env: RenderEnv, flat: ScratchCanvas, tiltY: number): WarpResult {
  const canvases = env.state(kept);
  const holds = canvases.intermediateHolds;
  if (holds?.flat === flat && holds.tiltY === tiltY) return holds.turned;
  canvases.intermediateCanvas ??= env.createCanvas(1, 1);
  const turned = tiltWarp(env, flat, flat.width / 2, flat.height / 2, tiltY, "y", canvases.intermediateCanvas ?? undefined);
  canvases.intermediateHolds = { flat, tiltY, turned };
  return turned;
}

/**
 * The warped picture of a tilted device at drawing scale g, kept or made: the flat device of box
 * `size` drawn by `frame` and warped by its turn, then its tilt. `source` is the screen picture
 * it shows, so that a new picture makes a new warp. Nothing where no canvas can be made.
 */
export function warpedDevice(
  env: RenderEnv,
  layer: DeviceLayer,
  g: number,
  size: Size,
  source: unknown,
  frame: (c: DrawContext) => void,
): WarpEntry | undefined {
  return runToEnd(warpSteps(env, layer, g, size, source, frame));
}

/**
 * `warpedDevice` in steps, with a stop after the flat picture and after the turn: each step
 * keeps what it made, so that the warp is found whole when the device is drawn. A drawing
 * between the steps may take the kept pictures' places; a later step then makes them again.
 * With `budgetMs`, the flat picture is drawn, and each warp made, in steps of about that many
 * milliseconds too.
 */
export function* warpSteps(
  env: RenderEnv,
  layer: DeviceLayer,
  g: number,
  size: Size,
  source: unknown,
  frame: (c: DrawContext) => void,
  budgetMs = Infinity,
): Generator<void, WarpEntry | undefined, void> {
  const key = warpKey(layer, g, true);
  const found = keptWarp(env, key, source);
  if (found) return found;
  // Each step takes the kept pictures afresh: they are found again unless a drawing between
  // the steps took their places. A warp in steps whose flat picture was let go meanwhile starts
  // again, and the last time without stops.
  const tiltX = degrees(layer.tiltX);
  const tiltY = degrees(layer.tiltY);
  for (let attempt = 0; ; attempt++) {
    const budget = attempt < 2 ? budgetMs : Infinity;
    const flat = () => flatDeviceSteps(env, layer, g, size, source, frame, budget);
    if (!(yield* flat())) return undefined;
    yield;
    let picture = yield* flat();
    if (!picture) return undefined;
    let warped: WarpResult | null = { canvas: picture, px: picture.width / 2, py: picture.height / 2 };
    if (tiltY !== 0 && tiltX !== 0 && budget === Infinity) {
      turnedDevice(env, picture, tiltY);
      yield;
      picture = flatDevice(env, layer, g, size, source, frame);
      if (!picture) return undefined;
      warped = tiltWarp(env, ...unpack(turnedDevice(env, picture, tiltY)), tiltX, "x");
    } else if (tiltY !== 0 && tiltX !== 0) {
      // In steps, the turn is made on a canvas of its own, which no drawing between the steps
      // can take, and let go once the tilt is made of it.
      const turned = yield* tiltWarpSteps(env, ...unpack(warped), tiltY, "y", undefined, budget);
      if (!turned) continue;
      yield;
      warped = yield* tiltWarpSteps(env, ...unpack(turned), tiltX, "x", undefined, budget);
      releaseCanvas(turned.canvas);
    } else if (tiltY !== 0) warped = yield* tiltWarpSteps(env, ...unpack(warped), tiltY, "y", undefined, budget);
    else if (tiltX !== 0) warped = yield* tiltWarpSteps(env, ...unpack(warped), tiltX, "x", undefined, budget);
    if (!warped) continue;
    const entry = { source, ...warped };
    rememberWarp(env, key, entry);
    return entry;
  }
}
