// Scenes whose export shows flattening: a transparent background and half-transparent text
// over it come out black and darkened.

import { documentItem, sceneDoc, textLayer } from "../items";
import type { GallerySection } from "../types";

export const section: GallerySection = {
  id: "export",
  title: "Export",
  items: [
    documentItem(
      "transparent",
      "Transparent background with half-transparent text",
      sceneDoc({ type: "none" }, [textLayer({ text: "Half *there*", opacity: 0.5, y: 1086, size: 140 })], 1320, 2868),
      330,
      717,
    ),
  ],
};
