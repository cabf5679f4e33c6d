import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { dragFiles, openEditor, pngFile, type EditorPage } from "../support/screenshotEditorPage";

// The editor's frame and panel styles on the product page in Chromium: the strip's safe
// centring, the slide actions on hover and focus, layers that let drops and presses through,
// the switch's focus ring and the narrow-window rules.

let editor: EditorPage | undefined;
afterEach(async () => {
  const errors = editor?.errors ?? [];
  await editor?.close();
  editor = undefined;
  expect(errors).toEqual([]);
});

async function open(viewport = { width: 1400, height: 900 }): Promise<Page> {
  editor = await openEditor({ viewport });
  return editor.page;
}

const opacity = (page: Page, selector: string) => page.locator(selector).evaluate((e) => Number(getComputedStyle(e).opacity));

describe("editor styles", () => {
  it("scrolls a strip of ten slides sideways with the first slide in reach", async () => {
    const page = await open();
    for (let i = 0; i < 5; i++) await page.click(".vq-add-slide");
    const strip = page.locator(".vq-strip");
    // Scrolled to its start, the strip shows its first slide whole: centring never pushes it out.
    const sizes = await strip.evaluate((e) => {
      e.scrollLeft = 0;
      return { scroll: e.scrollWidth, client: e.clientWidth, left: e.scrollLeft };
    });
    expect(sizes.scroll).toBeGreaterThan(sizes.client);
    expect(sizes.left).toBe(0);
    const stripBox = (await strip.boundingBox())!;
    const firstBox = (await page.locator(".vq-cell").first().boundingBox())!;
    expect(firstBox.x).toBeGreaterThanOrEqual(stripBox.x);
    await strip.evaluate((e) => (e.scrollLeft = e.scrollWidth));
    const lastBox = (await page.locator(".vq-add-slide").boundingBox())!;
    expect(lastBox.x + lastBox.width).toBeLessThanOrEqual(stripBox.x + stripBox.width);
  });

  it("shows a slide's actions on hover and on keyboard focus inside the cell", async () => {
    const page = await open();
    const ops = ".vq-cell:nth-child(2) .vq-cell-ops";
    expect(await opacity(page, ops)).toBe(0);
    await page.hover(".vq-cell:nth-child(2) .vq-cell-bar");
    await expect.poll(() => opacity(page, ops)).toBe(1);
    await page.mouse.move(2, 880);
    await expect.poll(() => opacity(page, ops)).toBe(0);
    await page.focus('.vq-cell:nth-child(2) button[aria-label="Move right"]');
    await expect.poll(() => opacity(page, ops)).toBe(1);
  });

  it("lets presses and drops through the veil and the selection box to the slide", async () => {
    const page = await open();
    await page.click(".vq-rail button:has-text('Text')");
    await page.locator(".vq-panel .vq-pick").first().click();
    const box = (await page.locator(".vq-sel").boundingBox())!;
    const hit = (x: number, y: number) =>
      page.evaluate(([x, y]) => document.elementFromPoint(x!, y!)?.closest(".vq-slide-frame") !== null, [x, y]);
    expect(await hit(box.x + box.width / 2, box.y + box.height / 2)).toBe(true);
    await dragFiles(page, ".vq-panel", [pngFile("a.png")], false);
    const frame = (await page.locator(".vq-slide-frame").nth(1).boundingBox())!;
    expect(await page.locator(".vq-dropveil").isVisible()).toBe(true);
    expect(await hit(frame.x + frame.width / 2, frame.y + frame.height / 2)).toBe(true);
  });

  it("rings a switch reached by the keyboard, although its checkbox is invisible", async () => {
    const page = await open();
    await page.click(".vq-rail button:has-text('Text')");
    await page.locator(".vq-panel .vq-pick").first().click();
    const ring = () =>
      page
        .locator(".vq-toggle i")
        .first()
        .evaluate((e) => getComputedStyle(e).outlineStyle + " " + getComputedStyle(e).outlineWidth);
    expect(await ring()).toMatch(/^none/);
    // The range before the first switch, then Tab onto the switch.
    await page.locator(".vq-panel input[type=range]").last().focus();
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).type)).toBe("checkbox");
    expect(await ring()).toBe("solid 2px");
  });

  it.each([
    [900, false],
    [901, true],
  ])("at %i pixels wide shows the hints: %s", async (width, shown) => {
    const page = await open({ width, height: 800 });
    expect(await page.locator(".vq-hint").isVisible()).toBe(shown);
    expect(await page.locator(".vq-samplebar > span").isVisible()).toBe(shown);
  });
});
