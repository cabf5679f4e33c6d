// Every background type, with patterns, grain, pictures, blur and overlays.

import type { Background } from "../../render/types";
import { documentItem, sceneDoc, textLayer } from "../items";
import { samplePhoto } from "../photo";
import type { GallerySection } from "../types";

const W = 330;
const H = 717;

const mesh: Background = {
  type: "mesh",
  base: "#14112b",
  blobs: [
    { x: 0.1, y: 0.1, r: 0.6, c: "#6d4aff", a: 0.9 },
    { x: 0.9, y: 0.4, r: 0.5, c: "#ff5e8a", a: 0.7 },
    { x: 0.3, y: 1.05, r: 0.7, c: "#00c2a8" },
  ],
};

const backgrounds: Array<[string, string, Background]> = [
  ["none", "None (transparent), with dots and grain that must not show", { type: "none", pattern: "dots", grain: 0.5 }],
  ["solid-light-grid", "Light solid with grid", { type: "solid", color: "#eef1f6", pattern: "grid" }],
  ["solid-dark-dots", "Dark solid with dots", { type: "solid", color: "#15151b", pattern: "dots" }],
  ["linear", "Linear, three colours at 160°", { type: "linear", colors: ["#ff7a59", "#ffb86b", "#6d4aff"] }],
  ["linear-up", "Linear at 0° (first colour at the bottom)", { type: "linear", colors: ["#000000", "#ffffff"], angle: 0 }],
  ["linear-single", "Linear with one colour", { type: "linear", colors: ["#2f6fed"] }],
  ["linear-empty", "Linear without colours", { type: "linear", colors: [] }],
  ["mesh", "Mesh", mesh],
  ["mesh-grain", "Mesh with grain", { ...mesh, grain: 0.6 }],
  ["image", "Picture, covering", { type: "image", src: samplePhoto(), color: "#222" }],
  [
    "image-blur",
    "Picture, blurred, with overlay",
    { type: "image", src: samplePhoto(), blur: 12, overlay: "#000000", overlayOpacity: 0.35 },
  ],
  [
    "image-missing",
    "Missing upload: colour and overlay only",
    { type: "image", src: "up:missing", color: "#3a2f5b", overlay: "#ff0000", overlayOpacity: 0.2 },
  ],
  ["unknown-type", "Unknown type, painted as a picture", { type: "photo", color: "#225544" } as unknown as Background],
];

export const section: GallerySection = {
  id: "backgrounds",
  title: "Backgrounds",
  items: [
    ...backgrounds.map(([id, title, bg]) =>
      documentItem(id, title, sceneDoc(bg, [textLayer({ text: "Back*ground*", y: 1800, size: 110 })], 1320, 2868), W, H),
    ),
    documentItem("banner-mesh", "Banner, mesh with grain", sceneDoc({ ...mesh, grain: 0.3, pattern: "grid" }, [], 1024, 500), 512, 250),
    documentItem(
      "margins",
      "A phone frame on a square canvas: margins show the background",
      sceneDoc({ type: "linear", colors: ["#101820", "#f2aa4c"], angle: 90 }, [textLayer({ text: "Centred frame", y: 1086 })], 1320, 2868),
      300,
      300,
    ),
  ],
};
