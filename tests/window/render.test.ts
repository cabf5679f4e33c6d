import { inflateSync } from "node:zlib";
import { PNG } from "pngjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openPage } from "../browser/harness";
import { chromiumTarget, webKitTarget } from "../support/inPage";
import { chunkTypes, fontProbeDocument, galleryCaller, jpegFirstPixel, sharpness, type Encoded } from "../support/renderProbe";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The renderer in WebKitGTK, the engine the product runs in, through the scene gallery's
// window.gallery in the engine's reference browser. The engine accepts a canvas blur filter but
// draws nothing with it, and its own PNG encoder always writes RGBA: these checks are about
// what the engine decides.

let page: DrivenPage;
const call = galleryCaller(() => webKitTarget(page));

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/?bare");
  await waitFor(page, "return document.documentElement.dataset.galleryReady === 'true'");
});
afterAll(() => page?.close());

describe("render in WebKitGTK", () => {
  it("draws text of a cold page in the web font, not a fallback", async () => {
    const doc = fontProbeDocument;
    const render = async (font: string) =>
      call<number[]>("pixels", await call<string>("renderDocument", doc(font), { width: 400, height: 200 }));
    const first = await render("Anton");
    expect(await render("Anton")).toEqual(first);
    expect(await render("No Such Family")).not.toEqual(first);
  });

  it("blurs an image background although the engine's filter does not", async () => {
    expect(await call("capabilities")).toMatchObject({ filterBlur: false });
    const photo = await call<string>("samplePhoto");
    const render = async (blur: number) => {
      const doc = {
        theme: "blank",
        palette: 0,
        ref: { w: 1000, h: 1000 },
        slides: [{ id: "s", layers: [] }],
        bg: { type: "image", src: photo, blur },
      };
      return call<number[]>("pixels", await call<string>("renderDocument", doc, { width: 300, height: 300 }));
    };
    const sharp = await render(0);
    const blurred = await render(20);
    expect(sharpness(blurred, 300)).toBeLessThan(sharpness(sharp, 300) * 0.6);
  });

  it("blurs an image background like Chromium's own filter does", async () => {
    const photo = await call<string>("samplePhoto");
    const doc = {
      theme: "blank",
      palette: 0,
      ref: { w: 1000, h: 1000 },
      slides: [{ id: "s", layers: [] }],
      bg: { type: "image" as const, src: photo, blur: 20 },
    };
    const ours = await call<number[]>("pixels", await call<string>("renderDocument", doc, { width: 300, height: 300 }));
    const chromium = await openPage("dist-gallery", "/?bare");
    try {
      await chromium.page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
      const inChromium = galleryCaller(() => chromiumTarget(chromium.page));
      const reference = await inChromium<number[]>("pixels", await inChromium<string>("renderDocument", doc, { width: 300, height: 300 }));
      let total = 0;
      for (let i = 0; i < ours.length; i++) total += Math.abs(ours[i]! - reference[i]!);
      expect(total / ours.length).toBeLessThan(1.5);
    } finally {
      await chromium.close();
    }
  });

  it("exports an RGB PNG that decodes to the flattened canvas", async () => {
    const id = await call<string>("renderItem", "backgrounds", "mesh-grain", 165, 358);
    const file = Buffer.from((await call<Encoded>("exportCanvas", id, "png")).base64, "base64");
    expect(chunkTypes(file)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect([file[24], file[25]]).toEqual([8, 2]);
    const flat = await call<number[]>("pixels", await call<string>("flatten", id));
    expect(Buffer.from(PNG.sync.read(file).data).equals(Buffer.from(flat))).toBe(true);
  });

  it("exports a half-transparent white pixel as grey 128 in PNG and JPEG", async () => {
    const id = await call<string>("fill", 1, 1, "rgba(255,255,255,0.502)");
    const png = Buffer.from((await call<Encoded>("exportCanvas", id, "png")).base64, "base64");
    expect([...inflateSync(png.subarray(41, png.length - 16))]).toEqual([0, 128, 128, 128]);
    const jpeg = await call<Encoded>("exportCanvas", id, "jpg");
    expect(jpeg.type).toBe("image/jpeg");
    const decoded = await webKitTarget(page).run(jpegFirstPixel, jpeg.base64);
    for (const channel of decoded.slice(0, 3)) expect(Math.abs(channel - 128)).toBeLessThanOrEqual(2);
  });
});
