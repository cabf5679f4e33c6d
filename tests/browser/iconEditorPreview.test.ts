import { describe, expect, it } from "vitest";
import { alerts, drop, openEditor, paints, pngBase64, storedRecord, waitForPaints } from "./iconSession";

// The icon editor in Chromium, what it shows: dropped files, a held-back picture, the phone's
// grid and the layout at several widths.

describe("the icon editor in Chromium", () => {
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
