// Every sample screen kind at a phone, a tablet and a wide aspect, light and dark, and the
// empty-screen placeholder.

import { emptyScreen, sampleScreen, sampleScreenKinds } from "../../render/screens/index";
import type { ScratchCanvas } from "../../render/context";
import type { GalleryItem, GallerySection } from "../types";
import { pageEnv } from "../pageEnv";

const aspects: ReadonlyArray<readonly [string, number, number, number]> = [
  ["phone", 0.4482, 195, 435],
  ["tablet", 0.7234, 260, 359],
  ["wide", 1.6, 400, 250],
];

function fontsReady(): Promise<void> {
  return document.fonts.load('16px "Inter Variable"').then(
    () => undefined,
    () => undefined,
  );
}

function screenItem(id: string, title: string, width: number, height: number, get: () => ScratchCanvas | null): GalleryItem {
  return {
    id,
    title,
    width,
    height,
    prepare: fontsReady,
    render: (ctx, w, h) => {
      const canvas = get();
      ctx.clearRect(0, 0, w, h);
      if (canvas) ctx.drawImage(canvas as unknown as CanvasImageSource, 0, 0, w, h);
    },
  };
}

const items: GalleryItem[] = [];
for (const kind of sampleScreenKinds) {
  for (const [name, aspect, width, height] of aspects) {
    for (const mode of ["l", "d"]) {
      const ref = `ph:${kind}:#6d4aff:${mode}`;
      items.push(
        screenItem(`${kind}-${name}-${mode}`, `${kind}, ${name}, ${mode === "d" ? "dark" : "light"}`, width, height, () =>
          sampleScreen(pageEnv, ref, aspect),
        ),
      );
    }
  }
}
items.push(
  screenItem("unknown-dark", "Unknown kind (player), dark", 195, 435, () => sampleScreen(pageEnv, "ph:unknown:#ff5e8a:d", 0.4482)),
  screenItem("placeholder-phone", "Placeholder, phone", 195, 435, () => emptyScreen(pageEnv, 0.4482)),
  screenItem("placeholder-wide", "Placeholder, wide", 400, 250, () => emptyScreen(pageEnv, 1.6)),
);

export const section: GallerySection = { id: "screens", title: "Sample screens", items };
