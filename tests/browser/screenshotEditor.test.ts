import { describe, expect, it } from "vitest";
import { dragFiles, pngFile } from "../support/screenshotEditorPage";
import { editFirstText, editor, open, panelTitle, railTab, storedProject, undoDepth } from "./screenshotEditorSession";

// The screenshot editor on the product page in Chromium: file drops and the undo steps of real
// gestures. Modes and panels, saving and languages have files of their own.

describe("gestures", () => {
  it("shows the veil for files dragged outside the slides, and a drop of two opens Images with a toast", async () => {
    const page = await open();
    await dragFiles(page, ".vq-panel", [pngFile("a.png"), pngFile("b.png")], false);
    expect(await page.locator(".vq-dropveil").textContent()).toBe("Drop the images");
    await dragFiles(page, ".vq-panel", [pngFile("a.png"), pngFile("b.png")]);
    expect(await page.locator(".vq-dropveil").count()).toBe(0);
    await expect.poll(() => page.locator(".vq-toast").textContent()).toBe("2 image(s) added");
    expect(await panelTitle(page)).toBe("Images");
    expect(await page.locator(".vq-panel-head span").textContent()).toBe("2");
  });

  it("undoes a drag of a title in one step", async () => {
    const page = await open();
    await editor().advance(500);
    const before = await storedProject();
    const title = before.profiles["ios-phone"]!.slides[0]!.layers.find((l) => l.type === "text")!;
    const frame = page.locator(".vq-slide-frame").first();
    const box = (await frame.boundingBox())!;
    const scale = box.width / before.profiles["ios-phone"]!.ref.w;
    const start = { x: box.x + title.x * scale, y: box.y + title.y * scale };
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let i = 1; i <= 12; i++) await page.mouse.move(start.x + 4 * i, start.y + 3 * i);
    await page.mouse.up();
    await editor().advance(500);
    const moved = (await storedProject()).profiles["ios-phone"]!.slides[0]!.layers.find((l) => l.id === title.id)!;
    expect(moved.x).toBeGreaterThan(title.x + 20);
    expect(await undoDepth(page)).toBe(1);
    await editor().advance(500);
    expect(await storedProject()).toEqual(before);
  });

  it("leaves Mod+Z in the text area to the text", async () => {
    const page = await open();
    await page.click(".vq-add-slide");
    const area = await editFirstText(page);
    await area.focus();
    await page.keyboard.type("xyz");
    const typed = await area.inputValue();
    await page.keyboard.press("ControlOrMeta+z");
    expect(await page.locator(".vq-cell").count()).toBe(6);
    expect(await area.inputValue()).not.toBe(typed);
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe("TEXTAREA");
  });

  it("makes a colour picker dragged through many colours one step, and three harmony presses three", async () => {
    const page = await open();
    await railTab(page, "Palette").click();
    await page.evaluate(() => {
      const field = [...document.querySelectorAll(".vq-panel .vq-color")].find((l) => l.textContent?.startsWith("Title"))!;
      const input = field.querySelector("input")!;
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
      for (let i = 0; i < 40; i++) {
        setValue.call(input, `#${(0x203040 + i * 0x010203).toString(16)}`);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      }
    });
    expect(await undoDepth(page)).toBe(1);
    for (const n of [1, 3, 5]) await page.locator(".vq-harmonies button").nth(n).click();
    expect(await undoDepth(page)).toBe(3);
  });
});
