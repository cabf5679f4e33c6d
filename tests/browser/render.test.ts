import { inflateSync } from "node:zlib";
import { PNG } from "pngjs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { chromiumTarget } from "../support/inPage";
import { chunkTypes, fontProbeDocument, galleryCaller, jpegFirstPixel, sharpness, type Encoded } from "../support/renderProbe";
import { openPage, type OpenedPage } from "./harness";

// The renderer in Chromium, through the scene gallery's window.gallery (dist-gallery, built with
// `npx vite build -c vite.gallery.config.ts`). "?bare" keeps the page cold: nothing is drawn
// and no font is loaded until a test asks.

const photoDoc = (blur: number) => ({
  theme: "blank",
  palette: 0,
  ref: { w: 1000, h: 1000 },
  slides: [{ id: "s", layers: [] }],
  bg: { type: "image", src: "PHOTO", blur },
});

let opened: OpenedPage;
let call: ReturnType<typeof galleryCaller>;

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/?bare");
  await opened.page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  call = galleryCaller(() => chromiumTarget(opened.page));
});
afterAll(() => opened?.close());

describe("render in Chromium", () => {
  it("draws text of a cold page in the web font, not a fallback", async () => {
    const doc = fontProbeDocument;
    const first = (await call("pixels", await call("renderDocument", doc("Anton"), { width: 400, height: 200 }))) as number[];
    const again = (await call("pixels", await call("renderDocument", doc("Anton"), { width: 400, height: 200 }))) as number[];
    const fallback = (await call("pixels", await call("renderDocument", doc("No Such Family"), { width: 400, height: 200 }))) as number[];
    expect(first).toEqual(again);
    expect(first).not.toEqual(fallback);
  });

  // Blur 20 at 300 px is a blur of 6 px computed at full size; 40 at 600 px (24 px) is computed
  // on a picture reduced by four.
  it.each([
    [20, 300],
    [40, 600],
  ])("blurs an image background by %i at %i px, with its own blur close to the engine's", async (blur, size) => {
    const photo = await call("samplePhoto");
    const render = async (strength: number) => {
      const doc = JSON.parse(JSON.stringify(photoDoc(strength)).replace("PHOTO", photo as string));
      return (await call("pixels", await call("renderDocument", doc, { width: size, height: size }))) as number[];
    };
    const sharp = await render(0);
    const engine = await render(blur);
    await call("setCapabilities", { filterBlur: false, letterSpacing: true });
    const own = await render(blur);
    await call("setCapabilities", null);
    expect(sharpness(engine, size)).toBeLessThan(sharpness(sharp, size) * 0.6);
    expect(sharpness(own, size)).toBeLessThan(sharpness(sharp, size) * 0.6);
    let total = 0;
    for (let i = 0; i < own.length; i++) total += Math.abs(own[i]! - engine[i]!);
    expect(total / own.length).toBeLessThan(1.5);
  });

  it("places letter-spaced glyphs itself where the engine's spacing is missing, to the same extent", async () => {
    const inkColumns = (pixels: number[], width: number) => {
      const columns = new Set<number>();
      for (let i = 0; i < pixels.length; i += 4) if (pixels[i]! > 128 && pixels[i + 2]! > 128) columns.add((i / 4) % width);
      return [Math.min(...columns), Math.max(...columns)];
    };
    const engine = (await call("pixels", await call("renderItem", "text", "spacing", 330, 717))) as number[];
    await call("setCapabilities", { filterBlur: true, letterSpacing: false });
    const own = (await call("pixels", await call("renderItem", "text", "spacing", 330, 717))) as number[];
    await call("setCapabilities", null);
    const [engineLeft, engineRight] = inkColumns(engine, 330);
    const [ownLeft, ownRight] = inkColumns(own, 330);
    expect(Math.abs(ownLeft! - engineLeft!)).toBeLessThanOrEqual(2);
    expect(Math.abs(ownRight! - engineRight!)).toBeLessThanOrEqual(2);
  });

  it.each([
    ["mesh-grain", "backgrounds"],
    ["transparent", "export"],
    ["markup", "text"],
  ])("exports %s as an RGB PNG that decodes to the flattened canvas", async (item, section) => {
    const id = await call("renderItem", section, item, 165, 358);
    const file = Buffer.from(((await call("exportCanvas", id, "png")) as Encoded).base64, "base64");
    expect(chunkTypes(file)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect([file[24], file[25]]).toEqual([8, 2]);
    const decoded = PNG.sync.read(file);
    const flat = (await call("pixels", await call("flatten", id))) as number[];
    expect(Buffer.from(decoded.data).equals(Buffer.from(flat))).toBe(true);
  });

  it("exports a half-transparent white pixel as grey 128 in PNG and JPEG", async () => {
    const id = await call("fill", 1, 1, "rgba(255,255,255,0.502)");
    const png = Buffer.from(((await call("exportCanvas", id, "png")) as Encoded).base64, "base64");
    const idat = png.subarray(8 + 25 + 8, png.length - 12 - 4);
    expect([...inflateSync(idat)]).toEqual([0, 128, 128, 128]);
    const jpeg = (await call("exportCanvas", id, "jpg")) as Encoded;
    expect(jpeg.type).toBe("image/jpeg");
    const decoded = await chromiumTarget(opened.page).run(jpegFirstPixel, jpeg.base64);
    for (const channel of decoded.slice(0, 3)) expect(Math.abs(channel - 128)).toBeLessThanOrEqual(2);
  });
});
