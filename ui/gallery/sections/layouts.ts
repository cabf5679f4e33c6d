// Every banner layout on the banner frame and every mockup layout on a wide and a tall frame,
// each in a dark and a light palette.

import { appGeneration } from "../../document/generation";
import { generateDocument } from "../../generator/generate";
import { layoutCatalogue } from "../../generator/layouts";
import { referenceSize } from "../../render/types";
import { documentItem } from "../items";
import type { GalleryItem, GallerySection } from "../types";

// A dark and a light palette: aurora "Violet" and bubble "Cream".
const looks = [
  { theme: "aurora", palette: 0 },
  { theme: "bubble", palette: 0 },
] as const;

function items(kind: string, ids: readonly { id: string; name: string }[], width: number, height: number, scale: number): GalleryItem[] {
  return ids.flatMap((layout) =>
    looks.map(({ theme, palette }) => {
      const doc = generateDocument({
        ...appGeneration,
        theme,
        palette,
        ref: referenceSize(width, height),
        model: "iphone",
        layout: layout.id,
      });
      return documentItem(
        `${kind}-${layout.id}-${theme}`,
        `${layout.name} (${layout.id}) · ${theme} · ${width} × ${height}`,
        doc,
        Math.round(width * scale),
        Math.round(height * scale),
      );
    }),
  );
}

export const section: GallerySection = {
  id: "layouts",
  title: "Banner and mockup layouts",
  items: [
    ...items("banner", layoutCatalogue(appGeneration.language).banner, 1024, 500, 0.4),
    ...items("mockup-wide", layoutCatalogue(appGeneration.language).mockup, 1920, 1080, 0.2),
    ...items("mockup-tall", layoutCatalogue(appGeneration.language).mockup, 1080, 1920, 0.2),
  ],
};
