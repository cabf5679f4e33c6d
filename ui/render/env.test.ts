import { describe, expect, it } from "vitest";
import { createRenderEnv } from "./env";
import { resolveImageUrl, setUploads } from "./images";
import { fakeCanvas } from "../../tests/support/recordingContext";
import { sampleScreen, screenCacheEntries, screenCacheLimit, setScreenCacheLimit } from "./screens/index";

describe("createRenderEnv", () => {
  it("starts without the factory, the capabilities, the uploads and the screens of another environment", () => {
    const used = createRenderEnv({
      canvasFactory: fakeCanvas,
      capabilities: { filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: true },
    });
    setUploads(used, { a: "data:a" });
    setScreenCacheLimit(used, 1024);
    sampleScreen(used, "ph:feed:#6d4aff:l", 0.46);
    expect(screenCacheEntries(used)).toBe(1);
    const fresh = createRenderEnv();
    // Node has no canvas: the platform factory makes none, and the probes find nothing.
    expect(fresh.createCanvas(2, 2)).toBeNull();
    expect(fresh.capabilities()).toEqual({ filterBlur: false, letterSpacing: false, shadowBlur: false, seamlessStrips: false });
    expect(resolveImageUrl(fresh, "up:a")).toBeUndefined();
    expect([screenCacheEntries(fresh), screenCacheLimit(fresh)]).toEqual([0, 96 * 1024 * 1024]);
  });
});
