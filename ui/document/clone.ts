// Copies of documents and the identity keeping that lets views compare by object: an edit
// works on a JSON copy, and whatever came out equal is swapped back for the old object.

import type { SceneDocument } from "../render/types";

/**
 * A JSON copy: fields set to undefined disappear, and nothing but JSON values survives.
 * Undefined itself (which JSON cannot hold) copies as undefined.
 */
export function deepClone<T>(value: T): T {
  if (value === undefined) return value;
  return JSON.parse(JSON.stringify(value)) as T;
}

// Documents are never changed in place, so the JSON text of an object that an edit kept is the
// same at every later edit: each is written once, not once per edit.
const jsonTexts = new WeakMap<object, string>();

function jsonOf(value: unknown): string {
  if (value === null || typeof value !== "object") return JSON.stringify(value);
  let text = jsonTexts.get(value);
  if (text === undefined) {
    text = JSON.stringify(value);
    jsonTexts.set(value, text);
  }
  return text;
}

const sameJson = (a: unknown, b: unknown): boolean => jsonOf(a) === jsonOf(b);

/**
 * The same copy as `deepClone` of a document, made from the slides' kept JSON texts so that
 * slides an earlier edit kept are not written out again.
 */
export function cloneDocument(doc: SceneDocument): SceneDocument {
  const copy: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(doc)) {
    if (key === "slides" && Array.isArray(value)) copy[key] = value.map((slide) => JSON.parse(jsonOf(slide)) as unknown);
    else if (value !== undefined && typeof value !== "function") copy[key] = JSON.parse(jsonOf(value)) as unknown;
  }
  return copy as unknown as SceneDocument;
}

/**
 * Puts the old objects back into the edited copy wherever their JSON text did not change: each
 * slide (matched by id), the background and the reference frame. Changes and returns `changed`.
 * Both documents count as final from here on: their JSON texts are kept for later comparisons,
 * so neither may be changed in place afterwards (edit a new copy instead).
 */
export function reuseUnchanged(old: SceneDocument, changed: SceneDocument): SceneDocument {
  const oldSlides = new Map(old.slides.map((slide) => [slide.id, slide]));
  changed.slides = changed.slides.map((slide) => {
    const before = oldSlides.get(slide.id);
    if (!before) return slide;
    if (sameJson(before, slide)) return before;
    // Within a changed slide, the layers that did not change stay the same objects too: the
    // canvas keeps its picture of the layers under an edited one by their identity.
    if (Array.isArray(slide.layers) && Array.isArray(before.layers)) {
      const oldLayers = new Map(before.layers.filter((layer) => layer && typeof layer === "object").map((layer) => [layer.id, layer]));
      slide.layers = slide.layers.map((layer) => {
        const kept = layer && typeof layer === "object" ? oldLayers.get(layer.id) : undefined;
        return kept && sameJson(kept, layer) ? kept : layer;
      });
    }
    return slide;
  });
  if (sameJson(old.bg, changed.bg)) changed.bg = old.bg;
  if (sameJson(old.ref, changed.ref)) changed.ref = old.ref;
  return changed;
}

/**
 * True when `reuseUnchanged` gave back every part of the old document and the remaining fields
 * are equal: an edit that changed nothing then keeps the old document and leaves no empty step.
 */
export function unchangedDocument(old: SceneDocument, changed: SceneDocument): boolean {
  const { slides: oldSlides, bg: _oldBg, ref: _oldRef, ...oldRest } = old;
  const { slides, bg, ref, ...rest } = changed;
  return (
    bg === old.bg &&
    ref === old.ref &&
    slides.length === oldSlides.length &&
    slides.every((slide, index) => slide === oldSlides[index]) &&
    sameJson(oldRest, rest)
  );
}
