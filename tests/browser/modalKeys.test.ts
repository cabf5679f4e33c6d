import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { LIBRARY_KEY, library, openLibrary } from "../support/libraryPage";
import { LIBRARY, openProjectFromHome } from "../support/screenshotEditorPage";
import { dataUrl, solidPng } from "../support/iconProbe";
import { generatedStoreProject } from "../support/storeProjects";
import { openPage, type OpenedPage } from "./harness";

// Every modal layer driven by real key presses in Chromium: Escape closes it as its close or
// cancel button would (and nothing behind it sees the key), it takes the focus when it opens,
// Tab and Shift+Tab go round inside it, and the focus goes back to the control that opened it.

let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

/** A short description of the focused element: its tag and its text or label. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    if (!element || element === document.body) return "body";
    const name = element.getAttribute("aria-label") ?? (element as HTMLInputElement).value ?? "";
    return `${element.tagName.toLowerCase()}:${(element.innerText || name).trim()}`;
  });

const insideDialog = (page: Page, selector: string) =>
  page.evaluate((chosen) => !!document.querySelector(chosen)?.contains(document.activeElement), selector);

/** Presses Tab (or Shift+Tab) more times than the layer has controls; the focus must never leave it. */
async function tabsStayInside(page: Page, selector: string, key: "Tab" | "Shift+Tab") {
  const count = await page.locator(selector).evaluate((root) => root.querySelectorAll("button, input, a[href]").length);
  const outside: string[] = [];
  for (let press = 0; press < count + 2; press++) {
    await page.keyboard.press(key);
    if (!(await insideDialog(page, selector))) outside.push(await focused(page));
  }
  expect(outside).toEqual([]);
}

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

async function openScreenshotEditor(width: number): Promise<Page> {
  const records: [string, string][] = [
    [
      "vesk-screenshots-project:default",
      JSON.stringify(generatedStoreProject("ios", dataUrl("image/png", solidPng(24, 48, [20, 160, 90])))),
    ],
    ["corvane-projects-v1", LIBRARY],
  ];
  opened = await openPage("dist", "/", {
    viewport: { width, height: 800 },
    beforeLoad: (page) => page.addInitScript((pairs) => pairs.forEach(([key, text]) => localStorage.setItem(key, text)), records),
  });
  await openProjectFromHome(opened.page);
  return opened.page;
}

describe("the screenshot editor's layers", () => {
  it("export: the ZIP button has the focus, Tab goes round, Escape closes it", async () => {
    const page = await openScreenshotEditor(1400);
    const opener = page.getByRole("button", { name: "Export", exact: true });
    await opener.focus();
    await page.keyboard.press("Enter");
    const dialog = '[role="dialog"][aria-labelledby="vq-export-title"]';
    await page.locator(dialog).waitFor();
    expect(await focused(page)).toBe("button:Download ZIP package");
    await tabsStayInside(page, dialog, "Tab");
    await tabsStayInside(page, dialog, "Shift+Tab");
    await page.keyboard.press("Escape");
    expect(await page.locator(dialog).count()).toBe(0);
    expect(await focused(page)).toBe("button:Export");
  });

  it("the store preview: a modal only while it floats over a narrow window", async () => {
    const page = await openScreenshotEditor(1100);
    const opener = page.getByRole("button", { name: "Store preview" });
    await opener.focus();
    await page.keyboard.press("Enter");
    const preview = "aside.vq-store";
    await page.locator(preview).waitFor();
    expect(await page.locator(preview).getAttribute("aria-modal")).toBe("true");
    expect(await focused(page)).toBe("button:Close preview");
    await tabsStayInside(page, preview, "Shift+Tab");
    await page.keyboard.press("Escape");
    expect(await page.locator(preview).count()).toBe(0);
    expect(await focused(page)).toBe("button:Store preview");

    // At full width the column beside the stage is no modal: it takes no focus and no keys.
    await page.setViewportSize({ width: 1400, height: 800 });
    await page.keyboard.press("Enter");
    await page.locator(preview).waitFor();
    expect(await page.locator(preview).getAttribute("aria-modal")).toBeNull();
    expect(await focused(page)).toBe("button:Store preview");
    await page.keyboard.press("Escape");
    expect(await page.locator(preview).count()).toBe(1);
  });
});

describe("the mockup export dialog", () => {
  it("the download button has the focus, Tab goes round, Escape closes it and the focus returns to Export", async () => {
    opened = await openPage("dist-gallery", `/editors.html?editor=mockups&project=p&name=${encodeURIComponent("My app")}`);
    const { page } = opened;
    await page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
    const opener = page.getByRole("button", { name: "Export", exact: true });
    await opener.focus();
    await page.keyboard.press("Enter");
    const dialog = '[role="dialog"][aria-labelledby="vq-mockup-export"]';
    await page.locator(dialog).waitFor();
    expect(await focused(page)).toMatch(/^button:Download/);
    await tabsStayInside(page, dialog, "Tab");
    await page.keyboard.press("Escape");
    expect(await page.locator(dialog).count()).toBe(0);
    expect(await focused(page)).toBe("button:Export");
  });
});
