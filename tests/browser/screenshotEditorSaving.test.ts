import { describe, expect, it } from "vitest";
import type { TextLayer } from "../../ui/render/types";
import { dragFiles } from "../support/screenshotEditorPage";
import { editFirstText, editor, open, railTab, STORAGE_NOTICE, storedProject } from "./screenshotEditorSession";

// The screenshot editor's saving: when the project is written, what a protected record keeps
// and the storage notice.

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

  it("shows the storage notice while storage is full; a later write clears that notice and no other", async () => {
    const page = await open();
    await editor().advance(500);
    // Fills the rest of the origin's storage under another key, to within a few characters.
    const fill = () =>
      page.evaluate(() => {
        let size = 1 << 23;
        let text = "";
        while (size >= 16) {
          try {
            localStorage.setItem("filler", text + "x".repeat(size));
            text += "x".repeat(size);
          } catch {
            size >>= 1;
          }
        }
      });
    const notice = () => page.locator(".vq-notice").allTextContents();
    const addSlide = async () => {
      await page.click(".vq-add-slide");
      await editor().advance(500);
    };

    await fill();
    await addSlide();
    expect(await notice()).toEqual([STORAGE_NOTICE]);
    await page.evaluate(() => localStorage.removeItem("filler"));
    await addSlide();
    expect(await notice()).toEqual([]);
    expect((await storedProject()).profiles["ios-phone"]!.slides).toHaveLength(7);

    await fill();
    await addSlide();
    expect(await notice()).toEqual([STORAGE_NOTICE]);
    // An upload that fails replaces the notice with its own, which a successful write leaves.
    await dragFiles(page, ".vq-panel", [{ name: "broken.png", type: "image/png", base64: "AAAA" }]);
    await expect.poll(notice).not.toEqual([STORAGE_NOTICE]);
    const uploadNotice = await notice();
    expect(uploadNotice).toHaveLength(1);
    await page.evaluate(() => localStorage.removeItem("filler"));
    await addSlide();
    expect((await storedProject()).profiles["ios-phone"]!.slides).toHaveLength(9);
    expect(await notice()).toEqual(uploadNotice);
  });
});
