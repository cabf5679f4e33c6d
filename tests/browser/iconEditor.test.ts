import { describe, expect, it } from "vitest";
import { defaultIconSettings } from "../../ui/icon/settings";
import { iconTemplates } from "../../ui/icon/templates";
import { dataUrl, readIconPackage, solidPng } from "../support/iconProbe";
import { alerts, KEY, openEditor, slider, stored, storedRecord } from "./iconSession";

// The icon editor in Chromium, what it stores and what it exports: the record through edits,
// platforms and templates, the PNG and the ZIP. What it shows is in iconEditorPreview.test.ts.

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
});
