// Edits of one scene document that several editor operations share: a mutation run on a copy,
// finding the device under a point, removing every use of a picture, and the layer operations.
// The layer operations change the document they are given, which is always the editor's
// working copy.

import { mainDevice, devicesOfSlide } from "./screens";
import { deviceSize } from "../render/devices";
import type { DeviceLayer, Layer } from "./scene/layers";
import type { Point, SceneDocument, Slide } from "../render/types";
import { cloneDocument, deepClone, reuseUnchanged, unchangedDocument } from "./clone";

/**
 * A copy of the document with the mutation run on it, holding the old objects wherever
 * nothing changed; the old document itself when the mutation changed nothing.
 */
export function editedDocument(doc: SceneDocument, mutation: (copy: SceneDocument) => void): SceneDocument {
  const copy = cloneDocument(doc);
  mutation(copy);
  reuseUnchanged(doc, copy);
  return unchangedDocument(doc, copy) ? doc : copy;
}

/**
 * The topmost device whose upright box holds the point (edges included, rotation ignored), else
 * the slide's widest device, else undefined when the slide has none.
 */
export function deviceAt(slide: Slide, point: Point): DeviceLayer | undefined {
  const devices = devicesOfSlide(slide);
  for (let i = devices.length - 1; i >= 0; i--) {
    const device = devices[i]!;
    const box = deviceSize(device);
    if (Math.abs(point.x - device.x) <= box.w / 2 && Math.abs(point.y - device.y) <= box.h / 2) return device;
  }
  return mainDevice(slide);
}

/**
 * A copy of the document without any use of the reference: an image background becomes dark
 * solid (keeping its grain), a slide's own image background goes, image layers go and devices
 * show the empty placeholder screen.
 */
export function removeImageRefs(doc: SceneDocument, ref: string): SceneDocument {
  const copy = deepClone(doc);
  if (copy.bg.type === "image" && copy.bg.src === ref) {
    const grain = copy.bg.grain;
    copy.bg = grain === undefined ? { type: "solid", color: "#222222" } : { type: "solid", color: "#222222", grain };
  }
  for (const slide of copy.slides) {
    if (slide.bg && slide.bg.type === "image" && slide.bg.src === ref) delete slide.bg;
    slide.layers = slide.layers.filter((layer) => !(layer.type === "image" && layer.src === ref));
    for (const layer of slide.layers) if (layer.type === "device" && layer.screen === ref) layer.screen = "";
  }
  return copy;
}

/** The layer with that id on that slide, or undefined. */
export function findLayer(doc: SceneDocument, slideIndex: number, layerId: string | null): Layer | undefined {
  if (layerId === null) return undefined;
  return doc.slides[slideIndex]?.layers.find((layer) => layer.id === layerId);
}

/** Runs the mutation on the layer when it exists. */
export function editLayer(doc: SceneDocument, slideIndex: number, layerId: string, mutation: (layer: Layer) => void): void {
  const layer = findLayer(doc, slideIndex, layerId);
  if (layer) mutation(layer);
}

/** Puts the layer on top of the slide's stack. */
export function appendLayer(doc: SceneDocument, slideIndex: number, layer: Layer): void {
  doc.slides[slideIndex]?.layers.push(layer);
}

export function removeLayer(doc: SceneDocument, slideIndex: number, layerId: string): void {
  const slide = doc.slides[slideIndex];
  if (slide) slide.layers = slide.layers.filter((layer) => layer.id !== layerId);
}

/** A copy of the layer with a new id, moved by `offset` reference units right and down. */
export function offsetCopy(layer: Layer, newId: string, offset: number): Layer {
  const copy = deepClone(layer);
  copy.id = newId;
  copy.x += offset;
  copy.y += offset;
  return copy;
}

/** Appends a copy of the layer 40 units right of and below it; false when the layer is gone. */
export function duplicateLayer(doc: SceneDocument, slideIndex: number, layerId: string, newId: string): boolean {
  const layer = findLayer(doc, slideIndex, layerId);
  if (!layer) return false;
  appendLayer(doc, slideIndex, offsetCopy(layer, newId, 40));
  return true;
}

/** Moves the layer to the top of the stack ("front") or to the bottom (any other direction). */
export function restackLayer(doc: SceneDocument, slideIndex: number, layerId: string, direction: string): void {
  const slide = doc.slides[slideIndex];
  const layer = slide && findLayer(doc, slideIndex, layerId);
  if (!slide || !layer) return;
  const rest = slide.layers.filter((other) => other !== layer);
  slide.layers = direction === "front" ? [...rest, layer] : [layer, ...rest];
}
