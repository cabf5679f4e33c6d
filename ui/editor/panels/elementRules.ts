// What the elements and images panels add and change, apart from the view.

import { translate } from "../../foundation/i18n";
import { luma, normalizeHex, shadeHex } from "../../render/color";
import { setDeviceScreen } from "../../render/devices";
import type { BadgeLayer, DeviceLayer, ImageLayer, Layer, ShapeLayer, StickerLayer } from "../../document/scene/layers";
import type { SceneDocument, Slide } from "../../render/types";
import { badgeDefaults } from "./panelTables";

type Colours = Partial<{ color: string; colors: string[]; base: string; blobs: { c: string }[] }>;

/** The colour of a new shape: the first glow of a mesh, else the first gradient colour. */
export function defaultShapeColor(doc: SceneDocument): string {
  const bg = doc.bg as Colours & { type: string };
  const first = bg.type === "mesh" ? bg.blobs?.[0]?.c : bg.colors?.[0];
  return first ?? "#6d8bff";
}

/** Whether the document's background reads as light (luma above 0.6). */
export function isLightBackground(doc: SceneDocument): boolean {
  const bg = doc.bg as Colours & { type: string };
  const colour = bg.type === "solid" ? (bg.color ?? "#000") : (bg.colors?.[0] ?? bg.base ?? "#000");
  return luma(normalizeHex(colour)) > 0.6;
}

/** A new badge of `kind` in the middle of the frame, its colours fitted to the background. */
export function newBadgeLayer(doc: SceneDocument, kind: string, id: string): BadgeLayer {
  const light = isLightBackground(doc);
  const textColor = light ? "#16161a" : "#ffffff";
  const defaults: Record<string, string | number> = { ...badgeDefaults[kind] };
  for (const field of ["title", "sub", "author"])
    if (typeof defaults[field] === "string" && !(kind === "stat" && field === "title"))
      defaults[field] = translate(defaults[field] as string);
  const stat = kind === "stat" ? { accent: textColor, bg: light ? "rgba(0,0,0,.07)" : "rgba(255,255,255,.1)" } : {};
  return {
    id,
    type: "badge",
    kind,
    x: doc.ref.w / 2,
    y: doc.ref.h / 2,
    font: "Inter Variable",
    color: textColor,
    rot: 0,
    ...defaults,
    ...stat,
  } as BadgeLayer;
}

export function newShapeLayer(doc: SceneDocument, kind: string, id: string): ShapeLayer {
  return {
    id,
    type: "shape",
    shape: kind,
    x: doc.ref.w / 2,
    y: doc.ref.h * 0.45,
    w: 320,
    h: kind === "rect" ? 220 : 320,
    fill: defaultShapeColor(doc),
    rot: 0,
    thick: 0.14,
  };
}

export function newStickerLayer(doc: SceneDocument, char: string, id: string): StickerLayer {
  return { id, type: "sticker", char, x: doc.ref.w / 2, y: doc.ref.h * 0.45, size: 200, rot: 0 };
}

export function newImageLayer(doc: SceneDocument, src: string, id: string): ImageLayer {
  return { id, type: "image", src, x: doc.ref.w / 2, y: doc.ref.h * 0.45, w: 420, rot: 0, radius: 0.06 };
}

/** The device an upload goes to: the selected one, else the slide's first. */
export function targetDevice(slide: Slide | undefined, selected: Layer | null): DeviceLayer | undefined {
  if (selected?.type === "device") return selected;
  return slide?.layers.find((layer): layer is DeviceLayer => layer.type === "device");
}

/** A mutation putting `ref` on the device `deviceId` of slide `slideIndex`. */
export function screenOnDevice(slideIndex: number, deviceId: string, ref: string): (doc: SceneDocument) => void {
  return (doc) => {
    const device = doc.slides[slideIndex]?.layers.find((layer) => layer.id === deviceId);
    if (device?.type === "device") setDeviceScreen(device, ref);
  };
}

/** A mutation making `ref` the background of every slide, keeping the old grain. */
export function imageAsBackground(ref: string): (doc: SceneDocument) => void {
  return (doc) => {
    const grain = (doc.bg as { grain?: number }).grain;
    doc.bg = {
      type: "image",
      src: ref,
      color: "#222222",
      overlay: "#000000",
      overlayOpacity: 0.25,
      blur: 0,
      ...(grain !== undefined ? { grain } : {}),
    };
    for (const slide of doc.slides) delete slide.bg;
  };
}

/** The fields that change a shape's colour, keeping a two-colour fill's other colour. */
export function shapeFillFields(layer: ShapeLayer, index: 0 | 1, colour: string): Pick<ShapeLayer, "fill"> {
  if (!Array.isArray(layer.fill)) return { fill: index === 0 ? colour : layer.fill };
  const fill = [...layer.fill];
  fill[index] = colour;
  return { fill };
}

/** The first colour of a shape's fill. */
export function firstFillColor(layer: ShapeLayer): string {
  return Array.isArray(layer.fill) ? (layer.fill[0] ?? "#6d8bff") : layer.fill;
}

/** The fill with the gradient switched on (the colour and its shade) or off (the first colour). */
export function gradientFill(layer: ShapeLayer, on: boolean): Pick<ShapeLayer, "fill"> {
  const colour = firstFillColor(layer);
  return { fill: on ? [colour, shadeHex(normalizeHex(colour), 0.35)] : colour };
}
