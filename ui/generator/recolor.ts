// The palette in force for a document, and the re-colouring of a document from one palette
// to another without moving, adding or removing anything.
import { normalizeHex } from "../render/color";
import type { BrandPalette, SceneDocument } from "../render/types";
import { ensureContrast } from "./colorScience";
import type { Palette } from "./palettes";
import { findTheme, paletteAt, themeCatalogue } from "./themes";

/** The document's brand, else its theme palette (without name), with the document's own bg. */
export function currentPalette(doc: SceneDocument): BrandPalette {
  // A palette is the same in every language but for its name, which is dropped here.
  const theme = findTheme(doc.theme, themeCatalogue("en"));
  const { name: _name, ...themePalette } = paletteAt(theme, doc.palette);
  const base: Palette = doc.brand ?? themePalette;
  return { ...base, bg: doc.bg };
}

function same(a: unknown, b: unknown): boolean {
  return typeof a === "string" && typeof b === "string" && normalizeHex(a).toLowerCase() === normalizeHex(b).toLowerCase();
}

/**
 * Re-colours the document in place from `old` to `next`. Texts take the new palette by role,
 * device finishes follow only when they were the old palette's, sample screens take the new
 * screen colour and mode, and decorations in the old accent take the new one; pictures stay.
 */
export function applyPalette(doc: SceneDocument, old: Palette, next: Palette): void {
  const swap = (c: string) => (same(c, old.accent) ? next.accent : c);
  if (doc.bg.type !== "image" && doc.bg.type !== "none") doc.bg = structuredClone(next.bg);
  doc.brand = structuredClone(next);
  for (const slide of doc.slides) {
    if (slide.bg && slide.bg.type !== "image") delete slide.bg;
    for (const layer of slide.layers) {
      switch (layer.type) {
        case "text":
          layer.color = layer.role === "title" ? next.text : layer.role === "subtitle" ? next.sub : next.accent;
          layer.accent = next.accent;
          break;
        case "device":
          if (layer.finish === old.finish) layer.finish = next.finish;
          if (typeof layer.screen === "string" && layer.screen.startsWith("ph:")) {
            const kind = layer.screen.split(":")[1] ?? "";
            layer.screen = `ph:${kind}:${next.screen}:${next.dark ? "d" : "l"}`;
          }
          break;
        case "badge":
          if (layer.kind === "laurel" || layer.kind === "rating") layer.color = next.text;
          else if (layer.kind !== "review") {
            layer.color = next.chipText;
            layer.bg = next.chipBg;
            // A badge of any kind but chip or bubble is drawn as a stat badge, so it is coloured as one.
            if (layer.kind !== "chip" && layer.kind !== "bubble") layer.accent = ensureContrast(next.screen, normalizeHex(next.chipBg), 3);
          }
          break;
        case "shape":
          if (Array.isArray(layer.fill)) layer.fill = [swap(layer.fill[0] ?? ""), ...layer.fill.slice(1, 2)];
          else layer.fill = swap(layer.fill);
          break;
        default:
          break;
      }
    }
  }
}
