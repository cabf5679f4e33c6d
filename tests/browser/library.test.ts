import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { newScreenshotProject, profileKey, storeFormats, defaultFormat } from "../../ui/document";
import { iconTemplates } from "../../ui/icon/templates";
import {
  brandText,
  library,
  LIBRARY_KEY,
  openLibrary,
  projectKeys,
  saveDialog,
  shownView,
  storage,
  waitMounted,
  type LibraryPage,
} from "../support/libraryPage";

// The home view in Chromium: start cards, template pickers, the project dialog, the project
// cards and the header, each step checked against what storage holds.

let opened: LibraryPage | undefined;
afterEach(async () => {
  const errors = opened?.errors ?? [];
  await opened?.close();
  opened = undefined;
  expect(errors).toEqual([]);
});

async function open(stored: Record<string, string> = {}): Promise<Page> {
  opened = await openLibrary(stored);
  return opened.page;
}

const entry = (id: string, name: string, favorite = false, updated = 1700000000000) => ({ id, name, favorite, updated });
const side = (page: Page, label: string) => page.locator(".library-sidebar button", { hasText: label });
const card = (page: Page, title: string) => page.locator(".home-cards button", { hasText: title });
const nav = (page: Page, label: string) => page.locator(".app-header nav button", { hasText: label });
const names = (page: Page) => page.locator(".project-card strong").allInnerTexts();

describe("start cards", () => {
  it("open the wizard, create screenshots and mockups projects, and show the install panel alone", async () => {
    const page = await open();
    await card(page, "Create with AI").click();
    expect([await shownView(page), await side(page, "AI mode").getAttribute("class")]).toEqual(["ai", "active"]);

    await page.click(".app-brand");
    await card(page, "Create screenshots").click();
    expect(await page.locator("#dialog-title").innerText()).toBe("New project");
    expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).value)).toBe("New project");
    await saveDialog(page, "   ");
    expect(await page.locator(".project-dialog").count()).toBe(1);
    expect(Object.keys(await storage(page)).filter((key) => key.startsWith("corvane-projects") || key.startsWith("vesk-"))).toEqual([]);
    await saveDialog(page, "  Shots ");
    expect(await shownView(page)).toBe("screenshots");
    expect(await brandText(page)).toBe("Projects / Shots");
    const [shots] = await library(page);
    expect(shots).toMatchObject({ name: "Shots", favorite: false });
    expect(shots!.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    await expect
      .poll(async () => Object.keys(await storage(page)).filter((key) => key !== "corvane-ai-prefs"))
      .toEqual(expect.arrayContaining([LIBRARY_KEY, projectKeys(shots!.id)[1]]));

    await page.click(".app-brand");
    await card(page, "Create mockups").focus();
    await page.keyboard.press("Enter");
    expect(await page.inputValue(".project-dialog input")).toBe("New project");
    await page.keyboard.press("Enter");
    expect(await shownView(page)).toBe("mockups");
    const [mockups] = await library(page);
    expect(mockups!.name).toBe("New project");
    await expect.poll(async () => (await storage(page))[projectKeys(mockups!.id)[2]] !== undefined).toBe(true);

    // A later opening routes by the records present: mockups, until a screenshots record exists.
    await page.click(".app-brand");
    await page.locator(".project-open", { hasText: "New project" }).click();
    expect(await shownView(page)).toBe("mockups");
    await page.click(".app-brand");
    await page.evaluate((key) => localStorage.setItem(key, ""), projectKeys(mockups!.id)[1]);
    await page.locator(".project-open", { hasText: "New project" }).click();
    expect(await shownView(page)).toBe("screenshots");

    await page.click(".app-brand");
    await card(page, "Apply to the app").click();
    expect([await shownView(page), await page.locator(".app-header nav").count(), await brandText(page)]).toEqual([
      "install",
      0,
      "Quillary",
    ]);
  });
});

describe("template pickers", () => {
  it("create an icon project from Summit with its settings", async () => {
    const page = await open();
    await side(page, "Icon templates").click();
    expect(await page.locator(".tpl-card").count()).toBe(24);
    const chips = await page.locator(".tpl-chips button").allInnerTexts();
    await page.locator(".tpl-chips button", { hasText: "Travel" }).click();
    expect(await page.locator(".tpl-card").count()).toBeLessThan(24);
    await page.locator(".tpl-chips button").first().click();
    expect([chips[0], await page.locator(".tpl-card").count()]).toEqual(["All", 24]);
    await page.locator(".tpl-card", { hasText: "Summit" }).click();
    expect(await page.inputValue(".project-dialog input")).toBe("Summit");
    await saveDialog(page);
    expect(await shownView(page)).toBe("icon");
    const [summit] = await library(page);
    const stored = (await storage(page))[projectKeys(summit!.id)[0]]!;
    expect(JSON.parse(stored)).toMatchObject(iconTemplates.find((template) => template.name === "Summit")!.settings);
  });

  it("create a screenshots project in the palette of the third dot, which does not open the card", async () => {
    const page = await open();
    await side(page, "Screenshot templates").click();
    const aurora = page.locator(".tpl-card", { hasText: "Aurora" });
    const footer = () => aurora.locator("small").innerText();
    const before = await footer();
    const third = aurora.locator(".vq-dots button").nth(2);
    await third.click();
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect([await third.getAttribute("class"), (await footer()) === before]).toEqual(["on", false]);
    expect(await footer()).toContain(" · 5 screenshots · ");
    await third.focus();
    await page.keyboard.press("Enter");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    await aurora.focus();
    await page.keyboard.press("Enter");
    expect(await page.inputValue(".project-dialog input")).toBe("Aurora");
    await saveDialog(page);
    expect(await shownView(page)).toBe("screenshots");
    const [project] = await library(page);
    const stored = JSON.parse((await storage(page))[projectKeys(project!.id)[1]]!);
    const key = profileKey(storeFormats[defaultFormat]!);
    const [third2, first] = [newScreenshotProject("aurora", 2), newScreenshotProject("aurora", 0)];
    expect(stored.profiles[key].bg).toEqual(third2.profiles[key]!.bg);
    expect(stored.profiles[key].bg).not.toEqual(first.profiles[key]!.bg);
  });
});

