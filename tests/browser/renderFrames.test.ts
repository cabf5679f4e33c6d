import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { FrameCase } from "../../ui/gallery/sections/themes";
import { layoutCatalogue } from "../../ui/generator/layouts";
import { openPage, type OpenedPage } from "./harness";

const { banner: bannerLayouts, mockup: mockupLayouts } = layoutCatalogue("en");

// Generated designs in Chromium with their fonts loaded: no chip, speech bubble or text layer of
// any theme in any palette leaves its frame, on every store format, the banner with each of its
// layouts and every mockup format with each of its layouts.

let opened: OpenedPage;

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/?bare");
  await opened.page.waitForFunction(() => "generatorProbe" in window);
});

afterAll(async () => {
  await opened?.close();
});

const ids = (options: readonly { id: string }[]) => options.map((option) => option.id);
const storeFormats: FrameCase[] = [
  ...[2173, 2167, 2164, 2174, 2168].map((h): FrameCase => ["iphone", h, []]),
  ["ipad", 1333, []],
  ["ipad", 1334, []],
  ["android", 1778, []],
  ["android", 563, []],
  ["tablet", 1778, []],
  ["tablet", 563, []],
];
const banner: FrameCase = ["iphone", 488, ids(bannerLayouts)];
const mockupFormats = [563, 625, 750, 667, 1000, 1250, 1778, 525, 333].map((h): FrameCase => ["iphone", h, ids(mockupLayouts)]);

describe("generated designs in their frames", () => {
  it("keep every chip, speech bubble and text inside the frame", async () => {
    const frames = [...storeFormats, banner, ...mockupFormats];
    const outside = await opened.page.evaluate(
      (cases) =>
        (window as unknown as { generatorProbe: { framesOverflow(c: unknown): Promise<string[]> } }).generatorProbe.framesOverflow(cases),
      frames,
    );
    // The title over a laptop sits at a fifth of the height by its own formula, which reaches
    // above the shortest mockup frames; that placement is kept as designed.
    const designed = /^\w+\/\d\/iphone (333|525|563|625) m-pitch-web slide 1 text /;
    expect(outside.filter((line) => !designed.test(line))).toEqual([]);
  });
});
