// Device frames: phones, tablets, a frameless screen, a laptop, a monitor and a browser window,
// drawn from a few proportions per model and three colours per finish, with the screen picture
// fitted inside (deviceScreen.ts). A turned or tilted device is drawn flat on an off-screen
// canvas first and then warped strip by strip (tilt.ts); the pictures are kept in
// deviceCanvases.ts.

import { roundRectPath } from "./color";
import type { DrawContext } from "./context";
import type { RenderEnv } from "./env";
import type { DeviceLayer } from "../document/scene/layers";
import type { Size } from "./types";
import { drawFitted, screenSource } from "./deviceScreen";
import { castShadow, drawCastingShadow, type ShadowPart } from "./castShadow";

/**
 * What of a device a drawing draws: as `ShadowPart`, or the device without its shadow in two
 * further steps, its body (with the silhouette that casts the shadow) and then its screen. A
 * device drawn as one picture (tilted) or a computer's frame draws all of it as the body.
 */
export type DevicePart = ShadowPart | "body" | "screen";
import { previewScratch, warpedDevice, warpSteps } from "./deviceCanvases";

export interface DeviceModel {
  /** Width / height upright. */
  aspect: number;
  /** Corner radius as a fraction of the upright width. */
  radius: number;
  /** Bezel as a fraction of the upright width. */
  bezel: number;
  cutout: "island" | "hole" | "tablet-hole" | "none";
  /** The model's name in English, the key of its translation where a picker shows it. */
  label: string;
}

export interface DeviceFinish {
  /** The finish's name in English, the key of its translation where a picker shows it. */
  label: string;
  /** The frame's horizontal gradient at 0, 0.5 and 1. */
  edge: readonly [string, string, string];
  bezel: string;
}

/** The device models in picker order. */
export const deviceModels: Readonly<Record<string, DeviceModel>> = {
  iphone: { aspect: 0.4616, radius: 0.158, bezel: 0.027, cutout: "island", label: "iPhone" },
  android: { aspect: 0.4555, radius: 0.1, bezel: 0.022, cutout: "hole", label: "Android" },
  ipad: { aspect: 0.75, radius: 0.062, bezel: 0.042, cutout: "none", label: "iPad" },
  tablet: { aspect: 0.625, radius: 0.05, bezel: 0.034, cutout: "tablet-hole", label: "Android Tablet" },
  frameless: { aspect: 0.4616, radius: 0.075, bezel: 0, cutout: "none", label: "Frameless" },
  laptop: { aspect: 1.75, radius: 0.02, bezel: 0.012, cutout: "none", label: "Laptop" },
  desktop: { aspect: 1.43, radius: 0.022, bezel: 0.014, cutout: "none", label: "Monitor" },
  browser: { aspect: 1.6, radius: 0.016, bezel: 0, cutout: "none", label: "Browser" },
};

/** The frame finishes in picker order. */
export const deviceFinishes: Readonly<Record<string, DeviceFinish>> = {
  black: { label: "Black", edge: ["#3b3b42", "#16161a", "#4a4a52"], bezel: "#050506" },
  silver: { label: "Silver", edge: ["#f2f2f5", "#bfc0c8", "#ffffff"], bezel: "#0a0a0c" },
  natural: { label: "Titanium", edge: ["#cdc6b8", "#8f897d", "#e3ddd0"], bezel: "#08080a" },
  blue: { label: "Blue", edge: ["#7f93b8", "#46557a", "#9db0d3"], bezel: "#07080c" },
  white: { label: "White", edge: ["#ffffff", "#d9dae0", "#ffffff"], bezel: "#111114" },
};

const has = (table: object, key: string | undefined): boolean => typeof key === "string" && Object.hasOwn(table, key);

/** Laptops, monitors and browser windows: they never lie in landscape. */
export function isComputerModel(model: string): boolean {
  return model === "laptop" || model === "desktop" || model === "browser";
}

export function isLandscape(layer: Pick<DeviceLayer, "model" | "land">): boolean {
  return !!layer.land && !isComputerModel(layer.model);
}

/** The upright height of a device of the given width. */
export function deviceHeight(model: string, width: number): number {
  return has(deviceModels, model) ? width / deviceModels[model]!.aspect : width;
}

/**
 * The device's box: its width, and its height upright or in landscape. A model outside the
 * table has no drawing; its box is square so that it can still be selected and removed.
 */
