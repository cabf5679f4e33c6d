import { describe, expect, it } from "vitest";
import type { DeviceLayer, Layer } from "./scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import {
  countRealScreens,
  devicesOfSlide,
  fillScreens,
  mainDevice,
  mainScreens,
  slidesWithSampleScreens,
  uploadedScreens,
} from "./screens";

function device(id: string, w: number, screen = "ph:chat:#000000:dark", extra: Partial<DeviceLayer> = {}): DeviceLayer {
  return { id, type: "device", model: "iphone", screen, w, x: 500, y: 500, ...extra };
}

const title: Layer = {
  id: "t",
  type: "text",
  role: "title",
  text: "Hi",
  x: 500,
  y: 200,
  w: 800,
  font: "Inter",
  weight: 800,
  size: 90,
  lh: 1,
  ls: 0,
  color: "#ffffff",
  accent: "#ffffff",
};

const slide = (id: string, ...layers: Layer[]): Slide => ({ id, layers });
const doc = (...slides: Slide[]): SceneDocument => ({
  theme: "blank",
  palette: 0,
  bg: { type: "none" },
  slides,
  ref: { w: 1000, h: 2173 },
});

const screensOf = (d: SceneDocument): string[][] => d.slides.map((s) => s.layers.flatMap((l) => (l.type === "device" ? [l.screen] : [])));

describe("devices of a slide", () => {
  it("lists devices in layer order and takes the widest, the lowest of equal widths, as main", () => {
    const s = slide("s", device("a", 300), title, device("b", 500), device("c", 500));
    expect(devicesOfSlide(s).map((d) => d.id)).toEqual(["a", "b", "c"]);
    expect(mainDevice(s)?.id).toBe("b");
    expect(mainDevice(slide("empty", title))).toBeUndefined();
  });

  it("reads main, uploaded and sample screens slide by slide", () => {
    const d = doc(
      slide("1", device("small", 200, "up:x"), device("big", 600, "up:y")),
      slide("2", title),
      slide("3", device("p", 500, "data:image/png;base64,AAAA")),
      slide("4", device("q", 400, "up:x"), device("r", 400, "")),
    );
    expect(mainScreens(d)).toEqual(["up:y", "", "", "up:x"]);
    expect(uploadedScreens(d)).toEqual(["up:y", "up:x", "up:x"]);
    expect(countRealScreens(d)).toBe(2);
    expect(slidesWithSampleScreens(d)).toEqual([3, 4]);
  });
});

describe("fillScreens", () => {
  it("starts each slide on the next reference and counts slides without devices", () => {
    const d = doc(
      ...["1", "2", "3"].map((id) => slide(id, device(`${id}n`, 300), device(`${id}w`, 600))),
      slide("4", title),
      slide("5", device("5w", 600), device("5n", 300)),
    );
    fillScreens(d, ["up:a", "up:b", "up:c"]);
    // Layer order is kept: the narrow device comes first in slides 1 to 3.
    expect(screensOf(d)).toEqual([["up:b", "up:a"], ["up:c", "up:b"], ["up:a", "up:c"], [], ["up:b", "up:c"]]);
    expect(d.slides[0]!.layers.map((l) => l.id)).toEqual(["1n", "1w"]);
  });

  it("resets the picture's fit, zoom and pan, and puts one reference everywhere", () => {
    const d = doc(
      slide("1", device("a", 500, "", { fit: "contain", zoom: 2, panX: 0.3, panY: -0.1 }), device("b", 500)),
      slide("2", device("c", 100)),
    );
    fillScreens(d, ["up:only"]);
    expect(screensOf(d)).toEqual([["up:only", "up:only"], ["up:only"]]);
    expect(d.slides[0]!.layers[0]).toEqual(device("a", 500, "up:only"));
  });

  it("leaves the document untouched for no references", () => {
    const d = doc(slide("1", device("a", 500, "up:z", { fit: "contain", zoom: 2, panX: 0.3, panY: -0.1 })));
    const before = structuredClone(d);
    fillScreens(d, []);
    expect(d).toEqual(before);
  });
});
