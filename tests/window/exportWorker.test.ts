import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { dataUrl, squareSvg } from "../support/iconProbe";
import { webKitTarget } from "../support/inPage";
import { layeredDoc } from "../support/layeredCases";
import { galleryCaller } from "../support/renderProbe";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The export's pictures drawn by its worker give the very files of the page's drawing in
// WebKitGTK, the engine the product runs in: titles in several families, a turned phone with its
// shadow and glare showing a PNG upload, a JPEG upload upright and as a picture, and a
// translucent picture; an SVG upload, which the worker cannot decode, is drawn by the page.

let page: DrivenPage;
const call = galleryCaller(() => webKitTarget(page));

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/?bare");
  await waitFor(page, "return document.documentElement.dataset.galleryReady === 'true'");
});
afterAll(() => page?.close());

const text = (id: string, font: string, weight: number, y: number, words: string) => ({
  id,
  type: "text",
  text: words,
  x: 660,
  y,
  w: 1200,
  font,
  weight,
  size: 96,
  lh: 1.1,
  ls: 0,
  color: "#ffffff",
  align: "center",
});
const device = (id: string, screen: string, turned: boolean) => ({
  id,
  type: "device",
  model: "iphone",
  screen,
  w: 640,
  x: 660,
  y: 1700,
  rot: turned ? 7 : 0,
  tiltX: turned ? 12 : 0,
  tiltY: turned ? -8 : 0,
  shadow: 0.6,
});
const picture = (id: string, src: string, y: number, opacity?: number) => ({
  id,
  type: "image",
  src,
  w: 500,
  x: 400,
  y,
  radius: 0.1,
  opacity,
});

const doc = {
  ...layeredDoc,
  slides: [
    {
      id: "families",
      layers: [
        text("a", "Inter Variable", 800, 220, "Plan your day"),
        text("b", "Fraunces Variable", 600, 380, "Quiet mornings"),
        text("c", "Caveat", 700, 520, "with friends"),
        text("d", "Anton", 400, 660, "ALL IN ONE"),
        text("e", "Instrument Serif", 400, 800, "Gently done"),
        device("phone", "up:png", true),
      ],
    },
    {
      id: "jpeg",
      layers: [device("phone", "up:jpeg", false), picture("photo", "up:jpeg", 500), picture("glass", "up:png", 2500, 0.5)],
    },
    { id: "svg", layers: [text("a", "Outfit Variable", 700, 300, "Vector"), device("phone", "up:svg", true)] },
  ],
};

describe("the export's drawing worker in WebKitGTK", () => {
  it("gives the page's files byte for byte, and leaves to the page the SVG it cannot decode", async () => {
    const png = await call<string>("samplePhoto", 1290, 2796);
    const uploads = { png, jpeg: await call<string>("asJpeg", png), svg: dataUrl("image/svg+xml", squareSvg("#2d6cdf")) };
    const pairs = await call<Array<{ slide: number; format: string; byWorker: boolean; same: boolean }>>(
      "workerAgainstPage",
      doc,
      uploads,
      1320,
      2868,
      ["png", "jpg"],
    );
    expect(pairs.map(({ slide, format, byWorker, same }) => [slide, format, byWorker, same])).toEqual([
      [0, "png", true, true],
      [1, "png", true, true],
      [2, "png", false, true],
      [0, "jpg", true, true],
      [1, "jpg", true, true],
      [2, "jpg", false, true],
    ]);
  });
});
