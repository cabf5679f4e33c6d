import { afterEach, describe, expect, it, vi } from "vitest";
import { createRenderEnv } from "../render/env";
import { getImage, setUploads, waitForImages } from "../render/images";
import { decodePicture } from "./pictures";
import { renderIcon, type IconSurface } from "./renderIcon";
import { defaultIconSettings } from "./settings";

// Pictures held in records (a bundle's, an older project's) are drawn without passing an upload:
// one whose header declares a huge size is never handed to the engine's decoder.

function pngUrl(w: number, h: number): string {
  const bytes = new Uint8Array(45);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(bytes.buffer).setUint32(16, w);
  new DataView(bytes.buffer).setUint32(20, h);
  return `data:image/png;base64,${Buffer.from(bytes).toString("base64")}`;
}

// An image element that records every picture given to it and loads at once.
const decoded: string[] = [];
class RecordingImage {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  naturalWidth = 1;
  naturalHeight = 1;
  decoding = "auto";
  decode = () => Promise.resolve();
  set src(url: string) {
    decoded.push(url);
    queueMicrotask(() => this.onload?.());
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
  decoded.length = 0;
});

describe("a picture in a record", () => {
  it.each([
    ["20000 × 20000", false, 20000, 20000],
    ["100000 × 1000", false, 100000, 1000],
    ["4000 × 3000", true, 4000, 3000],
  ])("of %s is decoded for a scene: %s", async (_, drawn, w, h) => {
    vi.stubGlobal("Image", RecordingImage);
    const env = createRenderEnv();
    setUploads(env, { a: pngUrl(w, h) });
    getImage(env, "up:a");
    await waitForImages(env, ["up:a"]);
    expect([decoded.length, getImage(env, "up:a") !== undefined]).toEqual([drawn ? 1 : 0, drawn]);
  });

  it("declaring a huge size fails the icon's drawing with its text, nothing decoded", async () => {
    vi.stubGlobal("Image", RecordingImage);
    const url = pngUrl(20000, 20000);
    await expect(decodePicture(url)).rejects.toThrow("20000 × 20000");
    const surface = { width: 0, height: 0, getContext: () => ({}) } as unknown as IconSurface;
    await expect(renderIcon(surface, { ...defaultIconSettings, source: "image", image: url }, 64)).rejects.toThrow(
      "Could not open the image.",
    );
    expect(decoded).toEqual([]);
  });
});