describe("project cards and the header", () => {
  it("search, favourites and the two empty lines", async () => {
    const page = await open({ [LIBRARY_KEY]: JSON.stringify([entry("a", "My app"), entry("b", "Other", false, 5)]) });
    await page.fill(".library-tools input[type=search]", "APP");
    expect(await names(page)).toEqual(["My app"]);
    await page.fill(".library-tools input[type=search]", "zzz");
    expect(await page.locator(".library-empty").innerText()).toBe("No projects found.");
    await page.fill(".library-tools input[type=search]", "");
    await side(page, "Favorites").click();
    expect(await page.locator(".library-empty").innerText()).toBe("No projects found.");
    await side(page, "All").click();
    const star = page.locator(".project-card", { hasText: "Other" }).locator(".project-actions button").first();
    expect(await star.getAttribute("aria-label")).toBe("Add to favorites");
    await star.click();
    expect([await star.innerText(), await star.getAttribute("aria-label")]).toEqual(["★", "Remove from favorites"]);
    expect(await library(page)).toEqual([entry("a", "My app"), entry("b", "Other", true, 5)]);
    await side(page, "Favorites").click();
    expect(await names(page)).toEqual(["Other"]);
  });

  it("an empty library asks for a first project", async () => {
    const page = await open();
    expect(await page.locator(".library-empty").innerText()).toBe("Create a project to start.");
  });

  it("renames the open project through the header at once, and deletes a project with its three records", async () => {
    const keys = projectKeys("a");
    const page = await open({
      [LIBRARY_KEY]: JSON.stringify([entry("a", "Doomed"), entry("b", "Kept")]),
      [keys[0]]: "{}",
      [keys[1]]: "",
      [keys[2]]: "{}",
    });
    await page.locator(".project-open", { hasText: "Kept" }).click();
    await page.click(".header-right button");
    expect(await page.inputValue(".project-dialog input")).toBe("Kept");
    await saveDialog(page, "Renamed");
    expect(await brandText(page)).toBe("Projects / Renamed");
    expect((await library(page))[1]!.name).toBe("Renamed");

    await page.click(".app-brand");
    await page.locator(".project-card", { hasText: "Doomed" }).locator("button", { hasText: "Delete" }).click();
    expect(await page.locator(".project-dialog p").innerText()).toBe("Delete “Doomed” and its local data? This cannot be undone.");
    await page.click(".dialog-backdrop", { position: { x: 5, y: 5 } });
    await saveDialog(page);
    expect(await page.locator(".project-dialog").count()).toBe(0);
    const left = await storage(page);
    expect(keys.filter((key) => key in left)).toEqual([]);
    expect((await library(page)).map((item) => item.id)).toEqual(["b"]);
  });

  it("the navigation bar opens each editor and the install panel; the brand resets the tab and keeps the search", async () => {
    const page = await open({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Nav")]) });
    await page.fill(".library-tools input[type=search]", "na");
    await page.click(".project-open");
    const seen: string[] = [];
    for (const label of ["Icon", "Screenshots", "Mockups", "Apply"]) {
      await nav(page, label).click();
      seen.push(`${await shownView(page)}:${await page.locator("nav .selected").innerText()}`);
    }
    expect(seen).toEqual(["icon:Icon", "screenshots:Screenshots", "mockups:Mockups", "install:Apply"]);
    await page.click(".app-brand");
    await side(page, "Icon templates").click();
    await page.click(".app-brand");
    expect(await side(page, "All").getAttribute("class")).toBe("active");
    expect(await page.inputValue(".library-tools input[type=search]")).toBe("na");
  });

  it("the language switch reloads into the home view", async () => {
    const page = await open({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Lang")]) });
    await page.click(".project-open");
    await Promise.all([page.waitForEvent("load"), page.selectOption(".header-right select", "pt")]);
    await waitMounted(page);
    expect([await shownView(page), await page.locator(".library-top h1").innerText()]).toEqual(["projects", "Projetos"]);
    expect(await page.inputValue(".header-right select")).toBe("pt");
  });
});
