import { describe, expect, it } from "vitest";
import { releaseCanvas, type DrawContext, type ScratchCanvas } from "./context";
import { clearWarpCache, warpedDevice, warpSteps, type WarpEntry } from "./deviceCanvases";
import { createRenderEnv } from "./env";
import { RecordingContext } from "../../tests/support/recordingContext";
import type { DeviceLayer } from "../document/scene/layers";

it("lets go of a tilted device's pictures once its screen picture is replaced, and keeps the new ones", () => {
  const made: ScratchCanvas[] = [];
  const env = createRenderEnv({
    capabilities: { filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: true },
    canvasFactory: (width, height) => {
      const rec = new RecordingContext();
      const canvas = { width, height, getContext: () => rec } as unknown as ScratchCanvas;
      made.push(canvas);
      return canvas;
    },
  });
  const layer = { id: "d", type: "device", model: "iphone", x: 0, y: 0, w: 400, tiltX: 10, tiltY: -12 } as DeviceLayer;
  const draw = (source: object) => warpedDevice(env, layer, 0.5, { w: 200, h: 420 }, source, () => undefined)!;
  const first = draw({});
  const replaced = [...made];
  const second = draw({});
  expect(first.canvas.width * first.canvas.height).toBe(0);
  // The canvas of the turned step is the environment's one, drawn on again.
  expect(replaced.filter((canvas) => canvas.width * canvas.height > 0)).toHaveLength(1);
  expect(second.canvas.width * second.canvas.height).toBeGreaterThan(0);
  expect(draw(second.source as object)).toBe(second);
});

describe("a tilted device's warp in steps", () => {
  const layer = { id: "d", type: "device", model: "iphone", x: 0, y: 0, w: 400, tiltX: 10, tiltY: -12 } as DeviceLayer;
  const frame = (c: DrawContext) => {
    c.fillStyle = "#123";
    c.fillRect(-100, -210, 200, 420);
    c.fillStyle = "#456";
    c.fillRect(-90, -200, 180, 400);
  };
  const recordingEnv = () => {
    const made: { canvas: ScratchCanvas; rec: RecordingContext }[] = [];
    const env = createRenderEnv({
      capabilities: { filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: false },
      canvasFactory: (width, height) => {
        const rec = new RecordingContext(width, height);
        const canvas = { width, height, getContext: () => rec } as unknown as ScratchCanvas;
        made.push({ canvas, rec });
        return canvas;
      },
    });
    return { env, made };
  };
  // What was drawn on the warped picture and on the flat one.
  const drawnOn = (made: { canvas: ScratchCanvas; rec: RecordingContext }[], entry: WarpEntry) => [
    made.find((m) => m.canvas === entry.canvas)!.rec.ops,
    made.find((m) => m.rec.ops.some((op) => op.startsWith("fillRect(-90")))!.rec.ops,
  ];

  it("draws what the warp in one go draws, in many steps without a budget, even when its flat picture is let go between them", () => {
    const whole = recordingEnv();
    const expected = drawnOn(whole.made, warpedDevice(whole.env, layer, 0.5, { w: 200, h: 420 }, null, frame)!);
    const counts: number[] = [];
    for (const letGoAt of [null, 50]) {
      const stepped = recordingEnv();
      const steps = warpSteps(stepped.env, layer, 0.5, { w: 200, h: 420 }, null, frame, 0);
      let count = 0;
      let step = steps.next();
      for (; !step.done; step = steps.next()) {
        // Another drawing takes the kept flat picture's place.
        if (++count === letGoAt) {
          clearWarpCache(stepped.env);
          releaseCanvas(stepped.made.find((m) => m.rec.ops.some((op) => op.startsWith("fillRect(-90")))!.canvas);
        }
      }
      counts.push(count);
      expect(count).toBeGreaterThan(200);
      const [warped, flat] = drawnOn(stepped.made, step.value!);
      expect(warped).toEqual(expected[0]);
      expect(flat!.filter((op) => op.startsWith("fillRect"))).toEqual(expected[1]!.filter((op) => op.startsWith("fillRect")));
    }
    // The warp let go of started again.
    expect(counts[1]).toBeGreaterThan(counts[0]!);
  });
});
