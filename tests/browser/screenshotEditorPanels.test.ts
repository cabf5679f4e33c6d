import { describe, expect, it } from "vitest";
import { open, panelTitle, railTab } from "./screenshotEditorSession";

// The screenshot editor on the product page in Chromium: its modes and panels, and the store
// preview by the window's width.

describe("modes and panels", () => {
  it("opens the templates in banner mode, themes on leaving them, and keeps any other panel", async () => {
    const page = await open();
    expect(await railTab(page, "Templates").count()).toBe(0);
    await page.click(".vq-tabs button:nth-child(2)");
    expect(await panelTitle(page)).toBe("Templates");
    expect(await railTab(page, "Templates").count()).toBe(1);
    expect(await page.locator(".vq-cell-bar").allTextContents()).toEqual(["01"]);
    expect(await page.locator(".vq-add-slide").count()).toBe(0);
    await page.click(".vq-tabs button:nth-child(1)");
    expect(await panelTitle(page)).toBe("Themes");
    expect(await railTab(page, "Templates").count()).toBe(0);
    await railTab(page, "Background").click();
    await page.click(".vq-tabs button:nth-child(2)");
    await railTab(page, "Palette").click();
    await page.click(".vq-tabs button:nth-child(1)");
    expect(await panelTitle(page)).toBe("Palette");
  });

  it.each([
    [1280, true],
    [1279, false],
  ])("opens %i pixels wide with the store preview on: %s", async (width, on) => {
    const page = await open({ viewport: { width, height: 900 } });
    expect(await page.locator(".vq-btn-top").getAttribute("aria-pressed")).toBe(String(on));
  });
});
