// The shape of a gallery section. Each section is its own file under sections/ and exports
// `section`; the page collects them all, so engineers add sections without touching each other.

import type { SceneDocument } from "../render/types";

export interface GalleryItem {
  id: string;
  title: string;
  /** The size in pixels at which the item is shown and rendered by default. */
  width: number;
  height: number;
  /** Waits for whatever drawing needs (fonts, pictures); drawing without it shows what has arrived. */
  prepare?(): Promise<void>;
  /** Draws the item onto a canvas context of the given pixel size. */
  render(ctx: CanvasRenderingContext2D, width: number, height: number): void;
  /** The document that the item shows, when it shows one. */
  doc?: SceneDocument;
}

export interface GallerySection {
  id: string;
  title: string;
  items: GalleryItem[];
}
