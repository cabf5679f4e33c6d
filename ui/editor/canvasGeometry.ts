// The slide canvas's geometry as pure functions: where the reference frame sits in a card,
// which layer lies under a point, what each kind of drag does to a layer (always computed from
// the drag's start state), where the selection box goes, and which input changes redraw.

import type { DeviceLayer, Layer } from "../document/scene/layers";
import type { Point, RefFrame, SceneDocument, Size, Slide } from "../render/types";
import { deepClone } from "../document/clone";

export type { Point } from "../render/types";

/** Where the reference frame lies in a card, in CSS pixels. */
export interface CardGeometry {
  width: number;
  height: number;
  scale: number;
  offsetX: number;
  offsetY: number;
}

/** The frame centred in a card of `cssWidth` × `cssWidth·aspect`, letterboxed when the aspects differ. */
export function cardGeometry(cssWidth: number, aspect: number, ref: RefFrame): CardGeometry {
  const height = cssWidth * aspect;
  const scale = Math.min(cssWidth / ref.w, height / ref.h);
  return { width: cssWidth, height, scale, offsetX: (cssWidth - ref.w * scale) / 2, offsetY: (height - ref.h * scale) / 2 };
}

/** The reference point under a pointer at client (cx, cy) over a card whose corner is at (left, top). */
export function toReference(geometry: CardGeometry, cx: number, cy: number, left: number, top: number): Point {
  return { x: (cx - left - geometry.offsetX) / geometry.scale, y: (cy - top - geometry.offsetY) / geometry.scale };
}

/** The backing store's pixel size: the CSS size times the pixel ratio, which is capped at 2. */
export function backingSize(cssWidth: number, cssHeight: number, pixelRatio: number | undefined): { width: number; height: number } {
  const d = Math.min(2, pixelRatio || 1);
  return { width: Math.round(cssWidth * d), height: Math.round(cssHeight * d) };
}

/**
 * Gives a canvas the backing size of a card `cssWidth` wide, and returns it. The size is set only
 * where it differs, since setting it clears the canvas.
 */
export function fitBacking(
  canvas: { width: number; height: number },
  cssWidth: number,
  aspect: number,
  pixelRatio: number | undefined,
): { width: number; height: number } {
  const size = backingSize(cssWidth, cssWidth * aspect, pixelRatio);
  if (canvas.width !== size.width) canvas.width = size.width;
  if (canvas.height !== size.height) canvas.height = size.height;
  return size;
}

/** A layer's box in reference units, as the renderer measures it in the canvas's language. */
export type Measure = (layer: Layer) => Size;

/** True when the point lies in the layer's box turned by its rotation, edges included. */
export function layerContains(layer: Layer, box: Size, p: Point): boolean {
  const a = (-(layer.rot ?? 0) * Math.PI) / 180;
  const dx = p.x - layer.x;
  const dy = p.y - layer.y;
  const u = dx * Math.cos(a) - dy * Math.sin(a);
  const v = dx * Math.sin(a) + dy * Math.cos(a);
  return Math.abs(u) <= box.w / 2 && Math.abs(v) <= box.h / 2;
}

/** The topmost layer whose turned box holds the point, or null. */
export function hitTest(slide: Slide, p: Point, measure: Measure): Layer | null {
  for (let i = slide.layers.length - 1; i >= 0; i--) {
    const layer = slide.layers[i]!;
    if (layerContains(layer, measure(layer), p)) return layer;
  }
  return null;
}

export type DragMode = "move" | "scale" | "rotate" | "pan";

export interface DragState {
  mode: DragMode;
  layerId: string;
  start: Point;
  /** A copy of the layer as it was when the drag began. */
  layer: Layer;
  box: Size;
}

export function startDrag(mode: DragMode, layer: Layer, start: Point, box: Size): DragState {
  return { mode, layerId: layer.id, start, layer: deepClone(layer), box };
}

/** The mode of a press on a layer's body: Alt on a device with an uploaded screen pans it. */
export function pressMode(layer: Layer, altKey: boolean): DragMode {
  return altKey && layer.type === "device" && typeof layer.screen === "string" && layer.screen.startsWith("up:") ? "pan" : "move";
}

export interface DragModifiers {
  altKey: boolean;
  shiftKey: boolean;
}

export interface DragStep {
  /** Changes the layer in place; it is handed to the editor's layer edit. */
  mutate: (layer: Layer) => void;
  /** The undo key of the gesture: the mode, ":" and the layer id. */
  key: string;
  /** Whether the centre guide shows after this move. */
  guide: boolean;
}

/** Distance below which a moved layer's centre snaps to the frame's middle, in reference units. */
export const snapDistance = 8;

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

