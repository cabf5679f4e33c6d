// The sixteen design font families, the rules for choosing their weights, and the loading of
// the faces a document needs before it is exported. The faces themselves are declared by the
// style sheet; here they are only requested by family, weight and style.

import type { SceneDocument } from "./types";

export interface FontFamily {
  /** The family name used in font texts. */
  name: string;
  /** The name shown in pickers. */
  label: string;
  /** Weights offered, ascending. */
  weights: number[];
  /** Drawn in italic when it is a layer's accent font. */
  italicAccent: boolean;
}

/** The design families, in picker order. */
export const fontFamilies: readonly FontFamily[] = [
  { name: "Inter Variable", label: "Inter", weights: [400, 500, 600, 700, 800, 900], italicAccent: false },
  { name: "Inter Tight", label: "Inter Tight", weights: [700], italicAccent: false },
  { name: "Plus Jakarta Sans Variable", label: "Plus Jakarta Sans", weights: [400, 500, 600, 700, 800], italicAccent: false },
  { name: "Bricolage Grotesque Variable", label: "Bricolage Grotesque", weights: [400, 500, 600, 700, 800], italicAccent: false },
  { name: "Space Grotesk Variable", label: "Space Grotesk", weights: [400, 500, 600, 700], italicAccent: false },
  { name: "Outfit Variable", label: "Outfit", weights: [400, 500, 600, 700, 800, 900], italicAccent: false },
  { name: "Syne", label: "Syne", weights: [800], italicAccent: false },
  { name: "Nunito", label: "Nunito", weights: [500, 700, 900], italicAccent: false },
  { name: "Fredoka", label: "Fredoka", weights: [700], italicAccent: false },
  { name: "Rubik", label: "Rubik", weights: [800], italicAccent: false },
  { name: "Fraunces Variable", label: "Fraunces", weights: [400, 500, 600, 700, 800, 900], italicAccent: false },
  { name: "Instrument Serif", label: "Instrument Serif", weights: [400], italicAccent: true },
  { name: "DM Serif Display", label: "DM Serif Display", weights: [400], italicAccent: true },
  { name: "Anton", label: "Anton", weights: [400], italicAccent: false },
  { name: "Archivo Black", label: "Archivo Black", weights: [400], italicAccent: false },
  { name: "Caveat", label: "Caveat", weights: [700], italicAccent: false },
];

/** The family list used for emoji (chip and bubble icons, stickers). */
export const emojiFontStack = '"Apple Color Emoji","Noto Color Emoji",sans-serif';

function familyOf(name: string): FontFamily | undefined {
  return fontFamilies.find((family) => family.name === name);
}

/** The offered weight closest to `wanted` (the lower on a tie); `wanted` for unknown families. */
export function nearestWeight(family: string, wanted: number): number {
  const weights = familyOf(family)?.weights;
  if (!weights?.length) return wanted;
  let best = weights[0]!;
  for (const weight of weights) if (Math.abs(weight - wanted) < Math.abs(best - wanted)) best = weight;
  return best;
}

/**
 * Weight and style of a layer's accent family: the base weight when the families are the same,
 * otherwise 400 when offered (or the family is unknown), else the family's lowest weight.
 */
export function accentFontStyle(accent: string, base: string, baseWeight: number): { weight: number; italic: boolean } {
  const family = familyOf(accent);
  const italic = family?.italicAccent ?? false;
  if (accent === base) return { weight: baseWeight, italic };
  if (!family || family.weights.includes(400)) return { weight: 400, italic };
  return { weight: family.weights[0] ?? 400, italic };
}

/** One face that a document needs. */
export interface FontRequest {
  font: string;
  weight: number;
  italic?: boolean;
}

/** The font text under which a request is handed to the platform's loader. */
export function fontRequestText(request: FontRequest): string {
  return `${request.italic ? "italic " : ""}${request.weight} 40px "${request.font}"`;
}

/** Loads one font text; the platform's loader by default. */
export type FontLoader = (font: string, sample: string) => Promise<unknown>;

function platformFontLoader(font: string, sample: string): Promise<unknown> {
  if (typeof document === "undefined" || !document.fonts) return Promise.resolve();
  return document.fonts.load(font, sample);
}

/**
 * Completes once every distinct request has loaded or failed; never fails itself, since a face
 * that cannot load only means that its text draws in the fallback font.
 */
export async function loadFonts(requests: readonly FontRequest[], loader: FontLoader = platformFontLoader): Promise<void> {
  const texts = [...new Set(requests.map(fontRequestText))];
  await Promise.allSettled(
    texts.map((text) => {
      try {
        return loader(text, "Aa");
      } catch (error) {
        return Promise.reject(error);
      }
    }),
  );
}

/**
 * The faces that drawing a document uses: per text layer its font and its accent face, per badge
 * its font at 500, 700, 800 and 900, and last the sample screens' "Inter Variable" weights.
 */
export function fontsOfDoc(doc: SceneDocument): FontRequest[] {
  const requests: FontRequest[] = [];
  for (const slide of doc.slides ?? []) {
    for (const layer of slide.layers ?? []) {
      if (layer.type === "text") {
        requests.push({ font: layer.font, weight: layer.weight });
        const accent = layer.accentFont ?? layer.font;
        const style = accentFontStyle(accent, layer.font, layer.weight);
        requests.push({ font: accent, weight: style.weight, ...(style.italic ? { italic: true } : {}) });
      } else if (layer.type === "badge") {
        for (const weight of [500, 700, 800, 900]) requests.push({ font: layer.font, weight });
      }
    }
  }
  for (const weight of [500, 700, 800]) requests.push({ font: "Inter Variable", weight });
  return requests;
}
