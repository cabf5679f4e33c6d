import { afterEach, describe, expect, it } from "vitest";
import { cardPictureKey } from "../../ui/library/cardPicture";
import { projectKeys } from "../../ui/library/library";
import { dataUrl, solidPng } from "../support/iconProbe";
import { LIBRARY_KEY, openLibrary, saveDialog, storage, type LibraryPage } from "../support/libraryPage";
import { generatedStoreProject } from "../support/storeProjects";

// The home view's cards drawn from their stored pictures in Chromium: a picture made on the
// first showing, kept under its own key, drawn back on the next load, made again after an edit
// in the editor, and gone with its project.

let opened: LibraryPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

const PROJECT = generatedStoreProject("ios", dataUrl("image/png", solidPng(24, 48, [20, 160, 90])), { slides: 3 });
const entry = (id: string, name: string) => ({ id, name, favorite: false, updated: 0 });

const painted = (page: LibraryPage["page"], name: string, what = "[data-painted]") =>
  page.locator(".project-card", { hasText: name }).locator(`.project-thumb ${what}`).count();

const pictureOf = async (page: LibraryPage["page"], id: string) => {
  const text = (await storage(page))[cardPictureKey(id)];
  return text ? (JSON.parse(text) as { fingerprint: string; picture: string; slides: number }) : null;
};

describe("card pictures", () => {
  it("are made once, drawn back, made again after an edit, and go with the project", async () => {
    opened = await openLibrary({
      [LIBRARY_KEY]: JSON.stringify([entry("a", "Alpha"), entry("b", "Beta")]),
      [projectKeys("a")[1]]: JSON.stringify(PROJECT),
      [projectKeys("b")[1]]: JSON.stringify({ ...PROJECT, locale: "en-US" }),
    });
    const { page } = opened;
    await expect.poll(() => pictureOf(page, "a"), { timeout: 30000 }).not.toBeNull();
    const first = (await pictureOf(page, "a"))!;
    expect(first.slides).toBe(3);
    expect(first.picture).toMatch(/^data:image\/jpeg;base64,/);
    expect(first.picture.length).toBeLessThan(80000);
    expect(await painted(page, "Alpha")).toBe(3);

    // The next load shows the stored picture and leaves it as it was.
    await page.reload();
    await expect.poll(() => painted(page, "Alpha"), { timeout: 30000 }).toBe(3);
    expect(await painted(page, "Alpha", "canvas")).toBe(0);
    expect(await pictureOf(page, "a")).toEqual(first);

    // An edit in the editor: back home, the card shows a picture of the records as they are now.
    await page.locator(".project-open", { hasText: "Alpha" }).click();
    await page.waitForSelector(".vq-app");
    const before = (await storage(page))[projectKeys("a")[1]];
    await page.getByRole("button", { name: "Delete slide" }).first().click();
    await expect.poll(async () => (await storage(page))[projectKeys("a")[1]] !== before).toBe(true);
    await page.click(".app-brand");
    await expect.poll(async () => (await pictureOf(page, "a"))?.fingerprint, { timeout: 30000 }).not.toBe(first.fingerprint);
    await expect.poll(() => painted(page, "Alpha"), { timeout: 30000 }).toBe(2);
    expect((await pictureOf(page, "a"))!.slides).toBe(2);

    // The other card's picture (drawn after Alpha's, in its turn) stays when Alpha is deleted.
    await expect.poll(() => pictureOf(page, "b"), { timeout: 30000 }).not.toBeNull();
    const other = await pictureOf(page, "b");
    await page.locator(".project-card", { hasText: "Alpha" }).locator("button", { hasText: "Delete" }).click();
    await saveDialog(page);
    await expect.poll(async () => Object.keys(await storage(page)).filter((key) => key.endsWith(":a"))).toEqual([]);
    expect(await pictureOf(page, "b")).toEqual(other);
    expect(opened.errors).toEqual([]);
  });

  it("that do not decode are drawn afresh and stored again", async () => {
    opened = await openLibrary({
      [LIBRARY_KEY]: JSON.stringify([entry("a", "Alpha")]),
      [projectKeys("a")[1]]: JSON.stringify(PROJECT),
    });
    const { page } = opened;
    await expect.poll(() => pictureOf(page, "a"), { timeout: 30000 }).not.toBeNull();
    const made = (await pictureOf(page, "a"))!;
    const broken = { ...made, picture: "data:image/jpeg;base64,AAAA" };
    await page.evaluate(([key, text]) => localStorage.setItem(key, text), [cardPictureKey("a"), JSON.stringify(broken)] as const);
    await page.reload();
    await expect.poll(() => painted(page, "Alpha", "canvas[data-painted]"), { timeout: 30000 }).toBe(3);
    expect(await painted(page, "Alpha", "img")).toBe(0);
    await expect.poll(async () => (await pictureOf(page, "a"))?.picture, { timeout: 30000 }).toMatch(/^data:image\/jpeg;base64,.{1000}/);
    expect(opened.errors).toEqual([]);
  });
});
