// Colour science of the generator: colour text to HSL and back, WCAG 2.0 relative luminance and
// contrast, and the lightness search that makes a colour readable against a background.
// Every function accepts any colour text that `normalizeHex` understands and produces
// lower-case "#rrggbb" text.
import { normalizeHex } from "../render/color";

/** Hue in degrees [0, 360), saturation 0..1, lightness 0..1; never quantised. */
export type Hsl = [number, number, number];

const HEX6 = /^#[0-9a-fA-F]{6}$/;

function channels(color: string): [number, number, number] {
  const n = parseInt((HEX6.test(color) ? color : normalizeHex(color)).slice(1, 7), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function hexToHsl(color: string): Hsl {
  const [r8, g8, b8] = channels(color);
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
  return "#" + hexByte(r + m) + hexByte(g + m) + hexByte(b + m);
}

// One channel 0..1 as two hex digits; Math.round takes halves up.
function hexByte(v: number): string {
  const n = Math.round(Math.min(1, Math.max(0, v)) * 255);
  return (n < 16 ? "0" : "") + n.toString(16);
}

/** Gamma-encoded channel 0..1 to linear light, with the WCAG 2.0 threshold 0.03928. */
export function linearizeChannel(c: number): number {
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

export function relativeLuminance(color: string): number {
  const [r, g, b] = channels(color);
  return 0.2126 * linearizeChannel(r / 255) + 0.7152 * linearizeChannel(g / 255) + 0.0722 * linearizeChannel(b / 255);
}

/** WCAG contrast ratio 1..21; the order of the arguments does not matter. */
export function contrastRatio(a: string, b: string): number {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/**
 * Moves the colour's lightness in steps of 0.02 (at most 50) until it reaches `target` against
 * the background. The direction depends on the background alone (toward white when white
 * contrasts at least as well as black), so a target that no lightness reaches ends at black or
 * white. Hue and saturation never change.
 */
export function ensureContrast(color: string, background: string, target: number): string {
  const [h, s, l] = hexToHsl(color);
  const step = contrastRatio("#ffffff", background) >= contrastRatio("#000000", background) ? 0.02 : -0.02;
  let g = l;
  for (let i = 0; i < 50; i++) {
    if (contrastRatio(hslToHex(h, s, g), background) >= target) break;
    g = Math.min(1, Math.max(0, g + step));
  }
  return hslToHex(h, s, g);
}
