import { describe, expect, it } from "vitest";
import type { Layer } from "../document/scene/layers";
import type { Slide } from "../render/types";
import {
  backingSize,
  cardGeometry,
  dragStep,
  hitTest,
  imageFiles,
  overlayBox,
  pressMode,
  sameCanvasInputs,
  startDrag,
  toReference,
  type CanvasInputs,
  type DragMode,
  type Measure,
} from "./canvasGeometry";

const ref = { w: 1000, h: 2173 };
const box: Measure = (layer) => ({ w: "w" in layer ? layer.w : 100, h: "h" in layer && layer.h ? layer.h : "w" in layer ? layer.w : 100 });
const shape = (id: string, fields: Partial<Layer> = {}): Layer =>
  ({ id, type: "shape", shape: "rect", x: 500, y: 500, w: 200, h: 100, fill: "#ffffff", ...fields }) as Layer;

function applyDrag(layer: Layer, mode: DragMode, from: [number, number], to: [number, number], mods = { altKey: false, shiftKey: false }) {
  const drag = startDrag(mode, layer, { x: from[0], y: from[1] }, box(layer));
  const step = dragStep(drag, { x: to[0], y: to[1] }, mods, ref);
  const copy = structuredClone(layer);
  step.mutate(copy);
  return { layer: copy, step };
}

describe("card geometry", () => {
  it("fills a card of the frame's own aspect and letterboxes another", () => {
    const full = cardGeometry(200, 2868 / 1320, ref);
    expect(full.scale).toBeLessThan(0.2);
    expect(full.scale).toBeGreaterThan(0.199);
    expect(Math.abs(full.offsetX)).toBeLessThan(0.1);
    expect(Math.abs(full.offsetY)).toBeLessThan(0.1);
    const square = cardGeometry(200, 1, ref);
    expect(square.height).toBe(200);
    expect(square.offsetY).toBe(0);
    expect(square.offsetX).toBeCloseTo((200 - 1000 * (200 / 2173)) / 2, 9);
    expect(toReference(square, 10 + square.offsetX + 50 * square.scale, 20 + 100 * square.scale, 10, 20)).toEqual({
      x: expect.closeTo(50, 9),
      y: expect.closeTo(100, 9),
    });
  });

  it.each([
    [3, 400, 869],
    [2, 400, 869],
    [1.5, 300, 652],
    [undefined, 200, 435],
    [0, 200, 435],
  ])("caps the backing store at twice the CSS size (ratio %s)", (ratio, width, height) => {
    expect(backingSize(200, 434.5, ratio)).toEqual({ width, height });
  });
});

describe("hit test", () => {
  const bottom = shape("bottom", { w: 600, h: 600 });
  const turned = shape("turned", { w: 400, h: 40, rot: 45 });
  const slide: Slide = { id: "s", layers: [bottom, turned] };

  it("finds the topmost layer whose turned box holds the point, edges included", () => {
    expect(hitTest(slide, { x: 560, y: 560 }, box)?.id).toBe("turned");
    expect(hitTest({ id: "s", layers: [shape("a"), shape("b")] }, { x: 600, y: 550 }, box)?.id).toBe("b");
    expect(hitTest(slide, { x: 800, y: 500 }, box)?.id).toBe("bottom");
  });

  it("a point in the upright box of a turned layer but outside the layer picks the one below, or nothing", () => {
    // (660, 480) lies within 200 × 20 of the centre, yet far off the 45° diagonal.
    expect(hitTest(slide, { x: 660, y: 480 }, box)?.id).toBe("bottom");
    expect(hitTest({ id: "s", layers: [turned] }, { x: 660, y: 480 }, box)).toBeNull();
  });
});

