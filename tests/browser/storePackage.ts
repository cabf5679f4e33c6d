import { expect } from "vitest";
import type { StorePlatform } from "../../ui/document/formats";
import type { ScreenshotProject } from "../../ui/document/project";
import { packagePlan, type ExportFileFormat } from "../../ui/screenshots/export/packagePlan";
import { entryNamesOf } from "../../ui/render/zipArchive";
import { checkPackage, pngFacts } from "../support/packageCheck";
import { generatedStoreProject } from "../support/storeProjects";
import { dialog, downloadPackage, openEditor, openExport, PICTURE } from "./exportSession";

// The store packages that the screenshot editor on the product page downloads in Chromium,
// checked entry by entry against the plan. Each package has a test file of its own, as each
// takes long enough to keep a worker busy alone.

type StorePackage = readonly [name: string, project: ScreenshotProject, platform: StorePlatform, ext: ExportFileFormat];

export const SAVES_PACKAGE = "saves the %s package as planned and checked by unzip, zipfile and pngcheck";

export const APP_STORE: StorePackage = [
  "App Store",
  generatedStoreProject("ios", PICTURE, { slides: 2, locales: ["en-US", "pt-BR"] }),
  "ios",
  "png",
];
export const APP_STORE_JPG: StorePackage = ["App Store in JPG", generatedStoreProject("ios", PICTURE, { slides: 2 }), "ios", "jpg"];
export const GOOGLE_PLAY_LANDSCAPE: StorePackage = [
  "Google Play, landscape phone",
  generatedStoreProject("android", PICTURE, { slides: 2, locales: ["pt-BR", "en-US"], phoneFormat: "android-phone-landscape" }),
  "android",
  "png",
];

export async function savesPackage(...[, project, platform, ext]: StorePackage): Promise<void> {
  const page = await openEditor(project);
  await openExport(page, ext);
  const saved = await downloadPackage(page);
  expect(saved.name).toBe("assets-da-loja.zip");
  expect(await dialog(page).count()).toBe(0);
  expect(await page.locator(".vq-notice").count()).toBe(0);

  const files = packagePlan(project, platform, ext).flatMap((step) => (step.kind === "file" ? [step.entry] : []));
  const entries = checkPackage(saved.bytes);
  expect(entries.map((entry) => entry.name)).toEqual(entryNamesOf(files.map((file) => file.name)));
  expect(entries.every((entry) => entry.method === 0 && entry.madeBy === 0)).toBe(true);
  for (const file of files) {
    const data = entries.find((entry) => entry.name === file.name)!.data;
    if (ext === "jpg") {
      expect([...data.subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
      continue;
    }
    expect(pngFacts(data)).toEqual({
      width: file.width,
      height: file.height,
      bitDepth: 8,
      colourType: 2,
      chunks: ["IHDR", "IDAT", "IEND"],
    });
  }
  if (platform === "android")
    expect(files.find((file) => file.name.endsWith("phoneScreenshots/01.png"))).toMatchObject({ width: 1920, height: 1080 });
}
