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

  it("draws the opening slide in a frame of its own, the panel and the store listing coming in a task after it", async () => {
    const page = await open();
    await page.click(".app-brand");
    await page.waitForSelector(".project-open");
    // What the page holds when the first slide of the strip is drawn.
    await page.evaluate(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      const seen = window as unknown as { atFirstDraw?: { panel: boolean; listing: boolean } };
      HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement, ...args: Parameters<typeof original>) {
        if (!seen.atFirstDraw && this.closest(".vq-stage .vq-slide-frame"))
          seen.atFirstDraw = {
            panel: !!document.querySelector(".vq-panel .vq-panel-head"),
            listing: !!document.querySelector(".vq-store .vq-st"),
          };
        return original.apply(this, args);
      } as typeof original;
    });
    await page.click(".project-open");
    expect(await page.evaluate(() => (window as unknown as { atFirstDraw?: unknown }).atFirstDraw)).toEqual({
      panel: false,
      listing: false,
    });
    expect(await panelTitle(page)).toBe("Themes");
    await page.waitForSelector(".vq-store .vq-st");
  });

  it.each([
    [1280, true],
    [1279, false],
  ])("opens %i pixels wide with the store preview on: %s", async (width, on) => {
    const page = await open({ viewport: { width, height: 900 } });
    expect(await page.locator(".vq-btn-top").getAttribute("aria-pressed")).toBe(String(on));
  });
});
