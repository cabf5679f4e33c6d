import { translate } from "../foundation/i18n";
import { platformCanvas, type CanvasFactory, type DrawContext, type ScratchCanvas } from "../render/context";
import { encodePngRgb, engineBlob, type ExportCanvas } from "../render/png";
import { glyphOf } from "./glyphs";
import { decodePicture, type IconPicture } from "./pictures";
import type { IconSettings } from "./settings";

// The one drawing of an icon record, used by the editor's stage and phone, the template strip,
// the library's cards, the store listing preview and every exported icon file. All lengths are
// pixels of a square surface of side s.

/** A surface the icon is drawn on: an on-page canvas, an off-screen one, or a test fake. */
export type IconSurface = Pick<ScratchCanvas, "width" | "height" | "getContext">;

/** A number field as drawing uses it: what the record holds when it is a finite number, else 0. */
function numberOf(value: unknown): number {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

/**
 * Starts a new path: the square of side s with corners of `radius` percent of the side (limited
 * to half the side), each a quadratic curve whose control point is the square's own corner.
 */
export function roundedSquarePath(ctx: DrawContext, s: number, radius: number): void {
  const r = Math.min(Math.max((s * numberOf(radius)) / 100, 0), s / 2);
  ctx.beginPath();
  ctx.moveTo(r, 0);
  ctx.lineTo(s - r, 0);
  ctx.quadraticCurveTo(s, 0, s, r);
  ctx.lineTo(s, s - r);
  ctx.quadraticCurveTo(s, s, s - r, s);
  ctx.lineTo(r, s);
  ctx.quadraticCurveTo(0, s, 0, s - r);
  ctx.lineTo(0, r);
  ctx.quadraticCurveTo(0, 0, r, 0);
  ctx.closePath();
}

function canvasMissing(): Error {
  return new Error(translate("Canvas is not available on this device."));
}

function paintBackground(ctx: DrawContext, settings: IconSettings, s: number): void {
  if (settings.background === "transparent") return;
  if (settings.background === "gradient") {
    const a = (numberOf(settings.gradientAngle) * Math.PI) / 180;
    const dx = (Math.sin(a) * s) / 2;
    const dy = (-Math.cos(a) * s) / 2;
    const gradient = ctx.createLinearGradient(s / 2 - dx, s / 2 - dy, s / 2 + dx, s / 2 + dy);
    gradient.addColorStop(0, String(settings.backgroundColor));
    gradient.addColorStop(1, String(settings.gradientColor));
    ctx.fillStyle = gradient;
  } else {
    ctx.fillStyle = String(settings.backgroundColor);
  }
  ctx.fillRect(0, 0, s, s);
  const gloss = numberOf(settings.gloss);
  if (gloss === 0) return;
  const highlight = ctx.createRadialGradient(0.3 * s, 0, 0, 0.3 * s, 0, 0.95 * s);
  highlight.addColorStop(0, `rgba(255,255,255,${(gloss / 100) * 0.5})`);
  highlight.addColorStop(1, "rgba(255,255,255,0)");
  ctx.fillStyle = highlight;
  ctx.fillRect(0, 0, s, s);
}

function paintForeground(ctx: DrawContext, settings: IconSettings, s: number, picture: IconPicture | undefined): void {
  const h = s * (1 - (2 * numberOf(settings.padding)) / 100) * (numberOf(settings.scale) / 100);
  const shadow = numberOf(settings.shadow);
  ctx.translate(s / 2, s / 2);
  ctx.rotate((numberOf(settings.rotation) * Math.PI) / 180);
  // Shadows are laid out in surface pixels, whatever the transform: it always falls straight down.
  ctx.shadowColor = `rgba(0, 0, 0, ${shadow / 100})`;
  ctx.shadowBlur = (s * shadow) / 500;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = (s * shadow) / 1000;
  const glyph = settings.source === "clipart" ? glyphOf(settings.clipart) : undefined;
  if (picture) {
    // A picture that reports no size is drawn as a square filling the box.
    const longest = Math.max(picture.naturalWidth, picture.naturalHeight);
    const [w, hh] = longest > 0 ? [(picture.naturalWidth * h) / longest, (picture.naturalHeight * h) / longest] : [h, h];
    ctx.drawImage(picture, -w / 2, -hh / 2, w, hh);
  } else if (glyph) {
    ctx.scale(h / 24, h / 24);
    ctx.translate(-12, -12);
    ctx.fillStyle = String(settings.color);
    (ctx as CanvasRenderingContext2D).fill(new Path2D(glyph.d), "evenodd");
  } else if (settings.source === "text" || settings.source === "clipart") {
    const text = String(settings.source === "text" ? settings.text : settings.clipart);
    ctx.fillStyle = String(settings.color);
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.font = `700 ${0.8 * h}px system-ui, sans-serif`;
    (ctx as CanvasRenderingContext2D).fillText(text, 0, 0, h);
  }
}

/**
 * Draws the record on the surface, made s × s. Completes when drawn; fails with a translated
 * message when the surface has no 2D context or the picture cannot be decoded, in which case
 * nothing has been drawn.
 */
export async function renderIcon(surface: IconSurface, settings: IconSettings, s: number): Promise<void> {
  surface.width = s;
  surface.height = s;
  const ctx = surface.getContext("2d");
  if (!ctx) throw canvasMissing();
  let picture: IconPicture | undefined;
  if ((settings.source === "image" || settings.source === "svg") && typeof settings.image === "string" && settings.image !== "") {
    try {
      picture = await decodePicture(settings.image);
    } catch {
      throw new Error(translate("Could not open the image."));
    }
  }
  ctx.save();
  try {
    roundedSquarePath(ctx, s, settings.radius);
    ctx.clip();
    paintBackground(ctx, settings, s);
    if (settings.source !== "none") paintForeground(ctx, settings, s, picture);
  } finally {
    ctx.restore();
  }
}

function pngFailed(s: number): Error {
  return new Error(translate("Failed to create the {size} × {size} px PNG.", { size: s }));
}

/**
 * The icon as a PNG file of side s. Unflattened it keeps its corners and transparency (the
 * engine's PNG, with alpha). Flattened it is square (radius 0), drawn over white and written by
 * our RGB encoder, since the engine writes an alpha channel even for a surface without one.
 * Its surfaces come from `createCanvas`, the platform's by default.
 */
export async function renderIconPng(
  settings: IconSettings,
  s: number,
  flatten = false,
  createCanvas: CanvasFactory = platformCanvas,
): Promise<Blob> {
  const surface = createCanvas(s, s);
  if (!surface) throw canvasMissing();
  await renderIcon(surface, flatten ? { ...settings, radius: 0 } : settings, s);
  if (!flatten) {
    const blob = await engineBlob(surface as unknown as ExportCanvas, "image/png");
    if (!blob || blob.size === 0) throw pngFailed(s);
    return blob;
  }
  const flat = createCanvas(s, s) as unknown as HTMLCanvasElement | OffscreenCanvas | null;
  const ctx = flat?.getContext("2d", { alpha: false }) as CanvasRenderingContext2D | null | undefined;
  if (!flat || !ctx) throw canvasMissing();
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, s, s);
  ctx.drawImage(surface as unknown as CanvasImageSource, 0, 0);
  try {
    return await encodePngRgb(flat);
  } catch {
    // A surface whose pixels cannot be read (a picture that taints it) gives no file.
    throw pngFailed(s);
  }
}
