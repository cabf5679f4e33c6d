import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { defaultIconSettings } from "../../ui/icon/settings";
import { iconTemplates } from "../../ui/icon/templates";
import { dataUrl, readIconPackage, solidPng } from "../support/iconProbe";
import { openPage, type OpenedPage } from "./harness";

// The icon editor mounted alone on its test page (dist-gallery/icon.html) in Chromium: what it
// stores, what it exports and what it shows.

const KEY = "vesk-icon-editor-v1:p1";
let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

// Opens the page, stores `seed` under the project's key (when given), mounts the editor and
// waits for its first preview.
async function openEditor(seed?: string): Promise<Page> {
  opened = await openPage("dist-gallery", "/icon.html");
  const { page } = opened;
  await page.waitForFunction(() => document.documentElement.dataset.iconPageReady === "true");
  await page.evaluate(
    ([key, text]) => {
      if (typeof text === "string") localStorage.setItem(key!, text);
      window.iconPage.mount("p1", "Demo");
    },
    [KEY, seed ?? null],
  );
  await waitForPaints(page, 1);
  return page;
}

const paints = (page: Page) =>
  page.evaluate(() => Number(document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas")!.dataset.painted ?? 0));
const waitForPaints = (page: Page, count: number) =>
  page.waitForFunction(
    (n) => Number(document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas")?.dataset.painted ?? 0) >= n,
    count,
  );
const stored = (page: Page) => page.evaluate((key) => localStorage.getItem(key), KEY);
const storedRecord = async (page: Page) => JSON.parse((await stored(page))!) as Record<string, unknown>;
const slider = (page: Page, label: string) => page.locator(".icon-range", { hasText: label }).locator("input");
const alerts = (page: Page) => page.locator(".icon-error").allTextContents();

// Drops a file on the stage as the engine delivers one from the desktop.
async function drop(page: Page, name: string, type: string, base64: string): Promise<void> {
  await page.evaluate(
    ([fileName, fileType, content]) => {
      const bytes = Uint8Array.from(atob(content!), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], fileName!, { type: fileType }));
      const stage = document.querySelector(".icon-stage")!;
      for (const kind of ["dragenter", "dragover", "drop"])
        stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    [name, type, base64],
  );
}

const pngBase64 = Buffer.from(solidPng(8, 8, [0, 200, 0])).toString("base64");

describe("the icon editor in Chromium", () => {
  it("stores the defaults as it opens and every slider move at once", async () => {
    const page = await openEditor();
    expect(await stored(page)).toBe(JSON.stringify(defaultIconSettings));
    await slider(page, "Padding").fill("30");
    expect(await storedRecord(page)).toMatchObject({ padding: 30 });
    await expect.poll(() => page.locator(".icon-range", { hasText: "Padding" }).locator("output").textContent()).toBe("30%");
  });

  it("keeps an unreadable record byte for byte through edits and both exports", async () => {
    const page = await openEditor("[]");
    expect(await alerts(page)).toEqual(["Could not read the saved project. The original content was kept and changes will not be saved."]);
    await slider(page, "Shadow").fill("50");
    await page.getByRole("button", { name: "Text" }).click();
    const png = page.waitForEvent("download");
    await page.getByRole("button", { name: "Download PNG" }).click();
    await png;
    const zip = page.waitForEvent("download");
    await page.getByRole("button", { name: "Download ZIP for iOS and Android" }).click();
    await zip;
    expect(await stored(page)).toBe("[]");
  });

  it("sets the size and the suggested file name from the Android platform, with its note", async () => {
    const page = await openEditor();
    expect(await page.locator(".icon-export-note").first().textContent()).toContain("For the App Store");
    await page.getByLabel("Platform").selectOption("android");
    expect(await storedRecord(page)).toMatchObject({ platform: "android", size: 512 });
    expect(await page.locator(".icon-stage-caption").textContent()).toBe("512 × 512 px · PNG");
    expect(await page.locator(".icon-export-note").first().textContent()).toContain("For adaptive icons");
    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Download PNG" }).click();
    expect((await download).suggestedFilename()).toBe("icone-android-512x512.png");
  });

  it("offers a record of an unknown platform the custom sizes and keeps its platform until one is picked", async () => {
    const page = await openEditor(JSON.stringify({ ...defaultIconSettings, platform: "windows", size: 300 }));
    const sizes = page.getByLabel("Size").locator("option");
    expect(await sizes.allTextContents()).toEqual([
      "300 × 300 px",
      "64 × 64 px",
      "128 × 128 px",
      "256 × 256 px",
      "512 × 512 px",
      "1024 × 1024 px",
    ]);
    expect(await sizes.first().isDisabled()).toBe(true);
    await slider(page, "Scale").fill("90");
    expect(await storedRecord(page)).toMatchObject({ platform: "windows", size: 300, scale: 90 });
    await page.getByLabel("Platform").selectOption("custom");
    expect(await storedRecord(page)).toMatchObject({ platform: "custom", size: 1024 });
  });

  it.each([
    ["a PNG while the tab is Shapes", "photo.png", "image/png", pngBase64, { source: "image" }, []],
    [
      "an untyped file named in upper-case SVG",
      "LOGO.SVG",
      "",
      Buffer.from("<svg xmlns='http://www.w3.org/2000/svg'/>").toString("base64"),
      { source: "svg" },
      [],
    ],
    ["a text file", "notes.txt", "text/plain", "aGVsbG8=", { source: "clipart", image: "" }, ["Select an image or SVG file."]],
  ])("takes a drop of %s", async (_, name, type, content, record, shown) => {
    const page = await openEditor();
    await drop(page, name, type, content);
    await expect.poll(async () => (await storedRecord(page)).source).toBe(record.source);
    expect(await storedRecord(page)).toMatchObject(record);
    if (record.source !== "clipart")
      expect((await storedRecord(page)).image).toBe(`data:${record.source === "svg" ? "image/svg+xml" : type};base64,${content}`);
    expect(await alerts(page)).toEqual(shown);
  });

  it("applies a template but keeps the platform, size, corners, text and picture", async () => {
    const picture = dataUrl("image/png", solidPng(4, 4, [9, 9, 9]));
    const page = await openEditor(
      JSON.stringify({ ...defaultIconSettings, radius: 0, platform: "android", size: 192, text: "Hey", image: picture }),
    );
    await page.locator(".icon-templates summary").click();
    await page.getByRole("button", { name: "Template Caffeine" }).click();
    const template = iconTemplates.find((t) => t.id === "cafeina")!;
    expect(await storedRecord(page)).toEqual({
      ...template.settings,
      radius: 0,
      platform: "android",
      size: 192,
      text: "Hey",
      image: picture,
    });
  });

  it("never paints a held-back picture over a newer state", async () => {
    const page = await openEditor();
    const before = await paints(page);
    await page.evaluate(() => window.iconPage.holdDecodes(""));
    await drop(page, "photo.png", "image/png", pngBase64);
    await expect.poll(async () => (await storedRecord(page)).source).toBe("image");
    await page.getByRole("button", { name: "Shapes" }).click();
    await waitForPaints(page, before + 1);
    const stage = () => page.evaluate(() => document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas")!.toDataURL());
    const shown = await stage();
    await page.evaluate(() => window.iconPage.releaseDecodes());
    await page.waitForTimeout(300);
    expect(await paints(page)).toBe(before + 1);
    expect(await stage()).toBe(shown);
  });

  it("reports an undecodable picture in the preview and the ZIP, and saves nothing", async () => {
    const page = await openEditor();
    await page.evaluate((key) => {
      localStorage.setItem(key, JSON.stringify({ source: "image", image: "data:image/png;base64,AAAA" }));
      window.iconPage.mount("p1");
    }, KEY);
    await expect.poll(() => alerts(page)).toEqual(["Could not load the image for the preview."]);
    let downloads = 0;
    page.on("download", () => downloads++);
    await page.getByRole("button", { name: "Download ZIP for iOS and Android" }).click();
    await expect.poll(() => alerts(page)).toEqual(["Could not export the ZIP. Could not open the image."]);
    expect(await page.getByRole("button", { name: "Download ZIP for iOS and Android" }).isEnabled()).toBe(true);
    await page.waitForTimeout(300);
    expect(downloads).toBe(0);
  });

  it("downloads the icon package as icones.zip", async () => {
    const page = await openEditor(JSON.stringify({ ...defaultIconSettings, background: "transparent" }));
    const download = page.waitForEvent("download");
    await page.getByRole("button", { name: "Download ZIP for iOS and Android" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe("icones.zip");
    const { entries, icons } = readIconPackage(
      new Uint8Array(await (await file.createReadStream()).toArray().then((parts) => Buffer.concat(parts))),
    );
    expect(entries).toHaveLength(29);
    expect(icons.get("iOS/AppIcon.appiconset/icon-1024.png")!.at(0, 0)).toEqual([255, 255, 255, 255]);
    expect(icons.get("Android/res/mipmap-xxxhdpi/ic_launcher.png")!.at(0, 0)[3]).toBe(0);
  });

  it("shows the user's icon in the sixth cell, and twelve cells on the Android phone", async () => {
    const page = await openEditor();
    const visible = () =>
      page.locator(".icon-phone-grid > span").evaluateAll((cells) => cells.map((cell) => getComputedStyle(cell).display !== "none"));
    expect((await visible()).filter(Boolean)).toHaveLength(24);
    expect(await page.locator(".icon-phone-grid > span").nth(5).locator("em").textContent()).toBe("Demo");
    await page.getByRole("button", { name: "Android", exact: true }).click();
    expect(await page.getByRole("img", { name: "Icon preview on the Android home screen" }).count()).toBe(1);
    const shown = await visible();
    expect(shown.map((on, cell) => (on ? cell : -1)).filter((cell) => cell >= 0)).toEqual([4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]);
  });

  it.each([
    [1400, true, "side by side"],
    [1100, false, "side by side"],
    [700, false, "stacked"],
  ])("at %i px wide shows the phone: %s, with the controls and the stage %s", async (width, phone, layout) => {
    const page = await openEditor();
    await page.setViewportSize({ width, height: 900 });
    expect(await page.locator(".icon-preview-panel").isVisible()).toBe(phone);
    const controls = (await page.locator(".icon-controls").boundingBox())!;
    const stage = (await page.locator(".icon-workspace").boundingBox())!;
    expect(layout).toBe(
      stage.y + stage.height <= controls.y ? "stacked" : controls.x + controls.width <= stage.x ? "side by side" : "other",
    );
  });
});
