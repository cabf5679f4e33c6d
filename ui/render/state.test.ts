import { describe, expect, it } from "vitest";
import { createCanvas, setCanvasFactory } from "./context";
import { engineCapabilities, setEngineCapabilities } from "./engine";
import { resolveImageUrl, setUploads } from "./images";
import { fakeCanvas } from "./recordingContext";
import { sampleScreen, screenCacheEntries, screenCacheLimit, setScreenCacheLimit } from "./screens/index";
import { resetRenderState } from "./state";

describe("resetRenderState", () => {
  it("forgets the factory, the capabilities, the uploads and the screens a test left behind", () => {
    setCanvasFactory(fakeCanvas);
    setEngineCapabilities({ filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: true });
    setUploads({ a: "data:a" });
    setScreenCacheLimit(1024);
    sampleScreen("ph:feed:#6d4aff:l", 0.46);
    expect(screenCacheEntries()).toBe(1);
    resetRenderState();
    // Node has no canvas: the platform factory makes none, and the probes find nothing.
    expect(createCanvas(2, 2)).toBeNull();
    expect(engineCapabilities()).toEqual({ filterBlur: false, letterSpacing: false, shadowBlur: false, seamlessStrips: false });
    expect(resolveImageUrl("up:a")).toBeUndefined();
    expect([screenCacheEntries(), screenCacheLimit()]).toEqual([0, 96 * 1024 * 1024]);
  });
});
