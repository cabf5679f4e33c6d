import { beforeEach, describe, expect, it } from "vitest";
import { createRenderEnv, type RenderEnv } from "./env";
import { fakeCanvas, RecordingContext } from "../../tests/support/recordingContext";
import { drawLayer, measureLayer, renderSlide, slideSteps } from "./slide";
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
  size: 20,
  lh: 1.5,
  ls: 0,
  color: "#fff",
  accent: "#f00",
};
const shape: ShapeLayer = { id: "s", type: "shape", shape: "circle", x: 10, y: 20, w: 80, h: 0, fill: "#fff" };

function doc(slideBg?: SceneDocument["bg"]): SceneDocument {
  return {
    theme: "t",
    palette: 0,
    bg: { type: "solid", color: "#123456" },
    ref: { w: 1000, h: 2173 },
    slides: [{ id: "a", layers: [text], ...(slideBg ? { bg: slideBg } : {}) }],
  };
}

let env: RenderEnv;
beforeEach(() => {
  env = createRenderEnv({ canvasFactory: fakeCanvas });
});

describe("renderSlide", () => {
  it("clears, paints the background over the whole canvas, then centres the scaled frame", () => {
    const ctx = new RecordingContext(1000, 2000);
    const d = doc();
    renderSlide({ ctx, env, width: 1000, height: 2000, doc: d, slide: d.slides[0]!, locale: "en-US" });
    // A background this large is painted in twenty bands of rows.
    const band = (top: number) => [
      "save()",
      "beginPath()",
      `rect(0,${top},1000,100)`,
      "clip()",
      "fillStyle=#123456",
      "fillRect(0,0,1000,2000) #123456",
      "restore()",
    ];
    expect(ctx.ops.slice(0, 144)).toEqual([
      "save()",
      "clearRect(0,0,1000,2000)",
      ...Array.from({ length: 20 }, (_, i) => i * 100).flatMap(band),
      "translate(39.807,0)",
      "scale(0.92,0.92)",
    ]);
    expect(ctx.ops.at(-1)).toBe("restore()");
    expect(ctx.only("fillText").length).toBe(2);
  });

  it("does not clear a new canvas again", () => {
    const ctx = new RecordingContext(1000, 2000);
    const d = doc();
    renderSlide({ ctx, env, width: 1000, height: 2000, doc: d, slide: d.slides[0]!, locale: "en-US", fresh: true });
    expect(ctx.only("clearRect")).toEqual([]);
    expect(ctx.only("fillRect").length).toBeGreaterThan(0);
  });

  it("lets a slide's own none background leave the canvas transparent", () => {
    const ctx = new RecordingContext(100, 200);
    const d = doc({ type: "none" });
    renderSlide({ ctx, env, width: 100, height: 200, doc: d, slide: d.slides[0]!, locale: "en-US" });
    expect(ctx.only("fillRect")).toEqual([]);
  });

  it("draws the layers around an entry that is no layer", () => {
    const ctx = new RecordingContext(1000, 2000);
    const d = doc();
    const slide = { id: "a", layers: [text, null, "x", text] as unknown as Layer[] };
    renderSlide({ ctx, env, width: 1000, height: 2000, doc: d, slide, locale: "en-US" });
    expect(ctx.only("fillText").length).toBe(4);
  });
});

