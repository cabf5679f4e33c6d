// Every theme in each of its palettes, five slides each, on the tallest iPhone frame; the blank
// theme comes last. For reviewing the catalogue's palettes, compositions and decorations.

import { appGeneration } from "../../document/generation";
import { generateDocument } from "../../generator/generate";
import { themeCatalogue } from "../../generator/themes";
import { fontsOfDoc, loadFonts } from "../../render/fonts";
import { measureLayer } from "../../render/slide";
import type { Layer } from "../../document/scene/layers";
import { referenceSize } from "../../render/types";
import { documentItem } from "../items";
import type { GalleryItem, GallerySection } from "../types";
import { pageEnv } from "../pageEnv";

const width = 1320;
const height = 2868;
const shown = { w: 198, h: 430 };

// Every theme, the blank one last, in the language the gallery generates in.
function everyTheme() {
  const { themes, blank } = themeCatalogue(appGeneration.language);
  return [...themes, blank];
}

function themeItems(): GalleryItem[] {
  return everyTheme().flatMap((theme) =>
    theme.palettes.flatMap((palette, index) => {
      const doc = generateDocument({
        ...appGeneration,
        theme: theme.id,
        palette: index,
        ref: referenceSize(width, height),
        model: "iphone",
      });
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

// For the browser tests: every generated bubble, chip and text layer whose box, turned by its
// rotation, reaches outside its frame, over every theme, palette and frame given, measured
// with the fonts loaded. Each frame is [model, height, layout ids] (no layout ids: the slides
// of a screenshot set).

export type FrameCase = readonly [model: string, height: number, layouts: readonly string[]];

function boxOutside(layer: Layer, W: number, H: number): number {
  const { w, h } = measureLayer(pageEnv, layer, "en-US");
  const turn = ((layer.rot ?? 0) * Math.PI) / 180;
  const halfW = (Math.abs(w * Math.cos(turn)) + Math.abs(h * Math.sin(turn))) / 2;
  const halfH = (Math.abs(w * Math.sin(turn)) + Math.abs(h * Math.cos(turn))) / 2;
  return Math.max(halfW - layer.x, layer.x + halfW - W, halfH - layer.y, layer.y + halfH - H);
}

async function framesOverflow(frames: readonly FrameCase[], tolerance = 0.5): Promise<string[]> {
  const found: string[] = [];
  const docs = everyTheme().flatMap((theme) =>
    theme.palettes.flatMap((_, palette) =>
      frames.flatMap(([model, h, layouts]) =>
        (layouts.length > 0 ? layouts : [undefined]).map((layout) => ({
          name: `${theme.id}/${palette}/${model} ${h}${layout ? ` ${layout}` : ""}`,
          doc: generateDocument({ ...appGeneration, theme: theme.id, palette, ref: { w: 1000, h }, model, layout }),
        })),
      ),
    ),
  );
  await loadFonts(docs.flatMap(({ doc }) => fontsOfDoc(doc)));
  for (const { name, doc } of docs) {
    doc.slides.forEach((slide, index) => {
      for (const layer of slide.layers) {
        if (layer.type !== "text" && !(layer.type === "badge" && (layer.kind === "chip" || layer.kind === "bubble"))) continue;
        const outside = boxOutside(layer, doc.ref.w, doc.ref.h);
        const what = layer.type === "text" ? `text ${JSON.stringify(layer.text)}` : `${layer.kind} ${JSON.stringify(layer.title)}`;
        if (outside > tolerance) found.push(`${name} slide ${index + 1} ${what} by ${outside.toFixed(1)}`);
      }
    });
  }
  return found;
}

(globalThis as { generatorProbe?: unknown }).generatorProbe = { framesOverflow };
