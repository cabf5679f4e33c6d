import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import type { ScreenshotProject } from "../../ui/document/project";
import type { TextLayer } from "../../ui/render/types";
import { dragFiles, openEditor, pngFile, type EditorPage, type EditorPageOptions } from "../support/screenshotEditorPage";

// The screenshot editor on the product page in Chromium, the page's clock paused so that the
// test moves it: when the project is written, what a protected record keeps, the storage
// notice, languages, modes and panels, file drops and the undo steps of real gestures.

const STORAGE_NOTICE = "Could not save locally. Storage may be full; remove large images in Images.";

let editor: EditorPage | undefined;
afterEach(async () => {
  const errors = editor?.errors ?? [];
  await editor?.close();
  editor = undefined;
  expect(errors).toEqual([]);
});

async function open(options: EditorPageOptions = {}): Promise<Page> {
  editor = await openEditor(options);
  return editor.page;
}

const storedProject = async (): Promise<ScreenshotProject> => JSON.parse((await editor!.stored())!) as ScreenshotProject;
const panelTitle = (page: Page) => page.locator(".vq-panel .vq-panel-head h3").textContent();
const railTab = (page: Page, label: string) => page.locator(".vq-rail button", { hasText: label });
const undoDepth = async (page: Page): Promise<number> => {
  // Presses undo until it is disabled, counting the presses.
  let n = 0;
  while (await page.locator('.vq-top button[aria-label="Undo"]').isEnabled()) {
    await page.click('.vq-top button[aria-label="Undo"]');
    n += 1;
  }
  return n;
};

/** Opens the text panel on the first slide's first text layer; the text area's locator. */
async function editFirstText(page: Page) {
  await railTab(page, "Text").click();
  await page.locator(".vq-panel .vq-pick").first().click();
  return page.locator(".vq-panel textarea");
}

describe("saving", () => {
  it("writes the default project 500 ms after opening a project without a record", async () => {
    await open();
    await editor!.advance(499);
    expect(await editor!.stored()).toBeNull();
    await editor!.advance(1);
    expect((await storedProject()).version).toBe(2);
    expect(await editor!.writes()).toBe(1);
  });

  it("writes once, 500 ms after the last key, when typing fast", async () => {
    const page = await open();
    await editor!.advance(500);
    const area = await editFirstText(page);
    await area.focus();
    for (const key of "quick") {
      await page.keyboard.type(key);
      await editor!.advance(100);
    }
    expect(await editor!.writes()).toBe(1);
    await editor!.advance(399);
    expect(await editor!.writes()).toBe(1);
    await editor!.advance(1);
    expect(await editor!.writes()).toBe(2);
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
    await editor!.advance(2000);
    await editor!.reload();
    await editor!.advance(2000);
    expect(await editor!.stored()).toBe(unreadable);
    expect(await editor!.writes()).toBe(0);
  });

  it("shows the storage notice while storage is full; a later write clears that notice and no other", async () => {
    const page = await open();
    await editor!.advance(500);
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
      await editor!.advance(500);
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

describe("languages", () => {
  async function openInPortuguese(): Promise<Page> {
    const page = await open();
    await editor!.advance(500);
    const project = await storedProject();
    await page.evaluate(
      (text) => localStorage.setItem("vesk-screenshots-project:default", text),
      JSON.stringify({ ...project, locale: "pt-BR", locales: ["pt-BR"] }),
    );
    await editor!.reload();
    return page;
  }

  const menuButton = (page: Page) => page.locator(".vq-locale > button");
  const addTyped = async (page: Page, text: string) => {
    await page.fill('.vq-menu input[aria-label="New language"]', text);
    await page.click(".vq-menu form button");
  };

  it("adds a trimmed new language and makes it current; a known, empty or refused code keeps the menu open", async () => {
    const page = await openInPortuguese();
    await menuButton(page).click();
    await addTyped(page, "  en-US  ");
    expect(await page.locator(".vq-menu").count()).toBe(0);
    expect(await menuButton(page).textContent()).toBe("en-US");
    await editor!.advance(500);
    expect((await storedProject()).locales).toEqual(["pt-BR", "en-US"]);
    await menuButton(page).click();
    for (const text of ["en-US", "", "   ", "en US", "../fr", "de-"]) {
      await addTyped(page, text);
      expect(await page.locator(".vq-menu").count()).toBe(1);
    }
    await editor!.advance(500);
    expect((await storedProject()).locales).toEqual(["pt-BR", "en-US"]);
    expect(await page.locator(".vq-menu button[role=menuitemradio]").allTextContents()).toEqual(["pt-BRbase", "en-US"]);
  });

  it("switches the language as a step of its own, which undo takes back", async () => {
    const page = await openInPortuguese();
    await menuButton(page).click();
    await addTyped(page, "es");
    await menuButton(page).click();
    await page.locator(".vq-menu button[role=menuitemradio]", { hasText: "pt-BR" }).click();
    expect(await menuButton(page).textContent()).toBe("pt-BR");
    await page.click('.vq-top button[aria-label="Undo"]');
    expect(await menuButton(page).textContent()).toBe("es");
    expect(await page.locator(".vq-stage-info").textContent()).toContain(" · es");
  });
});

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
    await editor!.advance(500);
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
    await editor!.advance(500);
    const moved = (await storedProject()).profiles["ios-phone"]!.slides[0]!.layers.find((l) => l.id === title.id)!;
    expect(moved.x).toBeGreaterThan(title.x + 20);
    expect(await undoDepth(page)).toBe(1);
    await editor!.advance(500);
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