export function deviceSize(layer: Pick<DeviceLayer, "model" | "land" | "w">): Size {
  if (!has(deviceModels, layer.model)) return { w: layer.w, h: layer.w };
  const { aspect } = deviceModels[layer.model]!;
  return { w: layer.w, h: isLandscape(layer) ? layer.w * aspect : layer.w / aspect };
}

/** Gives the device a new picture that starts centred, covering, at zoom 1. */
export function setDeviceScreen(layer: DeviceLayer, screen: string): void {
  layer.screen = screen;
  delete layer.fit;
  delete layer.zoom;
  delete layer.panX;
  delete layer.panY;
}

function finishOf(layer: DeviceLayer): { key: string; finish: DeviceFinish } {
  const key = has(deviceFinishes, layer.finish) ? layer.finish! : isComputerModel(layer.model) ? "silver" : "black";
  return { key, finish: deviceFinishes[key]! };
}

/**
 * Draws a screen into (x, y, w, h) of the upright frame, clipped to `clip` when given or to
 * the rounded rectangle. In landscape the picture is drawn in the slide's axes, never turned.
 */
export function drawScreen(
  ctx: DrawContext,
  env: RenderEnv,
  layer: DeviceLayer,
  x: number,
  y: number,
  w: number,
  h: number,
  radius: number,
  clip?: (ctx: DrawContext) => void,
): void {
  ctx.save();
  if (clip) clip(ctx);
  else {
    roundRectPath(ctx, x, y, w, h, radius);
    ctx.clip();
  }
  ctx.fillStyle = "#0c0c10";
  ctx.fillRect(x, y, w, h);
  const land = isLandscape(layer);
  const source = w > 0 && h > 0 ? screenSource(env, layer, land ? h / w : w / h) : undefined;
  if (source) {
    if (land) {
      ctx.save();
      ctx.rotate(Math.PI / 2);
      drawFitted(ctx, source.picture, source.width, source.height, y, -(x + w), h, w, layer);
      ctx.restore();
    } else drawFitted(ctx, source.picture, source.width, source.height, x, y, w, h, layer);
  }
  const glare = ctx.createLinearGradient(x, y, x + w, y + 0.6 * h);
  glare.addColorStop(0, "rgba(255,255,255,.07)");
  glare.addColorStop(0.45, "rgba(255,255,255,0)");
  ctx.fillStyle = glare;
  ctx.fillRect(x, y, w, h);
  ctx.restore();
}

function edgeGradient(ctx: DrawContext, finish: DeviceFinish, left: number, W: number): CanvasGradient {
  const g = ctx.createLinearGradient(left, 0, left + W, 0);
  g.addColorStop(0, finish.edge[0]);
  g.addColorStop(0.5, finish.edge[1]);
  g.addColorStop(1, finish.edge[2]);
  return g;
}

function fillRound(ctx: DrawContext, x: number, y: number, w: number, h: number, r: number, style: string | CanvasGradient): void {
  roundRectPath(ctx, x, y, w, h, r);
  ctx.fillStyle = style;
  ctx.fill();
}

const casts = (layer: DeviceLayer, cast: boolean): boolean => cast && typeof layer.shadow === "number" && layer.shadow > 0;

// The black silhouettes of an upright frame W × H, all inside its box centred on the origin,
// with the shadow they cast (the frame then covers them). A frame drawn reduced blurs its shadow
// on a reduced canvas, within a level per channel of the exact one.
function shadowPass(
  ctx: DrawContext,
  env: RenderEnv,
  layer: DeviceLayer,
  W: number,
  H: number,
  blur: number,
  offset: number,
  shapes: (c: DrawContext) => void,
  part: ShadowPart,
): void {
  const shadow = { color: `rgba(0,0,0,${0.5 * layer.shadow!})`, blur, offsetY: offset };
  castShadow(ctx, env, { x: -W / 2, y: -H / 2, w: W, h: H, draw: shapes }, shadow, previewScratch(ctx, env), part);
}

/**
 * Draws the upright frame of a phone, tablet or frameless screen, W × H, centred on the origin;
 * with `part`, only its shadow, only the frame, or the frame's body or screen (see `DevicePart`).
 */
