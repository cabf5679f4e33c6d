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

const sameJson = (a: unknown, b: unknown): boolean => JSON.stringify(a) === JSON.stringify(b);

/**
 * Puts the old objects back into the edited copy wherever their JSON text did not change: each
 * slide (matched by id), the background and the reference frame. Changes and returns `changed`.
 */
export function reuseUnchanged(old: SceneDocument, changed: SceneDocument): SceneDocument {
  const oldSlides = new Map(old.slides.map((slide) => [slide.id, slide]));
  changed.slides = changed.slides.map((slide) => {
    const before = oldSlides.get(slide.id);
    return before && sameJson(before, slide) ? before : slide;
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
