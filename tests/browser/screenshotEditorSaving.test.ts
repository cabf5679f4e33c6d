import { describe, expect, it } from "vitest";
import type { TextLayer } from "../../ui/document/scene/layers";
import { editFirstText, editor, open, railTab, storedProject } from "./screenshotEditorSession";

// The screenshot editor's saving: when the project is written and what a protected record keeps.
// The storage notice is in screenshotEditorStorage.test.ts.

describe("saving", () => {
  it("writes the default project 500 ms after opening a project without a record", async () => {
    await open();
    await editor().advance(499);
    expect(await editor().stored()).toBeNull();
    await editor().advance(1);
    expect((await storedProject()).version).toBe(2);
    expect(await editor().writes()).toBe(1);
  });

  it("writes once, 500 ms after the last key, when typing fast", async () => {
    const page = await open();
    await editor().advance(500);
    const area = await editFirstText(page);
    await area.focus();
    for (const key of "quick") {
      await page.keyboard.type(key);
      await editor().advance(100);
    }
    expect(await editor().writes()).toBe(1);
    await editor().advance(399);
    expect(await editor().writes()).toBe(1);
    await editor().advance(1);
    expect(await editor().writes()).toBe(2);
    const title = (await storedProject()).profiles["ios-phone"]!.slides[0]!.layers.find((l) => l.type === "text") as TextLayer;
    expect(title.text).toMatch(/^quick/);
  });

  it("keeps an unreadable record byte for byte through edits and a reload", async () => {
    const unreadable = '{"version":2,"profiles":';
    const page = await open({ stored: unreadable });
    await expect.poll(() => page.locator(".vq-notice").first().textContent()).toContain("Could not read the saved project.");
    expect(await page.locator(".vq-notice button").count()).toBe(0);
    await page.click(".vq-add-slide");
    await railTab(page, "Palette").click();
    await page.locator(".vq-harmonies button").nth(2).click();
    await editor().advance(2000);
    await editor().reload();
    await editor().advance(2000);
    expect(await editor().stored()).toBe(unreadable);
    expect(await editor().writes()).toBe(0);
  });
});
