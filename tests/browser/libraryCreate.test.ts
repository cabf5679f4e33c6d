import { describe, expect, it } from "vitest";
import { newScreenshotProject, profileKey, storeFormats, defaultFormat } from "../../ui/document";
import { iconTemplates } from "../../ui/icon/templates";
import { brandText, library, LIBRARY_KEY, projectKeys, saveDialog, shownView, storage } from "../support/libraryPage";
import { card, open, side } from "./librarySession";

// Creating projects from the home view in Chromium: the start cards and the template pickers,
// each step checked against what storage holds.

describe("start cards", () => {
  it("keep still behind the New project dialog, and ease again once it closes", async () => {
    const page = await open();
    const start = card(page, "Create screenshots");
    const easing = () => start.evaluate((button) => getComputedStyle(button).transitionDuration);
    const eased = await easing();
    expect(eased).not.toBe("0s");
    await start.click();
    expect(await page.locator(".project-dialog").count()).toBe(1);
    expect(await easing()).toBe("0s");
    await page.keyboard.press("Escape");
    expect(await page.locator(".project-dialog").count()).toBe(0);
    expect(await easing()).toBe(eased);
  });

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
