import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createRenderEnv } from "./env";
import { paintingBands, paintPasses, withWork } from "./paintPasses";
import { fakeCanvas, fakePicture, RecordingContext } from "../../tests/support/recordingContext";
import { renderSlide, slideSteps } from "./slide";
import type { DrawContext } from "./context";
import type { DeviceLayer, Layer, ShapeLayer, TextLayer } from "../document/scene/layers";
import type { SceneDocument } from "./types";

const text: TextLayer = {
  id: "t",
  type: "text",
  x: 500,
  y: 300,
  text: "ab\ncd",
  w: 400,
  font: "Inter Variable",
  weight: 700,
  size: 40,
  lh: 1.5,
  ls: 0,
  color: "#fff",
  accent: "#f00",
};
const ring: ShapeLayer = { id: "r", type: "shape", shape: "ring", x: 300, y: 1800, w: 500, h: 0, fill: ["#0ca", "#fd6"], opacity: 0.5 };
const upright: DeviceLayer = { id: "u", type: "device", model: "iphone", screen: "", x: 500, y: 1100, w: 600, shadow: 0.6 };
const tilted: DeviceLayer = { ...upright, id: "d", rot: 7, tiltX: 12, tiltY: -8 };
const laptop: DeviceLayer = { ...upright, id: "l", model: "laptop", w: 900 };

const slideOf = (layers: Layer[]): SceneDocument => ({
  theme: "t",
  palette: 0,
  bg: { type: "solid", color: "#123456" },
  ref: { w: 1000, h: 2173 },
  slides: [{ id: "a", layers }],
});

// What a drawing painted, in order, with the state it painted in; clips are state, set again by
// every pass.
const paintings = (ctx: RecordingContext) =>
  ctx.drawn
    .filter((op) => op.op !== "clip")
    .map((op) => JSON.stringify(op, (key, value) => (key === "args" && Array.isArray(value) ? value.map(String) : value)));

describe("a layer drawn in passes", () => {
  it.each([
    ["a text", [text]],
    ["a semi-transparent ring", [ring]],
    ["an upright phone with its shadow", [upright]],
    ["a tilted phone with its shadow", [tilted]],
    ["a laptop with its shadow", [laptop]],
    ["all of them", [ring, upright, text, tilted]],
  ])("paints what renderSlide paints, a painting call a pass without a budget: %s", (_, layers) => {
    const doc = slideOf(layers);
    let made = 0;
    const env = createRenderEnv({ canvasFactory: (width, height) => (made++, fakeCanvas(width, height)) });
    const whole = new RecordingContext(1000, 2173);
    renderSlide({ ctx: whole, env, width: 1000, height: 2173, doc, slide: doc.slides[0]!, locale: "en-US" });
    const madeWhole = made;
    made = 0;
    const passed = new RecordingContext(1000, 2173);
    const atStops: number[] = [];
    for (const _ of slideSteps({ ctx: passed, env, width: 1000, height: 2173, doc, slide: doc.slides[0]!, locale: "en-US", passMs: 0 }))
      atStops.push(paintings(passed).length);
    expect(paintings(passed)).toEqual(paintings(whole));
    expect(passed.saveDepth).toBe(0);
    // No step paints more than once, and every painting call of the layers has a step.
    const steps = [0, ...atStops, paintings(passed).length];
    expect(Math.max(...steps.slice(1).map((at, i) => at - steps[i]!))).toBeLessThanOrEqual(1);
    expect(atStops.length).toBeGreaterThanOrEqual(paintings(whole).length - 1);
    // A shadow worked out off the canvas is worked out once (the warps were kept from the
    // drawing in one go): a pass ends only after it has painted.
    expect(made).toBeLessThanOrEqual(madeWhole);
  });

  it("paints in one pass while the drawing stays within its time", () => {
    const ctx = new RecordingContext();
    const passes = [
      ...paintPasses(ctx, 60_000, (c) => {
        c.fillStyle = "#f00";
        c.fillRect(0, 0, 10, 10);
        c.beginPath();
        c.arc(5, 5, 4, 0, Math.PI);
        c.fill();
      }),
    ];
    expect(passes).toHaveLength(0);
    expect(ctx.drawn.map((op) => op.op)).toEqual(["fillRect", "fill"]);
  });
});