describe("slideSteps", () => {
  it("makes a tilted device's screen, flat picture, turn and tilt in steps of their own and draws what renderSlide draws", () => {
    const device: DeviceLayer = { id: "d", type: "device", model: "iphone", screen: "", x: 500, y: 1000, w: 400, tiltX: 10, tiltY: -15 };
    const d = { ...doc(), slides: [{ id: "a", layers: [shape, device] }] };
    let made = 0;
    const counting = createRenderEnv({ canvasFactory: (width, height) => (made++, fakeCanvas(width, height)) });
    const stepped = new RecordingContext(500, 1000);
    const madeAtStops: number[] = [];
    for (const _ of slideSteps({ ctx: stepped, env: counting, width: 500, height: 1000, doc: d, slide: d.slides[0]!, locale: "en-US" }))
      madeAtStops.push(made);
    const whole = new RecordingContext(500, 1000);
    renderSlide({ ctx: whole, env, width: 500, height: 1000, doc: d, slide: d.slides[0]!, locale: "en-US" });
    expect(stepped.ops).toEqual(whole.ops);
    // Before the shape, before the device, then after its screen, flat picture, turn and tilt,
    // and after its body (the warped picture, whole): each of the device's steps makes its own
    // picture, and its drawing makes none again.
    expect(madeAtStops).toHaveLength(7);
    const [, beforeDevice, screen, flat, turned, tilted, body] = madeAtStops;
    expect(Math.min(screen! - beforeDevice!, flat! - screen!, turned! - flat!, tilted! - turned!)).toBeGreaterThan(0);
    expect(body).toBe(tilted);
    expect(made).toBe(tilted);
  });

  it("stops between a device's shadow, its body and its screen, drawing what renderSlide draws", () => {
    const device: DeviceLayer = { id: "d", type: "device", model: "iphone", screen: "", x: 250, y: 500, w: 200, shadow: 0.5 };
    const d = { ...doc(), ref: { w: 500, h: 1000 }, slides: [{ id: "a", layers: [device] }] };
    const stepped = new RecordingContext(500, 1000);
    const atStops: number[] = [];
    for (const _ of slideSteps({ ctx: stepped, env, width: 500, height: 1000, doc: d, slide: d.slides[0]!, locale: "en-US" }))
      atStops.push(stepped.drawn.length);
    const whole = new RecordingContext(500, 1000);
    renderSlide({ ctx: whole, env, width: 500, height: 1000, doc: d, slide: d.slides[0]!, locale: "en-US" });
    expect(stepped.ops).toEqual(whole.ops);
    // Before the device, after its screen's picture, after its shadow (one picture, the
    // renderer's blur, under the frame), then after its body: the screen comes last.
    expect(atStops).toHaveLength(4);
    expect(atStops[1]).toBe(atStops[0]);
    expect(stepped.drawn.slice(atStops[1], atStops[2]).map((o) => o.op)).toEqual(["drawImage"]);
    expect(stepped.drawn.slice(atStops[2], atStops[3]).map((o) => o.op)).not.toContain("drawImage");
    expect(stepped.drawn.slice(atStops[3]).map((o) => o.op)).toEqual(["clip", "fillRect", "drawImage", "fillRect", "fill"]);
  });
});

describe("drawLayer", () => {
  it.each([
    [{}, ["translate(10,20)"]],
    [{ rot: 90, opacity: 0 }, ["translate(10,20)", "rotate(1.571)", "globalAlpha=0"]],
    [{ rot: 0, opacity: 1.5 }, ["translate(10,20)"]],
  ])("places a layer with %j", (fields, expected) => {
    const ctx = new RecordingContext();
    drawLayer(ctx, env, { ...shape, ...fields }, "en-US");
    expect(ctx.ops[0]).toBe("save()");
    expect(ctx.ops.slice(1, 1 + expected.length)).toEqual(expected);
    expect(ctx.ops.at(-1)).toBe("restore()");
  });
});

describe("measureLayer", () => {
  it.each([
    [shape, { w: 80, h: 80 }],
    [
      { ...shape, h: 30 },
      { w: 80, h: 30 },
    ],
    [
      { id: "k", type: "sticker", x: 0, y: 0, char: "✨", size: 200 },
      { w: 230, h: 230 },
    ],
    [
      { id: "i", type: "image", x: 0, y: 0, w: 120, src: "data:not-loaded" },
      { w: 120, h: 120 },
    ],
    [text, { w: 400, h: 60 }],
    [
      { ...text, opacity: 0, text: "" },
      { w: 400, h: 30 },
    ],
  ] as Array<[Layer, { w: number; h: number }]>)("boxes %j", (layer, expected) => {
    const box = measureLayer(env, layer, "en-US");
    expect({ w: +box.w.toFixed(6), h: +box.h.toFixed(6) }).toEqual(expected);
  });
});
