// Palettes: the record every generated scene takes its colours from, the constructors of the
// catalogue, brand palettes derived from one or two colours, and the colour harmonies.
import { hexToHsl, hslToHex, normalizeHex, shadeHex } from "../render/color";
import type { Background, BrandPalette, LinearBackground, MeshBackground, MeshBlob, SolidBackground } from "../render/types";
import { perLanguage, type Translator } from "../foundation/i18n";
import { ensureContrast } from "./colorScience";

/**
 * A palette. The field order is part of the record: brand palettes are compared by their JSON
 * text, so every constructor writes the fields in this order. Brand palettes carry no `name`.
 */
export interface Palette extends BrandPalette {
  name?: string;
}

/** A catalogue palette, which always has a display name. */
export type NamedPalette = Palette & { name: string };

/** A blob as the catalogue writes it: x, y, radius, colour and an optional alpha. */
export type BlobTuple = readonly [number, number, number, string, number?];

export const DARK_TEXT = "#fffffe";
export const DARK_CHIP_BG = "rgba(255,255,255,0.95)";
export const DARK_CHIP_TEXT = "#14121f";

export function darkPalette(name: string, bg: Background, accent: string, sub: string, screen: string): NamedPalette {
  return { name, bg, text: DARK_TEXT, sub, accent, finish: "black", chipBg: DARK_CHIP_BG, chipText: DARK_CHIP_TEXT, dark: true, screen };
}

export function lightPalette(
  name: string,
  bg: Background,
  text: string,
  sub: string,
  accent: string,
  screen: string,
  finish = "silver",
): NamedPalette {
  return { name, bg, text, sub, accent, finish, chipBg: "#ffffff", chipText: text, dark: false, screen };
}

export function meshBackground(base: string, blobs: readonly BlobTuple[], grain = 0.35): MeshBackground {
  return {
    type: "mesh",
    base,
    blobs: blobs.map(([x, y, r, c, a]) => {
      const blob: MeshBlob = { x, y, r, c };
      if (a !== undefined) blob.a = a;
      return blob;
    }),
    grain,
  };
}

export function linearBackground(colors: readonly string[], angle = 160, grain = 0.2): LinearBackground {
  return { type: "linear", colors: [...colors], angle, grain };
}

export function solidBackground(color: string, grain = 0.15): SolidBackground {
  return { type: "solid", color, grain };
}

/**
 * A brand palette from a base colour (#rrggbb), a glow colour and the dark flag; the accent is
 * derived from `seed`. Subtitle and accent are searched for readable contrast against the
 * strengthened base (dark) or the pale top of the gradient (light).
 */
export function paletteFromColors(base: string, glow: string, dark: boolean, seed: string = base): Palette {
  const [h, s, l] = hexToHsl(seed);
  if (dark) {
    const strong = (c: string) => ensureContrast(c, DARK_TEXT, 4.5);
    const b = strong(base);
    return {
      bg: meshBackground(
        shadeHex(base, -0.88),
        [
          [0.15, 0.1, 0.9, b],
          [0.95, 0.55, 0.75, strong(glow), 0.8],
          [0.25, 1, 0.8, strong(shadeHex(base, 0.2)), 0.5],
        ],
        0.35,
      ),
      text: DARK_TEXT,
      sub: ensureContrast(shadeHex(base, 0.82), b, 4.5),
      accent: ensureContrast(hslToHex(h, s, Math.max(l, 0.72)), b, 3),
      finish: "black",
      chipBg: DARK_CHIP_BG,
      chipText: DARK_CHIP_TEXT,
      dark: true,
      screen: base,
    };
  }
  const top = shadeHex(base, 0.86);
  const deep = shadeHex(base, -0.82);
  return {
    bg: linearBackground([top, "#ffffff"], 180, 0.2),
    text: deep,
    sub: ensureContrast(shadeHex(deep, 0.38), top, 4.5),
    accent: ensureContrast(hslToHex(h, s, Math.min(l, 0.45)), top, 3),
    finish: "silver",
    chipBg: "#ffffff",
    chipText: deep,
    dark: false,
    screen: base,
  };
}

export interface Harmony {
  id: string;
  name: string;
  note: string;
  /** Hue offsets in degrees of the glow and accent colours. */
  glow: number;
  accent: number;
}

const harmonyRows: readonly (readonly [string, string, string, number, number])[] = [
  ["mono", "Monochromatic", "One color in several tones: calm and elegant", 0, 0],
  ["analogous", "Analogous", "Neighboring colors on the wheel: soft harmony", 30, -30],
  ["complementary", "Complementary", "Accent in the opposite color: maximum contrast", 0, 180],
  ["split", "Split compl.", "The two neighbors of the opposite color: contrast with balance", 210, 150],
  ["triad", "Triad", "Three colors 120° apart: vibrant", 240, 120],
  ["tetrad", "Tetrad", "Four colors 90° apart: rich and varied", 90, 180],
];

/** The six harmonies in picker order, names and notes in one language. */
export const colorHarmonies = perLanguage(({ translate }: Translator): readonly Harmony[] =>
  harmonyRows.map(([id, name, note, glow, accent]) => ({ id, name: translate(name), note: translate(note), glow, accent })),
);

/**
 * A brand palette from one base colour and a harmony (unknown ids use "analogous").
 * Deterministic: the palette panel recognises the chosen harmony by comparing JSON texts.
 */
export function harmonyPalette(base: string, id: string, dark: boolean): Palette {
  const [h, s, l] = hexToHsl(base);
  const [, , , glowOffset, accentOffset] = harmonyRows.find((r) => r[0] === id) ?? harmonyRows.find((r) => r[0] === "analogous")!;
  const clamp = (v: number) => Math.min(0.8, Math.max(0.2, v));
  const colourAt = (offset: number, shift: number) => hslToHex((h + offset + 360) % 360, s, clamp(offset === 0 ? l + shift : l));
  const glow = colourAt(glowOffset, l > 0.5 ? -0.18 : 0.18);
  const seed = colourAt(accentOffset, 0.2);
  return paletteFromColors(normalizeHex(base), glow, dark, seed);
}