describe("a picture or rectangle painted in bands", () => {
  // The page's Path2D, as far as a band's clip uses it.
  class BandPath {
    readonly rects: number[][] = [];
    rect(...args: number[]) {
      this.rects.push(args);
    }
  }
  beforeEach(() => {
    vi.stubGlobal("Path2D", BandPath);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  const picture = fakePicture(500, 400);
  const placed = (set: (ctx: RecordingContext) => void) => {
    const ctx = new RecordingContext(2000, 2000);
    ctx.translate(10.5, 20.25);
    ctx.scale(2, 2);
    set(ctx);
    return ctx;
  };
  it.each([
    ["a picture laid square", placed(() => undefined), "drawImage", [picture, 0, 0, 500, 400], true],
    ["a picture at its own size", placed(() => undefined), "drawImage", [picture, 0, 0], true],
    ["a part of a picture", placed(() => undefined), "drawImage", [picture, 5, 5, 10, 10, 0, 0, 500, 400], true],
    ["a rectangle", placed(() => undefined), "fillRect", [0, 0, 500, 400], true],
    ["a rectangle under a transparent shadow", placed((c) => (c.shadowBlur = 20)), "fillRect", [0, 0, 500, 400], true],
    ["a small picture", placed(() => undefined), "drawImage", [picture, 0, 0, 50, 40], false],
    ["a turned picture", placed((c) => c.rotate(0.1)), "drawImage", [picture, 0, 0, 500, 400], false],
    [
      "a picture casting a shadow",
      placed((c) => ((c.shadowColor = "rgba(0,0,0,0.5)"), (c.shadowBlur = 20))),
      "drawImage",
      [picture, 0, 0, 500, 400],
      false,
    ],
    ["a picture composited otherwise", placed((c) => (c.globalCompositeOperation = "copy")), "drawImage", [picture, 0, 0, 500, 400], false],
    ["a path", placed(() => undefined), "fill", [], false],
  ] as const)("%s", (_, ctx, key, args, cut) => {
    const bands = paintingBands(ctx, key, [...args]);
    if (!cut) return expect(bands).toBeNull();
    // Whole rows, one after another, from the row the box begins in to the row it ends in, each
    // as wide as the box and no larger than a task's share.
    const box = { left: 10.5, top: 20.25, right: 1010.5, bottom: 820.25 };
    expect(bands![0]!.y).toBe(20);
    expect(bands!.at(-1)!.y + bands!.at(-1)!.height).toBe(821);
    for (const [i, band] of bands!.entries()) {
      expect([band.x, band.y, band.width, band.height].every(Number.isInteger)).toBe(true);
      expect(band.x <= box.left && band.x + band.width >= box.right).toBe(true);
      if (i > 0) expect(band.y).toBe(bands![i - 1]!.y + bands![i - 1]!.height);
      expect(band.width * band.height).toBeLessThanOrEqual(250_000);
    }
  });

  it("paints each band once, clipped to it, on the state of the call, a band a pass without a budget", () => {
    const ctx = placed(() => undefined);
    const bands = paintingBands(ctx, "drawImage", [picture, 0, 0, 500, 400])!;
    const passes = [...paintPasses(ctx, 0, (c) => c.drawImage(picture, 0, 0, 500, 400))];
    expect(passes).toHaveLength(bands.length - 1);
    const band = [
      "save()",
      "setTransform(1,0,0,1,0,0)",
      "clip()",
      "setTransform(2,0,0,2,10.5,20.25)",
      "drawImage(·,0,0,500,400)",
      "restore()",
    ];
    expect(ctx.ops.slice(2)).toEqual(bands.flatMap(() => band));
  });
});

describe("work handed to the passes", () => {
  const drawing = (log: string[]) => (c: DrawContext) => {
    c.fillRect(0, 0, 1, 1);
    withWork(
      c,
      function* () {
        log.push("make");
        yield;
        log.push("step");
        yield;
        log.push("step");
        return "made";
      },
      (made) => {
        log.push(`use ${made}`);
        c.fillRect(1, 1, 1, 1);
      },
      (made) => log.push(`release ${made}`),
    );
    c.fillRect(2, 2, 1, 1);
  };

  it("is made at once, used and let go outside passes", () => {
    const ctx = new RecordingContext();
    const log: string[] = [];
    drawing(log)(ctx);
    expect(log).toEqual(["make", "step", "step", "use made", "release made"]);
    expect(ctx.drawn.map((op) => op.box.x0)).toEqual([0, 1, 2]);
  });

  it("is made once, a step a pass without a budget, used by every pass after, and let go when the passes end", () => {
    const ctx = new RecordingContext();
    const log: string[] = [];
    const passes = [...paintPasses(ctx, 0, drawing(log))];
    expect(log.filter((entry) => entry !== "use made")).toEqual(["make", "step", "step", "release made"]);
    // One pass for the first call, one for each step of the work, one for each call after it.
    expect(passes).toHaveLength(5);
    expect(ctx.drawn.map((op) => op.box.x0)).toEqual([0, 1, 2]);
  });
});
