// Contrast of the generator: the WCAG 2.0 contrast ratio of two colours and the lightness
// search that makes a colour readable against a background. Every function accepts any colour
// text that `normalizeHex` understands and produces lower-case "#rrggbb" text.
import { hexToHsl, hslToHex, relativeLuminance } from "../render/color";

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