export function drawDeviceFrame(
  ctx: DrawContext,
  env: RenderEnv,
  layer: DeviceLayer,
  W: number,
  H: number,
  cast: boolean,
  part: DevicePart = "both",
): void {
  if (isComputerModel(layer.model)) {
    if (part !== "screen") drawComputerFrame(ctx, env, layer, W, H, cast, part === "body" ? "caster" : part);
    return;
  }
  const model = deviceModels[layer.model];
  if (!model) return;
  const { finish } = finishOf(layer);
  const left = -W / 2;
  const top = -H / 2;
  const R = model.radius * W;
  const B = model.bezel * W;
  if (casts(layer, cast) && part !== "screen") {
    const silhouette = (c: DrawContext) => fillRound(c, left, top, W, H, R, "#000");
    shadowPass(ctx, env, layer, W, H, 0.1 * W, 0.05 * W, silhouette, part === "body" ? "caster" : part);
  }
  if (part === "shadow") return;
  if (layer.model !== "frameless" && part !== "screen") {
    if (layer.model === "iphone" || layer.model === "android") {
      const buttons: ReadonlyArray<readonly [number, number, number]> = [
        [left - 0.007 * W, 0.16, 0.035],
        [left - 0.007 * W, 0.22, 0.065],
        [left - 0.007 * W, 0.3, 0.065],
        [left + W - 0.003 * W, 0.25, 0.1],
      ];
      for (const [x, offset, length] of buttons) fillRound(ctx, x, top + offset * H, 0.01 * W, length * H, 0.004 * W, finish.edge[1]);
    }
    fillRound(ctx, left, top, W, H, R, edgeGradient(ctx, finish, left, W));
    roundRectPath(ctx, left + 0.003 * W, top + 0.003 * W, W - 0.006 * W, H - 0.006 * W, R);
    ctx.strokeStyle = "rgba(255,255,255,.22)";
    ctx.lineWidth = 0.004 * W;
    ctx.stroke();
    fillRound(ctx, left + 0.01 * W, top + 0.01 * W, W - 0.02 * W, H - 0.02 * W, R - 0.01 * W, finish.bezel);
  }
  if (part === "body") return;
  const screenTop = top + B;
  drawScreen(ctx, env, layer, left + B, screenTop, W - 2 * B, H - 2 * B, Math.max(2, R - B));
  ctx.fillStyle = "#000";
  switch (model.cutout) {
    case "island":
      fillRound(ctx, -0.15 * W, screenTop + 0.025 * W, 0.3 * W, 0.085 * W, 0.043 * W, "#000");
      break;
    case "hole":
      ctx.beginPath();
      ctx.arc(0, screenTop + 0.04 * W, 0.018 * W, 0, Math.PI * 2);
      ctx.fill();
      break;
    case "tablet-hole":
      ctx.beginPath();
      ctx.arc(0, top + B / 2, 0.007 * W, 0, Math.PI * 2);
      ctx.fill();
      break;
    default:
      break;
  }
}

