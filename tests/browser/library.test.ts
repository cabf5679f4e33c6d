import { describe, expect, it } from "vitest";
import { brandText, library, LIBRARY_KEY, projectKeys, saveDialog, shownView, storage, waitMounted } from "../support/libraryPage";
import { entry, names, nav, open, side } from "./librarySession";

// The home view in Chromium: the project cards and the header, each step checked against what
// storage holds. Creating projects has a file of its own.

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
