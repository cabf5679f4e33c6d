import { expect, it } from "vitest";
import type { ScratchCanvas } from "./context";
import { warpedDevice } from "./deviceCanvases";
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
