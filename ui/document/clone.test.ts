import { describe, expect, it } from "vitest";
import type { SceneDocument } from "../render/types";
import { cloneDocument, deepClone, reuseUnchanged, unchangedDocument } from "./clone";

const doc = (): SceneDocument => ({
  theme: "aurora",
  palette: 0,
  bg: { type: "solid", color: "#101010", grain: 0.1 },
  ref: { w: 1000, h: 2173 },
  slides: [
    { id: "a", layers: [{ id: "t", type: "sticker", char: "★", size: 40, x: 1, y: 2 }] },
    { id: "b", layers: [] },
  ],
});

describe("copies", () => {
  it("drops absent fields and keeps only JSON values", () => {
    const copy = deepClone({ a: 1, gone: undefined, list: [1, { b: "x" }], when: new Date(0) });
    expect(copy).toEqual({ a: 1, list: [1, { b: "x" }], when: "1970-01-01T00:00:00.000Z" });
    expect("gone" in copy).toBe(false);
  });

  it("copies a document as the JSON copy does, also after its slides' texts were kept", () => {
    const old = { ...doc(), layout: undefined, brand: undefined } as SceneDocument;
    const expected = deepClone(old);
    expect(JSON.stringify(cloneDocument(old))).toBe(JSON.stringify(expected));
    reuseUnchanged(old, deepClone(old));
    const copy = cloneDocument(old);
    expect(copy).toStrictEqual(expected);
    expect(copy.slides[0]).not.toBe(old.slides[0]);
    expect(Object.keys(copy)).toEqual(["theme", "palette", "bg", "ref", "slides"]);
  });

  it("gives back the old slides, background and frame that did not change", () => {
    const old = doc();
    const changed = deepClone(old);
    changed.slides[1]!.layers.push({ id: "n", type: "sticker", char: "♥", size: 20, x: 0, y: 0 });
    expect(reuseUnchanged(old, changed)).toBe(changed);
    expect(changed.slides[0]).toBe(old.slides[0]);
    expect(changed.slides[1]).not.toBe(old.slides[1]);
    expect(changed.bg).toBe(old.bg);
    expect(changed.ref).toBe(old.ref);
    expect(unchangedDocument(old, changed)).toBe(false);
  });

  it("matches slides by id, not position, and compares field order", () => {
    const old = doc();
    const changed = deepClone(old);
    changed.slides.reverse();
    changed.ref = { h: 2173, w: 1000 };
    changed.bg = { ...old.bg, grain: 0.2 };
    reuseUnchanged(old, changed);
    expect(changed.slides[0]).toBe(old.slides[1]);
    expect(changed.slides[1]).toBe(old.slides[0]);
    expect(changed.ref).not.toBe(old.ref);
    expect(changed.bg).not.toBe(old.bg);
    expect(unchangedDocument(old, changed)).toBe(false);
  });

  it.each<[string, (d: SceneDocument) => void, boolean]>([
    ["nothing", () => {}, true],
    ["a palette index", (d) => (d.palette = 1), false],
    ["a removed slide", (d) => d.slides.pop(), false],
    ["a new layout", (d) => (d.layout = "b-classic"), false],
  ])("an edit of %s is unchanged: %s", (_, edit, same) => {
    const old = doc();
    const changed = deepClone(old);
    edit(changed);
    expect(unchangedDocument(old, reuseUnchanged(old, changed))).toBe(same);
  });
});