/** Draws the upright frame of a laptop, monitor or browser window, W × H, centred on the origin (`part` as for phones). */
export function drawComputerFrame(
  ctx: DrawContext,
  env: RenderEnv,
  layer: DeviceLayer,
  W: number,
  H: number,
  cast: boolean,
  part: ShadowPart = "both",
): void {
  const model = deviceModels[layer.model];
  if (!model) return;
  const { key, finish } = finishOf(layer);
  const left = -W / 2;
  const top = -H / 2;
  const B = model.bezel * W;
  const shadow = casts(layer, cast);
  // Casts the silhouettes' shadow; true when only the shadow is drawn.
  const pass = (shapes: (c: DrawContext) => void): boolean => {
    if (shadow) shadowPass(ctx, env, layer, W, H, 0.06 * W, 0.03 * W, shapes, part);
    return part === "shadow";
  };
  if (layer.model === "browser") {
    const E = 0.016 * W;
    const T = 0.052 * W;
    const dark = key === "black" || key === "blue";
    if (pass((c) => fillRound(c, left, top, W, H, E, "#000"))) return;
    fillRound(ctx, left, top, W, H, E, dark ? "#1f1f26" : "#f0f0f4");
    ["#ff5f57", "#febc2e", "#28c840"].forEach((colour, i) => {
      ctx.beginPath();
      ctx.arc(left + 0.026 * W + i * 0.021 * W, top + T / 2, 0.0062 * W, 0, Math.PI * 2);
      ctx.fillStyle = colour;
      ctx.fill();
    });
    fillRound(ctx, -0.24 * W, top + 0.22 * T, 0.48 * W, 0.56 * T, 0.28 * T, dark ? "#30303a" : "#e0e0e7");
    drawScreen(ctx, env, layer, left, top + T, W, H - T, 0, (c) => {
      roundRectPath(c, left, top, W, H, E);
      c.clip();
      c.beginPath();
      c.rect(left, top + T, W, H - T);
      c.clip();
    });
    roundRectPath(ctx, left, top, W, H, E);
    ctx.strokeStyle = dark ? "rgba(255,255,255,.14)" : "rgba(0,0,0,.1)";
    ctx.lineWidth = Math.max(0.5, 0.0016 * W);
    ctx.stroke();
    return;
  }
  if (layer.model === "laptop") {
    const LW = 0.84 * W;
    const LH = 0.93 * H;
    const LX = -LW / 2;
    const K = 0.02 * W;
    const BY = top + LH;
    const BH = H - LH;
    const only = pass((c) => {
      fillRound(c, LX, top, LW, LH, K, "#000");
      fillRound(c, left, BY, W, BH, 0.45 * BH, "#000");
    });
    if (only) return;
    fillRound(ctx, LX, top, LW, LH, K, edgeGradient(ctx, finish, left, W));
    fillRound(ctx, LX + 0.003 * W, top + 0.003 * W, LW - 0.006 * W, LH - 0.003 * W, K - 0.003 * W, finish.bezel);
    drawScreen(ctx, env, layer, LX + B, top + B, LW - 2 * B, LH - 2 * B, 0.008 * W);
    fillRound(ctx, -0.034 * W, top + B - 1, 0.068 * W, 0.011 * W, 0.004 * W, "#000");
    fillRound(ctx, left, BY, W, BH, 0.45 * BH, edgeGradient(ctx, finish, left, W));
    ctx.fillStyle = "rgba(255,255,255,.45)";
    ctx.fillRect(left + 0.01 * W, BY, 0.98 * W, Math.max(0.5, 0.08 * BH));
    fillRound(ctx, -0.075 * W, BY, 0.15 * W, 0.34 * BH, 0.17 * BH, "rgba(0,0,0,.22)");
    return;
  }
  // The monitor on its stand.
  const P = 0.576 * W;
  const FH = 0.014 * W;
  const PR = 0.022 * W;
  const only = pass((c) => {
    fillRound(c, left, top, W, P, PR, "#000");
    fillRound(c, -0.17 * W, top + H - FH, 0.34 * W, FH, FH / 2, "#000");
  });
  if (only) return;
  ctx.fillStyle = edgeGradient(ctx, finish, left, W);
  ctx.fillRect(-0.075 * W, top + P - 2, 0.15 * W, H - P - FH + 4);
  ctx.fillStyle = "rgba(0,0,0,.16)";
  ctx.fillRect(-0.075 * W, top + P - 2, 0.15 * W, 0.03 * W);
  fillRound(ctx, -0.17 * W, top + H - FH, 0.34 * W, FH, FH / 2, edgeGradient(ctx, finish, left, W));
  fillRound(ctx, left, top, W, P, PR, edgeGradient(ctx, finish, left, W));
  fillRound(ctx, left + 0.003 * W, top + 0.003 * W, W - 0.006 * W, P - 0.006 * W, PR - 0.003 * W, finish.bezel);
  drawScreen(ctx, env, layer, left + B, top + B, W - 2 * B, P - 2 * B, 0.01 * W);
}

const degrees = (value: number | undefined): number => (Number.isFinite(value) ? value! : 0);

/** The drawing scale of a tilted device: output pixels per reference unit, kept within 0.4..2.5. */
export function tiltScale(ctx: DrawContext): number {
  const m = ctx.getTransform();
  const g = Math.hypot(m.a, m.b);
  return Math.min(2.5, Math.max(0.4, Number.isFinite(g) ? g : 1));
}

/**
 * The aspect of the device's screen as seen on the slide, from the same proportions that the
 * frame drawings use; it names the screen picture without drawing the frame.
 */
