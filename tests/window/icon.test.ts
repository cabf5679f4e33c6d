import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { iconPackagePlan } from "../../ui/icon/iconPackage";
import { dataUrl, iconPageCaller, readIconPackage, squareSvg } from "../support/iconProbe";
import { webKitTarget } from "../support/inPage";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The icon package in WebKitGTK, the engine the product runs in, through the icon test page in
// the engine's reference browser. The engine's own PNG encoder always writes RGBA, so the iOS
// set, which must have no alpha channel, depends on our encoder here.

let page: DrivenPage;
const call = iconPageCaller(() => webKitTarget(page));

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/icon.html");
  await waitFor(page, "return document.documentElement.dataset.iconPageReady === 'true'");
});
afterAll(() => page?.close());

async function iconPackage(settings: object) {
  const result = await call<{ base64?: string; error?: string }>("packageBytes", settings);
  expect(result.error).toBeUndefined();
  return readIconPackage(new Uint8Array(Buffer.from(result.base64!, "base64")));
}

describe("the icon package in WebKitGTK", () => {
  it("writes the iOS icons as opaque RGB and keeps the Android icons' transparency", async () => {
    const { entries, icons } = await iconPackage({ background: "transparent" });
    expect(entries.map((entry) => entry.name)).toEqual(iconPackagePlan().map((entry) => entry.name));
    for (const entry of iconPackagePlan()) {
      if (!("pixels" in entry)) continue;
      const icon = icons.get(entry.name)!;
      expect([entry.name, icon.width]).toEqual([entry.name, entry.pixels]);
      if (entry.flatten)
        expect([entry.name, icon.colourType, icon.opaque, icon.at(0, 0)]).toEqual([entry.name, 2, true, [255, 255, 255, 255]]);
      else expect([entry.name, icon.colourType, icon.at(0, 0)[3]]).toEqual([entry.name, 6, 0]);
    }
  });

  it.each([
    ["with its size", true],
    ["without a size", false],
  ])("exports an SVG foreground %s without tainting the canvas", async (_, sized) => {
    const { icons } = await iconPackage({ source: "svg", image: dataUrl("image/svg+xml", squareSvg("#00ff00", sized)), padding: 10 });
    expect(icons.get("iOS/AppIcon.appiconset/icon-1024.png")!.at(512, 512)).toEqual([0, 255, 0, 255]);
    expect(icons.get("Android/play-store-icon.png")!.at(256, 256)).toEqual([0, 255, 0, 255]);
  });

  it("fails with the renderer's text when the picture cannot be decoded", async () => {
    expect(await call("packageBytes", { source: "image", image: "data:image/png;base64,AAAA" })).toEqual({
      error: "Could not open the image.",
    });
  });
});