function scaleLayer(layer: Layer, start: Layer, f: number): void {
  if (layer.type !== start.type) return;
  switch (start.type) {
    case "text": {
      const text = layer as typeof start;
      text.size = Math.max(10, start.size * f);
      text.w = Math.max(80, start.w * f);
      break;
    }
    case "device":
    case "image":
      (layer as typeof start).w = Math.max(40, start.w * f);
      break;
    case "shape": {
      const shape = layer as typeof start;
      shape.w = Math.max(20, start.w * f);
      shape.h = Math.max(20, (start.h || start.w) * f);
      break;
    }
    case "badge":
    case "sticker":
      (layer as typeof start).size = Math.max(10, (start.size || 40) * f);
      break;
  }
}

/** What a pointer move to `p` does, computed from the drag's start state, never from the last move. */
export function dragStep(drag: DragState, p: Point, modifiers: DragModifiers, ref: RefFrame): DragStep {
  const key = `${drag.mode}:${drag.layerId}`;
  const s = drag.layer;
  const dx = p.x - drag.start.x;
  const dy = p.y - drag.start.y;
  switch (drag.mode) {
    case "pan": {
      const mutate = (layer: Layer) => {
        if (layer.type !== "device" || s.type !== "device") return;
        const device = layer as DeviceLayer;
        device.panX = clamp((s.panX ?? 0) + dx / (drag.box.w * 0.5), -1, 1);
        device.panY = clamp((s.panY ?? 0) + dy / (drag.box.h * 0.5), -1, 1);
      };
      return { mutate, key, guide: false };
    }
    case "move": {
      let x = s.x + dx;
      const snapped = !modifiers.altKey && Math.abs(x - ref.w / 2) < snapDistance;
      if (snapped) x = ref.w / 2;
      const y = s.y + dy;
      return {
        mutate: (layer) => {
          layer.x = x;
          layer.y = y;
        },
        key,
        guide: snapped,
      };
    }
    case "scale": {
      const reach = Math.hypot(p.x - s.x, p.y - s.y);
      const grip = Math.max(1, Math.hypot(drag.start.x - s.x, drag.start.y - s.y));
      const f = Math.max(0.1, reach / grip);
      return { mutate: (layer) => scaleLayer(layer, s, f), key, guide: false };
    }
    case "rotate": {
      let a = (Math.atan2(p.y - s.y, p.x - s.x) * 180) / Math.PI + 90;
      if (modifiers.shiftKey) a = Math.round(a / 15) * 15;
      a = ((((a + 540) % 360) + 360) % 360) - 180;
      const rot = Math.round(a * 2) / 2;
      return {
        mutate: (layer) => {
          layer.rot = rot;
        },
        key,
        guide: false,
      };
    }
  }
}

/** A box over a layer in CSS pixels of the card: its size, its centre and its turn in degrees. */
export interface OverlayBox {
  left: number;
  top: number;
  width: number;
  height: number;
  rot: number;
}

/** The layer's box × scale, centred where the layer lies in the card and turned with it. */
export function overlayBox(layer: Layer, box: Size, geometry: CardGeometry): OverlayBox {
  const width = box.w * geometry.scale;
  const height = box.h * geometry.scale;
  const cx = geometry.offsetX + layer.x * geometry.scale;
  const cy = geometry.offsetY + layer.y * geometry.scale;
  return { left: cx - width / 2, top: cy - height / 2, width, height, rot: layer.rot ?? 0 };
}

/** The left edge of the centre guide in CSS pixels of the card. */
export function guideLeft(geometry: CardGeometry, ref: RefFrame): number {
  return geometry.offsetX + (ref.w / 2) * geometry.scale;
}

/** The drop-target box is replaced only when it moved or changed width. */
export function sameDropTarget(a: OverlayBox | null, b: OverlayBox | null): boolean {
  if (!a || !b) return a === b;
  return a.left === b.left && a.top === b.top && a.width === b.width;
}

/** The inputs of a slide canvas that decide whether it is evaluated again. */
export interface CanvasInputs {
  doc: Pick<SceneDocument, "bg" | "ref">;
  slide: Slide;
  index: number;
  aspect: number;
  cssWidth: number;
  locale: string;
  version: number;
  selectedLayer: string | null;
  active: boolean;
  interactive: boolean;
}

/**
 * The canvas's comparator: equal when the slide, the document's background and frame (by
 * identity) and every plain input are the same. The document object and callbacks do not count.
 */
export function sameCanvasInputs(a: CanvasInputs, b: CanvasInputs): boolean {
  return (
    a.slide === b.slide &&
    a.doc.bg === b.doc.bg &&
    a.doc.ref === b.doc.ref &&
    a.index === b.index &&
    a.aspect === b.aspect &&
    a.cssWidth === b.cssWidth &&
    a.locale === b.locale &&
    a.version === b.version &&
    a.selectedLayer === b.selectedLayer &&
    a.active === b.active &&
    a.interactive === b.interactive
  );
}

/** Only the dragged items whose type is an image's; the rest of a drop is ignored. */
export function imageFiles<F extends { type: string }>(files: Iterable<F>): F[] {
  return [...files].filter((file) => file.type.startsWith("image/"));
}
