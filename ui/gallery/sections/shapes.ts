// Every shape, every badge kind (a misspelled kind included), stickers and image layers.

import type { BadgeLayer, Layer, ShapeLayer } from "../../document/scene/layers";
import { documentItem, sceneDoc } from "../items";
import { samplePhoto } from "../photo";
import type { GallerySection } from "../types";

const dark = { type: "solid", color: "#1b1c28" } as const;
const light = { type: "solid", color: "#eef1f6" } as const;

let serial = 0;
const shape = (kind: string, fields: Partial<ShapeLayer> = {}): ShapeLayer => ({
  id: `sh${++serial}`,
  type: "shape",
  x: 500,
  y: 300,
  shape: kind,
  w: 420,
  fill: "#ff8a3d",
  ...fields,
});
const badge = (kind: string, fields: Partial<BadgeLayer> = {}): BadgeLayer => ({
  id: `bd${++serial}`,
  type: "badge",
  x: 500,
  y: 300,
  kind,
  size: 44,
  font: "Inter Variable",
  color: "#15151c",
  title: "Editor's choice",
  ...fields,
});

const one = (id: string, title: string, layer: Layer, bg: typeof dark | typeof light = dark) =>
  documentItem(id, title, sceneDoc(bg, [layer], 1000, 600), 300, 180);

export const section: GallerySection = {
  id: "shapes",
  title: "Shapes, badges, stickers and images",
  items: [
    ...["circle", "rect", "ring", "arc", "burst", "sparkle", "blob"].map((kind) => one(`shape-${kind}`, `Shape ${kind}`, shape(kind))),
    one("shape-wide", "Rect 600 × 240, gradient fill", shape("rect", { w: 600, h: 240, fill: ["#ff5ca8", "#ff8a3d"] })),
    one("shape-burst-wide", "Burst 300 × 100: outer radius 50", shape("burst", { w: 300, h: 100, fill: "#ffc83d" })),
    one("shape-arc-thick", "Arc with thickness 0.3", shape("arc", { thick: 0.3, fill: ["#6d4aff", "#00c2a8"] })),
    one("shape-unknown", "Unknown shape (nothing)", shape("hexagon")),
    one("badge-chip", "Chip", badge("chip", { title: "Top rated" })),
    one("badge-chip-icon", "Chip with icon", badge("chip", { title: "Top rated", icon: "🔥" })),
    one("badge-bubble", "Bubble, tail left", badge("bubble", { title: "Love this app!", icon: "💬" })),
    one("badge-bubble-right", "Bubble, tail right", badge("bubble", { title: "So simple", tail: "right" })),
    one("badge-laurel", "Laurel", badge("laurel", { color: "#ffffff", title: "App of the day" })),
    one(
      "badge-laurel-sub",
      "Laurel with subtitle",
      badge("laurel", { color: "#ffffff", title: "#1 in Health", sub: "Featured in 40 countries" }),
    ),
    one("badge-rating", "Rating", badge("rating", { color: "#ffffff", title: "4.9 · 12K ratings" })),
    one(
      "badge-review",
      "Review",
      badge("review", {
        size: 34,
        y: 300,
        title: "Finally organised",
        sub: "I plan my whole week in five minutes and never miss a thing.",
        author: "Marta",
      }),
    ),
    one("badge-review-empty", "Review with empty body", badge("review", { size: 34, title: "Great" })),
    one("badge-stat", "Stat", badge("stat", { color: "#ffffff", title: "2M+", sub: "happy users", accent: "#ffc83d" })),
    one("badge-misspelled", "Misspelled kind (drawn as stat)", badge("stta", { color: "#ffffff", title: "98%", sub: "keep using it" })),
    one("badge-stat-light", "Stat on light", badge("stat", { title: "4.8", bg: "rgba(0,0,0,.06)" }), light),
    one("sticker", "Sticker", { id: "st", type: "sticker", x: 500, y: 300, char: "🎉", size: 300 }),
    one("image-round", "Image, radius 0.1", { id: "im1", type: "image", x: 500, y: 300, w: 600, src: samplePhoto(), radius: 0.1 }),
    one("image-square", "Image, square corners", { id: "im2", type: "image", x: 500, y: 300, w: 600, src: samplePhoto() }),
    one("image-missing", "Image that never loads (nothing)", { id: "im3", type: "image", x: 500, y: 300, w: 600, src: "up:gone" }),
  ],
};