describe("drags", () => {
  it.each<[string, number, boolean, number, boolean]>([
    ["snaps at 7.9 units from the middle", 507.9, false, 500, true],
    ["does not snap at 8 units", 508, false, 508, false],
    ["never snaps with Alt", 500.5, true, 500.5, false],
  ])("a move %s", (_, targetX, altKey, x, guide) => {
    const mods = { altKey, shiftKey: false };
    const { layer, step } = applyDrag(shape("a", { x: 300, y: 300 }), "move", [310, 320], [targetX + 10, 400], mods);
    expect(layer).toMatchObject({ x, y: 380 });
    expect(step).toMatchObject({ key: "move:a", guide });
  });

  it("computes each move from the start, not from the previous move", () => {
    const start = shape("a", { x: 100, y: 100 });
    const drag = startDrag("move", start, { x: 0, y: 0 }, box(start));
    const live = structuredClone(start);
    for (const x of [10, 20, 30]) dragStep(drag, { x, y: 5 }, { altKey: false, shiftKey: false }, ref).mutate(live);
    expect(live).toMatchObject({ x: 130, y: 105 });
    expect(drag.layer.x).toBe(100);
  });

  it.each<[string, Layer, object]>([
    [
      "text stops at factor 0.1, size 10 and width 80",
      { id: "t", type: "text", x: 0, y: 0, w: 700, size: 60, font: "Inter", weight: 700, lh: 1, ls: 0, color: "#fff", accent: "#fff" },
      { size: 10, w: 80 },
    ],
    [
      "a big text stops at factor 0.1",
      { id: "t", type: "text", x: 0, y: 0, w: 2000, size: 300, font: "Inter", weight: 700, lh: 1, ls: 0, color: "#fff", accent: "#fff" },
      { size: 30, w: 200 },
    ],
    ["a device stops at 40", { id: "d", type: "device", model: "iphone", screen: "", x: 0, y: 0, w: 300 }, { w: 40 }],
    ["a shape without h scales from w", { id: "s", type: "shape", shape: "circle", x: 0, y: 0, w: 1000, fill: "#fff" }, { w: 100, h: 100 }],
    ["a sticker without size scales from 40", { id: "k", type: "sticker", char: "★", x: 0, y: 0 } as Layer, { size: 10 }],
  ])("scaling %s", (_, layer, fields) => {
    // The grip starts 100 units from the centre and ends 5 units from it: factor 0.05.
    expect(applyDrag(layer, "scale", [100, 0], [5, 0]).layer).toMatchObject(fields);
  });

  it("scales about the centre by the ratio of distances, unrounded", () => {
    const { layer } = applyDrag({ id: "k", type: "sticker", char: "★", x: 0, y: 0 } as Layer, "scale", [100, 0], [0, 150]);
    expect(layer).toMatchObject({ size: 60, x: 0, y: 0 });
    const grown = applyDrag(shape("a", { x: 0, y: 0, w: 30, h: 10 }), "scale", [0, 0], [0, 3]);
    // A grip on the centre counts as one unit away.
    expect(grown.layer).toMatchObject({ w: 90, h: 30 });
  });

  it.each<[string, [number, number], boolean, number]>([
    ["straight right with Shift", [600, 500], true, 90],
    ["straight below with Shift", [500, 600], true, -180],
    ["straight above", [500, 400], false, 0],
    ["to the lower left, to the half degree", [400, 560], false, -121],
    ["near 20° with Shift", [540, 390], true, 15],
  ])("rotating %s", (_, to, shiftKey, rot) => {
    expect(applyDrag(shape("a"), "rotate", [500, 400], to, { altKey: false, shiftKey }).layer.rot).toBe(rot);
  });

  it("pans by half the device's width over the whole range and clamps", () => {
    const device: Layer = { id: "d", type: "device", model: "iphone", screen: "up:a", x: 500, y: 500, w: 400, panX: 0.5 };
    expect(pressMode(device, true)).toBe("pan");
    expect(pressMode({ ...device, screen: "ph:feed:#000000:l" }, true)).toBe("move");
    expect(pressMode(device, false)).toBe("move");
    const { layer, step } = applyDrag(device, "pan", [500, 500], [400, 700]);
    expect(layer).toMatchObject({ panX: 0, panY: 1, x: 500 });
    expect(step.key).toBe("pan:d");
    const gone = applyDrag(device, "pan", [500, 500], [400, 700]);
    const text = { ...shape("d") };
    gone.step.mutate(text);
    expect(text).toEqual(shape("d"));
  });
});

describe("overlay and comparator", () => {
  it("places a turned layer's box by the card's scale and offsets", () => {
    const geometry = cardGeometry(200, 1, ref);
    const placed = overlayBox(shape("a", { x: 500, y: 1000, rot: 30 }), { w: 200, h: 100 }, geometry);
    expect(placed.rot).toBe(30);
    expect(placed.left + placed.width / 2).toBeCloseTo(100, 9);
    expect(placed.top + placed.height / 2).toBeCloseTo(1000 * geometry.scale, 9);
    expect(placed.width).toBeCloseTo(200 * geometry.scale, 9);
  });

  const doc = { bg: { type: "solid" as const, color: "#000000" }, ref };
  const inputs: CanvasInputs = {
    doc,
    slide: { id: "s", layers: [] },
    index: 0,
    aspect: 2,
    cssWidth: 200,
    locale: "en-US",
    version: 0,
    selectedLayer: null,
    active: false,
    interactive: true,
  };

  it("ignores the document object itself but not its background or frame", () => {
    expect(sameCanvasInputs(inputs, { ...inputs, doc: { ...doc } })).toBe(true);
    expect(sameCanvasInputs(inputs, { ...inputs, doc: { ...doc, bg: { ...doc.bg } } })).toBe(false);
    expect(sameCanvasInputs(inputs, { ...inputs, doc: { ...doc, ref: { ...ref } } })).toBe(false);
  });

  it.each<[keyof CanvasInputs, unknown]>([
    ["slide", { id: "s", layers: [] }],
    ["index", 1],
    ["aspect", 1],
    ["cssWidth", 201],
    ["locale", "pt-BR"],
    ["version", 1],
    ["selectedLayer", "a"],
    ["active", true],
    ["interactive", false],
  ])("redraws when %s changes", (field, value) => {
    expect(sameCanvasInputs(inputs, { ...inputs, [field]: value })).toBe(false);
  });

  it("keeps only image files of a drop", () => {
    const files = [{ type: "text/plain" }, { type: "image/png" }, { type: "application/pdf" }, { type: "image/jpeg" }];
    expect(imageFiles(files)).toEqual([{ type: "image/png" }, { type: "image/jpeg" }]);
  });
});
