import { describe, expect, it } from "vitest";
import { createRenderEnv } from "./env";
import { paintPasses } from "./paintPasses";
import { fakeCanvas, RecordingContext } from "../../tests/support/recordingContext";
import { renderSlide, slideSteps } from "./slide";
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