export function screenAspect(layer: DeviceLayer): number {
  const model = deviceModels[layer.model];
  if (!model) return 1;
  const { w: Wb, h: Hb } = deviceSize(layer);
  const land = isLandscape(layer);
  const W = land ? Hb : Wb;
  const H = land ? Wb : Hb;
  const B = model.bezel * W;
  switch (layer.model) {
    case "browser":
      return W / (H - 0.052 * W);
    case "laptop":
      return (0.84 * W - 2 * B) / (0.93 * H - 2 * B);
    case "desktop":
      return (W - 2 * B) / (0.576 * W - 2 * B);
    default:
      return land ? (H - 2 * B) / (W - 2 * B) : (W - 2 * B) / (H - 2 * B);
  }
}

// What a device layer is drawn from: its box, and its flat frame drawn with or without its shadow.
function deviceFrame(
  env: RenderEnv,
  layer: DeviceLayer,
): { Wb: number; Hb: number; frame: (c: DrawContext, cast: boolean, part?: DevicePart) => void } {
  const { w: Wb, h: Hb } = deviceSize(layer);
  const land = isLandscape(layer);
  const frame = (c: DrawContext, cast: boolean, part: DevicePart = "both"): void => {
    if (land) {
      c.rotate(-Math.PI / 2);
      drawDeviceFrame(c, env, layer, Hb, Wb, cast, part);
    } else drawDeviceFrame(c, env, layer, Wb, Hb, cast, part);
  };
  return { Wb, Hb, frame };
}

const tilted = (layer: DeviceLayer): boolean => degrees(layer.tiltX) !== 0 || degrees(layer.tiltY) !== 0;

/**
 * The costly parts of drawing a device layer in the current coordinate system, done ahead in
 * steps and kept, so that `drawDevice` finds them made: the screen's picture (a sample screen is
 * drawn once), then a tilted device's warp (a step each for its flat picture, turn and tilt),
 * with a stop after each; with `passMs`, the warp's own steps are of about that many
 * milliseconds each too. The drawing scale is read at once; between the steps the context may
 * be the caller's again.
 */
export function prepareDevice(ctx: DrawContext, env: RenderEnv, layer: DeviceLayer, passMs?: number): Iterable<void> {
  if (!has(deviceModels, layer.model) || !(layer.w > 0)) return [];
  const g = tiltScale(ctx);
  return (function* () {
    screenSource(env, layer, screenAspect(layer));
    yield;
    if (!tilted(layer)) return;
    const { Wb, Hb, frame } = deviceFrame(env, layer);
    const source = screenSource(env, layer, screenAspect(layer))?.picture;
    yield* warpSteps(env, layer, g, { w: Wb, h: Hb }, source, (c) => frame(c, false), passMs);
    yield;
  })();
}

/**
 * Draws a device layer centred on the origin, in its landscape turn and perspective tilt; with
 * `part`, only the shadow it casts, only the device, or the device's body or screen (the steps of
 * one drawing, see `DevicePart`).
 */
export function drawDevice(ctx: DrawContext, env: RenderEnv, layer: DeviceLayer, part: DevicePart = "both"): void {
  if (!has(deviceModels, layer.model) || !(layer.w > 0)) return;
  const { Wb, Hb, frame } = deviceFrame(env, layer);
  if (!tilted(layer)) {
    ctx.save();
    frame(ctx, true, part);
    ctx.restore();
    return;
  }
  // The warped picture is drawn whole, as the body.
  if (part === "screen") return;
  if (part === "body") part = "caster";
  const g = tiltScale(ctx);
  const source = screenSource(env, layer, screenAspect(layer))?.picture;
  const warped = warpedDevice(env, layer, g, { w: Wb, h: Hb }, source, (c) => frame(c, false));
  if (!warped) return;
  const { canvas, px, py } = warped;
  const place = [-px / g, -py / g, canvas.width / g, canvas.height / g] as const;
  if (typeof layer.shadow === "number" && layer.shadow > 0) {
    const m = Math.min(Wb, Hb);
    const shadow = { color: `rgba(0,0,0,${0.5 * layer.shadow})`, blur: 0.1 * m, offsetY: 0.05 * m };
    drawCastingShadow(ctx, env, canvas, ...place, shadow, previewScratch(ctx, env), part);
  } else if (part !== "shadow") ctx.drawImage(canvas, ...place);
}
