import { describe, expect, it } from "vitest";
import type { DeviceLayer, Layer } from "./scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import { appendLayer, deviceAt, duplicateLayer, editLayer, offsetCopy, removeImageRefs, removeLayer, restackLayer } from "./documentEdits";

const device = (id: string, x: number, w: number, screen = ""): DeviceLayer => ({
  id,
  type: "device",
  model: "iphone",
  screen,
  x,
  y: 1000,
  w,
});
const sticker = (id: string): Layer => ({ id, type: "sticker", char: "★", size: 40, x: 10, y: 20 });

describe("device under a point", () => {
  // iPhone boxes are about twice as high as wide: both devices span y 1000 ± ~430.
  const slide: Slide = { id: "s", layers: [device("small", 300, 400), device("wide", 600, 400), device("top", 500, 200)] };

  it.each([
    ["the topmost device holding the point", { x: 520, y: 1000 }, "top"],
    ["a lower one where the top does not reach", { x: 750, y: 1000 }, "wide"],
    ["an edge point", { x: 800, y: 1000 }, "wide"],
    ["the widest (the lowest of equals) outside every device", { x: 5, y: 5 }, "small"],
  ])("is %s", (_, point, id) => {
    expect(deviceAt(slide, point)?.id).toBe(id);
  });

  it("ignores rotation and is none on a slide without devices", () => {
    expect(deviceAt({ id: "s", layers: [{ ...device("d", 500, 200), rot: 90 }] }, { x: 599, y: 1200 })?.id).toBe("d");
    expect(deviceAt({ id: "s", layers: [sticker("k")] }, { x: 10, y: 20 })).toBeUndefined();
  });
});

describe("removing a picture", () => {
  it("clears the background keeping its grain, the devices' screens and the image layers", () => {
    const doc: SceneDocument = {
      theme: "aurora",
      palette: 0,
      ref: { w: 1000, h: 2173 },
      bg: { type: "image", src: "up:a", color: "#ffffff", grain: 0.3 },
      slides: [
        {
          id: "s",
          bg: { type: "image", src: "up:a" },
          layers: [
            device("d1", 300, 300, "up:a"),
            device("d2", 600, 300, "up:a"),
            device("d3", 600, 300, "up:b"),
            { id: "i", type: "image", src: "up:a", x: 0, y: 0, w: 10 },
          ],
        },
      ],
    };
    const frozen = structuredClone(doc);
    const copy = removeImageRefs(doc, "up:a");
    expect(doc).toEqual(frozen);
    expect(copy.bg).toEqual({ type: "solid", color: "#222222", grain: 0.3 });
    expect(copy.slides[0]!.bg).toBeUndefined();
    expect(copy.slides[0]!.layers.map((l) => [l.id, l.type === "device" ? l.screen : null])).toEqual([
      ["d1", ""],
      ["d2", ""],
      ["d3", "up:b"],
    ]);
  });
});

describe("layer operations", () => {
  const doc = (): SceneDocument => ({
    theme: "aurora",
    palette: 0,
    ref: { w: 1000, h: 2173 },
    bg: { type: "none" },
    slides: [{ id: "s", layers: [sticker("a"), sticker("b"), sticker("c")] }],
  });
  const ids = (d: SceneDocument) => d.slides[0]!.layers.map((l) => l.id);

  it.each<[string, (d: SceneDocument) => unknown, string[]]>([
    ["front puts the layer on top", (d) => restackLayer(d, 0, "a", "front"), ["b", "c", "a"]],
    ["back puts it at the bottom", (d) => restackLayer(d, 0, "c", "back"), ["c", "a", "b"]],
    ["remove takes it out", (d) => removeLayer(d, 0, "b"), ["a", "c"]],
    ["append puts a layer on top", (d) => appendLayer(d, 0, sticker("n")), ["a", "b", "c", "n"]],
    [
      "a missing layer changes nothing",
      (d) => [restackLayer(d, 0, "x", "front"), removeLayer(d, 0, "x"), duplicateLayer(d, 0, "x", "n")],
      ["a", "b", "c"],
    ],
    ["a missing slide changes nothing", (d) => [appendLayer(d, 3, sticker("n")), restackLayer(d, 3, "a", "back")], ["a", "b", "c"]],
  ])("%s", (_, op, expected) => {
    const d = doc();
    op(d);
    expect(ids(d)).toEqual(expected);
  });

  it("duplicates 40 units right and below with the new id, and edits only existing layers", () => {
    const d = doc();
    expect(duplicateLayer(d, 0, "a", "n")).toBe(true);
    expect(d.slides[0]!.layers[3]).toEqual({ ...sticker("a"), id: "n", x: 50, y: 60 });
    editLayer(d, 0, "n", (l) => (l.x = 1));
    editLayer(d, 0, "gone", () => {
      throw new Error("must not run");
    });
    expect(d.slides[0]!.layers[3]!.x).toBe(1);
    expect(d.slides[0]!.layers[0]!.x).toBe(10);
    expect(offsetCopy(sticker("a"), "p", 30)).toMatchObject({ id: "p", x: 40, y: 50 });
  });
});
