// Every theme in each of its palettes, five slides each, on the tallest iPhone frame; the blank
// theme comes last. For reviewing the catalogue's palettes, compositions and decorations.

import { generateDocument } from "../../generator/generate";
import { blankTheme, themes } from "../../generator/themes";
import { referenceSize } from "../../render/types";
import { documentItem } from "../items";
import type { GalleryItem, GallerySection } from "../types";

const width = 1320;
const height = 2868;
const shown = { w: 198, h: 430 };

function themeItems(): GalleryItem[] {
  return [...themes, blankTheme].flatMap((theme) =>
    theme.palettes.flatMap((palette, index) => {
      const doc = generateDocument({ theme: theme.id, palette: index, ref: referenceSize(width, height), model: "iphone" });
      return doc.slides.map((_, slide) =>
        documentItem(`${theme.id}-${index}-${slide + 1}`, `${theme.name} · ${palette.name} · ${slide + 1}`, doc, shown.w, shown.h, {
          slide,
        }),
      );
    }),
  );
}

export const section: GallerySection = {
  id: "themes",
  title: "Themes in every palette",
  items: themeItems(),
};
