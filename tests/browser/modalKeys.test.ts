import { afterEach, describe, expect, it } from "vitest";
import { LIBRARY_KEY, library, openLibrary } from "../support/libraryPage";
import type { OpenedPage } from "./harness";
import { focused, tabsStayInside } from "./modalFocus";

// Every modal layer driven by real key presses in Chromium: Escape closes it as its close or
// cancel button would (and nothing behind it sees the key), it takes the focus when it opens,
// Tab and Shift+Tab go round inside it, and the focus goes back to the control that opened it.
// The project dialogs are here, the editors' layers in modalKeysEditors.test.ts.

let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

const entry = (id: string, name: string) => ({ id, name, favorite: false, updated: 1700000000000 });

describe("the project dialogs", () => {
  it("New: the name field has the focus, Tab goes round, Escape cancels and gives the focus back to the start card", async () => {
    const home = await openLibrary({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Kept")]) });
    opened = home;
    const { page } = home;
    const start = page.locator(".home-cards button", { hasText: "Create screenshots" });
    await start.focus();
    await page.keyboard.press("Enter");
    expect(await focused(page)).toBe("input:New project");
    await tabsStayInside(page, ".project-dialog", "Tab");
    await tabsStayInside(page, ".project-dialog", "Shift+Tab");
    await page.keyboard.press("Escape");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect(await focused(page)).toBe("button:" + (await start.innerText()).trim());
    expect((await library(page)).map((item) => item.name)).toEqual(["Kept"]);
  });

  it("Rename: the field has the focus with the name; Escape keeps the old name", async () => {
    const home = await openLibrary({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Kept")]) });
    opened = home;
    const { page } = home;
    await page.locator(".project-open", { hasText: "Kept" }).click();
    await page.click(".header-right button");
    expect(await focused(page)).toBe("input:Kept");
    await page.keyboard.type(" changed");
    await page.keyboard.press("Escape");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect(await focused(page)).toBe("button:" + (await page.locator(".header-right button").innerText()).trim());
    expect((await library(page)).map((item) => item.name)).toEqual(["Kept"]);
  });

  it("Delete: the Delete button has the focus, so Enter confirms; Escape before it deletes nothing", async () => {
    const home = await openLibrary({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Doomed"), entry("b", "Kept")]) });
    opened = home;
    const { page } = home;
    const remove = page.locator(".project-card", { hasText: "Doomed" }).locator("button", { hasText: "Delete" });
    await remove.click();
    expect(await focused(page)).toBe("button:Delete");
    await page.keyboard.press("Escape");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect(await remove.evaluate((button) => button === document.activeElement)).toBe(true);
    expect((await library(page)).map((item) => item.id)).toEqual(["a", "b"]);

    await page.keyboard.press("Enter");
    expect(await page.locator(".project-dialog p").innerText()).toContain("Doomed");
    await page.keyboard.press("Enter");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect((await library(page)).map((item) => item.id)).toEqual(["b"]);
  });
});
