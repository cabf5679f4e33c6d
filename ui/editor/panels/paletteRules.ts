// What the themes and palette panels compute, apart from the view.

import { uiLanguage } from "../../foundation/i18n";
import { normalizeHex } from "../../render/color";
import { deviceFinishes } from "../../render/devices";
import type { Background, BrandPalette } from "../../render/types";
import { colorHarmonies, harmonyPalette } from "../../generator/palettes";
import { themeCatalogue } from "../../generator/themes";

export interface PaletteChoice {
  label: string;
  brand: BrandPalette;
}

/** Every palette of every theme, in catalogue order, named "theme · palette". */
export const themePaletteChoices: readonly PaletteChoice[] = themeCatalogue(uiLanguage).themes.flatMap((theme) =>
  theme.palettes.map(({ name, ...brand }) => ({ label: `${theme.name} · ${name}`, brand })),
);

/** The harmony that made this palette from its screen colour, if any. */
export function detectedHarmony(brand: BrandPalette): string | undefined {
  const base = normalizeHex(brand.screen);
  const text = JSON.stringify(brand);
  return colorHarmonies(uiLanguage).find((row) => JSON.stringify(harmonyPalette(base, row.id, brand.dark)) === text)?.id;
}

/** One "Color by color" field: its label key, the value shown, and the palette after a change. */
export interface PaletteField {
  label: string;
  params?: Record<string, string | number>;
  value: string;
  key: string;
  apply(brand: BrandPalette, colour: string): Partial<BrandPalette>;
}

function backgroundChange(brand: BrandPalette, change: (bg: Background) => void): Partial<BrandPalette> {
  const bg = structuredClone(brand.bg);
  change(bg);
  return { bg };
}

/** The colour fields of the palette panel for this palette, in order. */
export function paletteColorFields(brand: BrandPalette): PaletteField[] {
  const fields: PaletteField[] = [];
  const bg = brand.bg;
  if (bg.type === "solid")
    fields.push({
      label: "Background",
      value: bg.color ?? "#111111",
      key: "bg",
      apply: (b, c) => backgroundChange(b, (next) => ((next as { color?: string }).color = c)),
    });
  if (bg.type === "linear")
    (bg.colors ?? []).forEach((colour, i) =>
      fields.push({
        label: "Background {n}",
        params: { n: i + 1 },
        value: colour,
        key: `bg${i}`,
        apply: (b, c) => backgroundChange(b, (next) => ((next as { colors: string[] }).colors[i] = c)),
      }),
    );
  if (bg.type === "mesh") {
    fields.push({
      label: "Background",
      value: bg.base ?? "#111111",
      key: "bg",
      apply: (b, c) => backgroundChange(b, (next) => ((next as { base?: string }).base = c)),
    });
    (bg.blobs ?? []).forEach((blob, i) =>
      fields.push({
        label: "Glow {n}",
        params: { n: i + 1 },
        value: blob.c,
        key: `blob${i}`,
        apply: (b, c) => backgroundChange(b, (next) => ((next as { blobs: { c: string }[] }).blobs[i]!.c = c)),
      }),
    );
  }
  const own = (label: string, field: "text" | "sub" | "accent" | "chipBg" | "chipText" | "screen", value: string): PaletteField => ({
    label,
    value,
    key: field,
    apply: (_b, c) => ({ [field]: c }),
  });
  fields.push(
    own("Title", "text", brand.text),
    own("Subtitle", "sub", brand.sub),
    own("Accent", "accent", brand.accent),
    own("Tag", "chipBg", brand.chipBg),
    own("Tag text", "chipText", brand.chipText),
    own("Sample screens", "screen", normalizeHex(brand.screen)),
  );
  return fields.map((field) => ({ ...field, value: normalizeHex(field.value) }));
}

/** The 135-degree swatch of a frame finish. */
export function finishGradient(finish: string): string {
  const edge = deviceFinishes[finish]?.edge ?? [];
  return `linear-gradient(135deg, ${edge[0]}, ${edge[1]} 60%, ${edge[2]})`;
}
