// Small colour and path helpers shared by the renderer, the generator and the editors. Colours
// are CSS colour texts; the functions that compute with a colour read it as hex.

import type { DrawContext } from "./context";

const HEX6 = /^#[0-9a-f]{6}$/i;
const HEX3 = /^#[0-9a-f]{3}$/i;

function hex2(value: number): string {
  return value.toString(16).padStart(2, "0");
}

function clampChannel(value: number): number {
  return Math.min(255, Math.max(0, Math.round(value)));
}

const HEX3_LOOSE = /^#?([0-9a-f])([0-9a-f])([0-9a-f])$/i;
const HEX6_PREFIX = /^#?([0-9a-f]{6})/i;

/**
 * The three 8-bit channels of a hex colour ("#rgb" or "#rrggbb", the "#" optional). Longer hex
 * such as "#rrggbbaa" gives its first six digits, so that a colour with its own alpha keeps its
 * hue. Any other text is read through `normalizeHex`, so that an rgb() text gives its channels
 * and garbage gives mid grey instead of NaN channels that the drawing surface would reject.
 */
export function hexChannels(color: string): [number, number, number] {
  const short = typeof color === "string" ? HEX3_LOOSE.exec(color) : null;
  const long = typeof color === "string" ? HEX6_PREFIX.exec(color) : null;
  const digits = short
    ? short[1]! + short[1]! + short[2]! + short[2]! + short[3]! + short[3]!
    : (long?.[1] ?? normalizeHex(color).slice(1, 7));
  const value = parseInt(digits, 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

/**
 * A six-digit hex colour for any colour text: six-digit hex as it is (letter case kept),
 * three-digit hex doubled, the first rgb()/rgba() text with three whole numbers converted to
 * lower-case hex, and "#888888" for anything else.
 */
export function normalizeHex(color: string): string {
  if (typeof color !== "string") return "#888888";
  if (HEX6.test(color)) return color;
  if (HEX3.test(color)) return "#" + color[1]! + color[1]! + color[2]! + color[2]! + color[3]! + color[3]!;
  const lower = color.toLowerCase();
  const starts = [lower.indexOf("rgb("), lower.indexOf("rgba(")].filter((index) => index >= 0);
  if (starts.length === 0) return "#888888";
  const match = /^rgba?\(\s*(\d+)(?:\s*,\s*|\s+)(\d+)(?:\s*,\s*|\s+)(\d+)(?![\d.])/.exec(lower.slice(Math.min(...starts)));
  if (!match) return "#888888";
  return "#" + [match[1], match[2], match[3]].map((part) => hex2(clampChannel(Number(part)))).join("");
}

/**
 * Moves a hex colour toward white (t ≥ 0: c + (255 − c)·t) or toward black (t < 0: c·(1 + t)),
 * each channel rounded and clamped; returns lower-case "#rrggbb".
 */
export function shadeHex(hex: string, t: number): string {
  return (
    "#" +
    hexChannels(hex)
      .map((c) => hex2(clampChannel(t >= 0 ? c + (255 - c) * t : c * (1 + t))))
      .join("")
  );
}

/** Mixes a hex colour toward the grey level `target` by the fraction t; returns an rgb() text. */
export function mixHex(hex: string, t: number, target = 255): string {
  const [r, g, b] = hexChannels(hex).map((c) => Math.round(c + (target - c) * t));
  return `rgb(${r},${g},${b})`;
}

/** The rgba() text of a hex colour with the given alpha. */
export function hexAlpha(hex: string, alpha: number): string {
  const [r, g, b] = hexChannels(hex);
  return `rgba(${r},${g},${b},${alpha})`;
}

/**
 * A colour with an alpha applied: hex colours become rgba() texts; a colour that is empty or
 * not hex is returned as it came, because its alpha cannot be applied.
 */
export function toRgba(color: string, alpha: number): string {
  if (typeof color !== "string" || !color.startsWith("#")) return color;
  return hexAlpha(color, alpha);
}

/** Gamma-encoded weighted lightness, 0 for black and 1 for white (no linearisation). */
export function luma(color: string): number {
  const [r, g, b] = hexChannels(normalizeHex(color));
  return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

/**
 * Begins a new path holding a rounded rectangle, clockwise from (x + r, y). The radius is
 * clamped to half the shorter side, so an oversized one gives a stadium, never crossed arcs.
 */
export function roundRectPath(ctx: DrawContext, x: number, y: number, w: number, h: number, r: number): void {
  const radius = Math.max(0, Math.min(r, w / 2, h / 2));
  ctx.beginPath();
  ctx.moveTo(x + radius, y);
  ctx.arcTo(x + w, y, x + w, y + h, radius);
  ctx.arcTo(x + w, y + h, x, y + h, radius);
  ctx.arcTo(x, y + h, x, y, radius);
  ctx.arcTo(x, y, x + w, y, radius);
  ctx.closePath();
}
