import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, open, storedProject } from "./screenshotEditorSession";

// The screenshot editor's languages: adding one, and switching as an undoable step.

describe("languages", () => {
  async function openInPortuguese(): Promise<Page> {
    const page = await open();
    await editor().advance(500);
    const project = await storedProject();
    await page.evaluate(
      (text) => localStorage.setItem("vesk-screenshots-project:default", text),
      JSON.stringify({ ...project, locale: "pt-BR", locales: ["pt-BR"] }),
    );
    await editor().reload();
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
    await editor().advance(500);
    expect((await storedProject()).locales).toEqual(["pt-BR", "en-US"]);
    await menuButton(page).click();
    for (const text of ["en-US", "", "   ", "en US", "../fr", "de-"]) {
      await addTyped(page, text);
      expect(await page.locator(".vq-menu").count()).toBe(1);
    }
    await editor().advance(500);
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
