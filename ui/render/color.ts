// Colour texts and their numbers, for the renderer, the generator, the editors and the site
// analysis: hex and rgb() texts read as channels, channels written as hex, HSL both ways, and
// lightness and luminance. Colours are CSS colour texts; the functions that compute with a
// colour read it as hex. Also the rounded-rectangle path that several drawings share.

import type { DrawContext } from "./context";

/** Red, green and blue, each 0..255. */
export type Channels = [r: number, g: number, b: number];

/** Hue in degrees [0, 360), saturation 0..1, lightness 0..1; never quantised. */
export type Hsl = [number, number, number];

const HEX6 = /^#[0-9a-f]{6}$/i;
const HEX3 = /^#[0-9a-f]{3}$/i;

// Two hex digits of a whole channel; the ternary beats padStart in the hot conversion loops.
function hex2(value: number): string {
  return (value < 16 ? "0" : "") + value.toString(16);
}

function clampChannel(value: number): number {
  return Math.min(255, Math.max(0, Math.round(value)));
}

// The channels of six hex digits.
function digitChannels(digits: string): Channels {
  const value = parseInt(digits, 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

const HEX3_LOOSE = /^#?([0-9a-f])([0-9a-f])([0-9a-f])$/i;
const HEX6_PREFIX = /^#?([0-9a-f]{6})/i;

/**
 * The three 8-bit channels of a hex colour ("#rgb" or "#rrggbb", the "#" optional). Longer hex
 * such as "#rrggbbaa" gives its first six digits, so that a colour with its own alpha keeps its
 * hue. Any other text is read through `normalizeHex`, so that an rgb() text gives its channels
 * and garbage gives mid grey instead of NaN channels that the drawing surface would reject.
 */
export function hexChannels(color: string): Channels {
  const short = typeof color === "string" ? HEX3_LOOSE.exec(color) : null;
  const long = typeof color === "string" ? HEX6_PREFIX.exec(color) : null;
  const digits = short
    ? short[1]! + short[1]! + short[2]! + short[2]! + short[3]! + short[3]!
    : (long?.[1] ?? normalizeHex(color).slice(1, 7));
  return digitChannels(digits);
}

/**
 * The channels of a colour text exactly as `normalizeHex` reads it: "#rgb", "#rrggbb" or an
 * rgb() text, and mid grey for anything else. Stricter than `hexChannels`: hex without its "#"
 * and hex with more digits (alpha included) read as mid grey here.
 */
export function colorChannels(color: string): Channels {
  return digitChannels((typeof color === "string" && HEX6.test(color) ? color : normalizeHex(color)).slice(1, 7));
}

/** Lower-case "#rrggbb" of three channels, each rounded and clamped to 0..255. */
export function channelsToHex(r: number, g: number, b: number): string {
  return "#" + hex2(clampChannel(r)) + hex2(clampChannel(g)) + hex2(clampChannel(b));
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
  return channelsToHex(Number(match[1]), Number(match[2]), Number(match[3]));
}

/** The HSL of three channels. */
export function channelsToHsl([r8, g8, b8]: Channels): Hsl {
  const r = r8 / 255;
  const g = g8 / 255;
  const b = b8 / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  const d = max - min;
  if (d === 0) return [0, 0, l];
  let sextant: number;
  if (max === r) sextant = ((g - b) / d + 6) % 6;
  else if (max === g) sextant = (b - r) / d + 2;
  else sextant = (r - g) / d + 4;
  return [sextant * 60, d / (1 - Math.abs(2 * l - 1)), l];
}

/** The HSL of a colour text, read as `colorChannels` reads it. */
export function hexToHsl(color: string): Hsl {
  return channelsToHsl(colorChannels(color));
}

/** Lower-case "#rrggbb" of a hue in degrees [0, 360), saturation and lightness 0..1. */
export function hslToHex(h: number, s: number, l: number): string {
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  // Channels before adding m, by the sextant of the hue.
  let r = 0;
  let g = 0;
  let b = 0;
  if (h < 60) [r, g] = [c, x];
  else if (h < 120) [r, g] = [x, c];
  else if (h < 180) [g, b] = [c, x];
  else if (h < 240) [g, b] = [x, c];
  else if (h < 300) [r, b] = [x, c];
  else [r, b] = [c, x];
  // Math.round takes halves up.
  return channelsToHex((r + m) * 255, (g + m) * 255, (b + m) * 255);
}

/** Gamma-encoded channel 0..1 to linear light, with the WCAG 2.0 threshold 0.03928. */
export function linearizeChannel(c: number): number {
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** WCAG 2.0 relative luminance 0..1 of a colour text, read as `colorChannels` reads it. */
export function relativeLuminance(color: string): number {
  const [r, g, b] = colorChannels(color);
  return 0.2126 * linearizeChannel(r / 255) + 0.7152 * linearizeChannel(g / 255) + 0.0722 * linearizeChannel(b / 255);
}

/**
 * Moves a hex colour toward white (t ≥ 0: c + (255 − c)·t) or toward black (t < 0: c·(1 + t)),
 * each channel rounded and clamped; returns lower-case "#rrggbb".
 */
export function shadeHex(hex: string, t: number): string {
  const [r, g, b] = hexChannels(hex).map((c) => (t >= 0 ? c + (255 - c) * t : c * (1 + t)));
  return channelsToHex(r!, g!, b!);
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
  const [r, g, b] = colorChannels(color);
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
