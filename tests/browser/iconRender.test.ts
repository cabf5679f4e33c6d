import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { iconPackagePlan } from "../../ui/icon/iconPackage";
import { dataUrl, iconPageCaller, readIconPackage, readPng, squareSvg } from "../support/iconProbe";
import { chromiumTarget } from "../support/inPage";
import { openPage, type OpenedPage } from "./harness";

// The icon renderer and the icon package in Chromium, through the icon test page's
// window.iconPage (dist-gallery/icon.html, no editor mounted).

const SIDE = 64;
let opened: OpenedPage;
const call = iconPageCaller(() => chromiumTarget(opened.page));

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/icon.html");
  await opened.page.waitForFunction(() => document.documentElement.dataset.iconPageReady === "true");
});
afterAll(() => opened?.close());

const pixels = (settings: object) => call<number[]>("pixels", settings, SIDE);
const at = (data: number[], x: number, y: number) => data.slice((y * SIDE + x) * 4, (y * SIDE + x) * 4 + 4);
const bare = { source: "none", radius: 0 };

// The centre of the pixels that pass the test, weighted by their alpha.
function centroid(data: number[], test: (rgba: number[]) => boolean): [number, number] {
  let sx = 0,
    sy = 0,
    total = 0;
  for (let i = 0; i < data.length; i += 4) {
    const rgba = data.slice(i, i + 4);
    if (!test(rgba)) continue;
    const weight = rgba[3]!;
    sx += ((i / 4) % SIDE) * weight;
    sy += Math.floor(i / 4 / SIDE) * weight;
    total += weight;
  }
  return [sx / total, sy / total];
}

describe("renderIcon in Chromium", () => {
  it("leaves the corner transparent at radius 22 and fills it at radius 0", async () => {
    expect(at(await pixels({ radius: 22 }), 0, 0)[3]).toBe(0);
    expect(at(await pixels({ radius: 0 }), 0, 0)[3]).toBe(255);
  });

  it.each([
    [0, [32, 1], [32, 62]],
    [90, [62, 32], [1, 32]],
    [180, [32, 62], [32, 1]],
  ])("runs a gradient of angle %i from the start colour to the end colour", async (gradientAngle, end, start) => {
    const data = await pixels({ ...bare, backgroundColor: "#ff0000", gradientColor: "#0000ff", gradientAngle });
    const [endRed, , endBlue] = at(data, end[0]!, end[1]!);
    const [startRed, , startBlue] = at(data, start[0]!, start[1]!);
    expect(endBlue).toBeGreaterThan(230);
    expect(endRed).toBeLessThan(25);
    expect(startRed).toBeGreaterThan(230);
    expect(startBlue).toBeLessThan(25);
  });

  it("draws no gloss on a transparent background", async () => {
    const data = await pixels({ ...bare, background: "transparent", gloss: 40 });
    expect(data.every((value) => value === 0)).toBe(true);
  });

  it("turns the glyph a quarter turn clockwise while its shadow still falls straight down", async () => {
    const glyph = { source: "clipart", clipart: "bolt", background: "transparent", radius: 0, padding: 20 };
    const upright = await pixels(glyph);
    const turned = await pixels({ ...glyph, rotation: 90 });
    let difference = 0;
    for (let y = 0; y < SIDE; y++)
      for (let x = 0; x < SIDE; x++) difference += Math.abs(at(turned, SIDE - 1 - y, x)[3]! - at(upright, x, y)[3]!);
    expect(difference / SIDE / SIDE).toBeLessThan(2);

    const shadowed = await pixels({ ...glyph, rotation: 90, shadow: 100 });
    const white = centroid(shadowed, ([r, , , a]) => r! > 128 && a! > 128);
    const shade = centroid(shadowed, ([r, , , a]) => r! < 60 && a! > 0);
    expect(shade[1] - white[1]).toBeGreaterThan(3);
    expect(Math.abs(shade[0] - white[0])).toBeLessThan(1.5);
  });

  it("writes an unknown glyph id as text in the foreground colour", async () => {
    const data = await pixels({ ...bare, source: "clipart", clipart: "zz", color: "#ff0000", background: "transparent" });
    let red = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i]! > 200 && data[i + 1]! < 60 && data[i + 3]! > 200) red++;
    expect(red).toBeGreaterThan(40);
  });

  it.each([
    ["a picture that is no image", "data:image/png;base64,AAAA"],
    ["an SVG that does not parse", dataUrl("image/svg+xml", "<svg")],
  ])("fails with the renderer's text for %s", async (_, image) => {
    expect(await call("renderError", { source: "image", image }, SIDE)).toBe("Could not open the image.");
  });
});

describe("the icon package in Chromium", () => {
  it("writes every entry stored, in order, with square opaque iOS icons and transparent Android corners", async () => {
    const result = await call<{ base64?: string; error?: string }>("packageBytes", { background: "transparent" });
    const { entries, icons } = readIconPackage(new Uint8Array(Buffer.from(result.base64!, "base64")));
    expect(entries.map((entry) => entry.name)).toEqual(iconPackagePlan().map((entry) => entry.name));
    expect(entries.every((entry) => entry.method === 0)).toBe(true);
    const contents = entries.find((entry) => entry.name.endsWith("Contents.json"))!;
    expect(Buffer.from(contents.data).equals(readFileSync("ui/icon/fixtures/Contents.json"))).toBe(true);
    for (const entry of iconPackagePlan()) {
      if (!("pixels" in entry)) continue;
      const icon = icons.get(entry.name)!;
      expect([entry.name, icon.width, icon.height]).toEqual([entry.name, entry.pixels, entry.pixels]);
      if (entry.flatten) {
        expect([entry.name, icon.colourType, icon.opaque, icon.at(0, 0)]).toEqual([entry.name, 2, true, [255, 255, 255, 255]]);
      } else {
        expect([entry.name, icon.colourType, icon.at(0, 0)[3]]).toEqual([entry.name, 6, 0]);
      }
    }
  });

  it.each([
    ["with its size", true],
    ["without a size", false],
  ])("exports an SVG foreground %s", async (_, sized) => {
    const result = await call<{ base64?: string; error?: string }>("packageBytes", {
      source: "svg",
      image: dataUrl("image/svg+xml", squareSvg("#00ff00", sized)),
      padding: 10,
    });
    expect(result.error).toBeUndefined();
    const { icons } = readIconPackage(new Uint8Array(Buffer.from(result.base64!, "base64")));
    expect(icons.get("iOS/AppIcon.appiconset/icon-1024.png")!.at(512, 512)).toEqual([0, 255, 0, 255]);
  });

  it("gives the flattened PNG of a transparent icon a white square without alpha", async () => {
    const result = await call<{ base64?: string }>("png", { background: "transparent", source: "none" }, 40, true);
    const png = readPng(new Uint8Array(Buffer.from(result.base64!, "base64")));
    expect([png.colourType, png.opaque, png.at(0, 0), png.at(20, 20)]).toEqual([2, true, [255, 255, 255, 255], [255, 255, 255, 255]]);
  });

  it("fails the package with the renderer's text when the picture cannot be decoded", async () => {
    expect(await call("packageBytes", { source: "image", image: "data:image/png;base64,AAAA" })).toEqual({
      error: "Could not open the image.",
    });
  });
});
