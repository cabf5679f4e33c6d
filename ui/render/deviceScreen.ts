// The picture on a device's screen: which picture a screen shows (the placeholder, a sample
// screen or the loaded upload), and where it lands in the screen by the layer's fit, zoom and pan.
import type { DrawContext, Picture, ScratchCanvas } from "./context";
import type { RenderEnv } from "./env";
import { getImage } from "./images";
import type { DeviceLayer } from "../document/scene/layers";
import { emptyScreen, sampleScreen } from "./screens/index";

export interface ScreenPicture {
  picture: Picture;
  width: number;
  height: number;
}

/**
 * The picture of the device's screen at the screen's aspect as seen on the slide: the
 * placeholder for an empty screen, a sample screen for a "ph:" reference, else the loaded
 * picture (nothing while it loads).
 */
export function screenSource(env: RenderEnv, layer: DeviceLayer, aspect: number): ScreenPicture | undefined {
  // A screen that is not a text (a hand-edited record) names no picture.
  const screen = typeof layer.screen === "string" ? layer.screen : "";
  const canvasPicture = (canvas: ScratchCanvas | null): ScreenPicture | undefined =>
    canvas ? { picture: canvas, width: canvas.width, height: canvas.height } : undefined;
  if (screen === "") return canvasPicture(emptyScreen(env, aspect));
  if (screen.startsWith("ph:")) return canvasPicture(sampleScreen(env, screen, aspect));
  const picture = getImage(env, screen);
  if (!picture || !(picture.naturalWidth > 0) || !(picture.naturalHeight > 0)) return undefined;
  return { picture, width: picture.naturalWidth, height: picture.naturalHeight };
}

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Where a picture of pw × ph lands in the screen rectangle by the layer's fit, zoom and pan. */
export function fittedRect(
  pw: number,
  ph: number,
  x: number,
  y: number,
  w: number,
  h: number,
  layer: Pick<DeviceLayer, "fit" | "zoom" | "panX" | "panY">,
): Rect {
  const k = layer.fit === "contain" ? Math.min(w / pw, h / ph) : Math.max(w / pw, h / ph);
  const s = k * Math.max(0.2, layer.zoom || 1);
  const dw = pw * s;
  const dh = ph * s;
  const overhang = (a: number, b: number): number => Math.max(0, (a - b) / 2);
  const panX = Number.isFinite(layer.panX) ? layer.panX! : 0;
  const panY = Number.isFinite(layer.panY) ? layer.panY! : 0;
  return {
    x: x + (w - dw) / 2 + panX * overhang(dw, w),
    y: y + (h - dh) / 2 + panY * overhang(dh, h),
    w: dw,
    h: dh,
  };
}

export function drawFitted(
  ctx: DrawContext,
  picture: Picture,
  pw: number,
  ph: number,
  x: number,
  y: number,
  w: number,
  h: number,
  layer: DeviceLayer,
): void {
  const r = fittedRect(pw, ph, x, y, w, h, layer);
  ctx.drawImage(picture, r.x, r.y, r.w, r.h);
}
