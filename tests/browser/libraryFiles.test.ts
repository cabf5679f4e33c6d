import { afterEach, describe, expect, it } from "vitest";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { defaultFormat, newScreenshotProject, profileKey, storeFormats } from "../../ui/document";
import { defaultMockupProject } from "../../ui/mockups/mockupProject";
import {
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

// Project bundle files, the unreadable library and the card previews on the home view in
// Chromium.

let opened: LibraryPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

async function open(stored: Record<string, string> = {}): Promise<Page> {
  opened = await openLibrary(stored);
  return opened.page;
}

const entry = (id: string, name: string) => ({ id, name, favorite: false, updated: 1700000000000 });
const folder = () => mkdtempSync(join(tmpdir(), "quillary-library-"));
const importFile = (page: Page, path: string) => page.setInputFiles(".library-tools input[type=file]", path);

describe("bundle files", () => {
  it("exports a project and imports the downloaded file as a new project with the same records", async () => {
    const [icon, shots] = projectKeys("a");
    const records = { [icon]: '{"glyph":"cup","fg":"#fff"}', [shots]: JSON.stringify(newScreenshotProject()) };
    const page = await open({ [LIBRARY_KEY]: JSON.stringify([entry("a", "Round/trip")]), ...records });
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.locator(".project-actions button", { hasText: "Export" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("Round-trip.corvane.json");
    const path = join(folder(), download.suggestedFilename());
    await download.saveAs(path);
    expect(JSON.parse(readFileSync(path, "utf8"))).toMatchObject({
      format: "corvane-assets",
      version: 1,
      name: "Round/trip",
      mockups: null,
    });

    await importFile(page, path);
    await expect.poll(async () => (await library(page)).length).toBe(2);
    const [copy] = await library(page);
    expect(copy).toMatchObject({ name: "Round/trip", favorite: false });
    const after = await storage(page);
    const [newIcon, newShots, newMockups] = projectKeys(copy!.id);
    expect([after[newIcon], after[newShots], newMockups in after]).toEqual([records[icon], records[shots], false]);
    // The field is emptied, so the same file imports again.
    await importFile(page, path);
    await expect.poll(async () => (await library(page)).length).toBe(3);
    expect(await page.locator(".app-error").count()).toBe(0);
  });

  it("imports a project whose records hold malformed layers and opens it in every editor without losing the page", async () => {
    const shots = newScreenshotProject();
    const key = profileKey(storeFormats[defaultFormat]!);
    shots.profiles[key]!.slides[0]!.layers = [null, { type: "text" }, { type: "device", x: "left" }, 7] as never;
    const mockup = defaultMockupProject();
    mockup.doc.slides[0]!.layers = [{ type: "image", src: 5 }, { type: "shape" }, null] as never;
    const bundle = {
      format: "corvane-assets",
      version: 1,
      name: "Damaged",
      icon: JSON.stringify({ glyph: 5, bgType: [], fg: null, size: "big" }),
      screenshots: JSON.stringify(shots),
      mockups: JSON.stringify(mockup),
    };
    const path = join(folder(), "damaged.corvane.json");
    writeFileSync(path, JSON.stringify(bundle));
    const page = await open();
    await importFile(page, path);
    await expect.poll(async () => (await library(page)).length).toBe(1);
    await page.click(".project-open");
    for (const label of ["Icon", "Screenshots", "Mockups", "Apply"]) {
      await page.locator(".app-header nav button", { hasText: label }).click();
      // Either the editor or the failure line, always under a working header.
      await expect.poll(async () => (await shownView(page)) !== "nothing" || (await page.locator(".app-error").count()) === 1).toBe(true);
      const view = await shownView(page);
      const failed = await page.locator(".app-error").count();
      expect([label, view !== "nothing" || failed === 1]).toEqual([label, true]);
      expect(await page.locator(".app-header nav .selected").innerText()).toBe(label);
    }
    await page.click(".app-brand");
    expect(await shownView(page)).toBe("projects");
  });
});

describe("an unreadable library", () => {
  it("refuses every change and stays byte for byte through a reload", async () => {
    const page = await open({ [LIBRARY_KEY]: "[1]" });
    const notice = "The saved library is unreadable. The original data was kept; the library cannot be changed.";
    expect(await page.locator(".app-error").innerText()).toBe(notice);
    expect(await page.locator(".library-empty").innerText()).toBe("Create a project to start.");
    await page.locator(".home-cards button").nth(1).click();
    await saveDialog(page, "Refused");
    expect(await page.locator(".project-dialog").count()).toBe(1);
    await page.click(".dialog-actions button[type=button]");
    const path = join(folder(), "p.corvane.json");
    writeFileSync(path, JSON.stringify({ format: "corvane-assets", version: 1, name: "P", icon: "{}", screenshots: null }));
    await importFile(page, path);
    await page.waitForTimeout(300);
    expect(await storage(page)).toEqual({ [LIBRARY_KEY]: "[1]" });
    await page.reload();
    await waitMounted(page);
    expect([await page.locator(".app-error").innerText(), (await storage(page))[LIBRARY_KEY]]).toEqual([notice, "[1]"]);
  });
});

describe("card previews", () => {
  it("draw a 16:9 mockup as one canvas and an iPhone set as three, 300 pixels high", async () => {
    const shots = newScreenshotProject();
    const phone = shots.profiles[profileKey(storeFormats[defaultFormat]!)]!;
    const page = await open({
      [LIBRARY_KEY]: JSON.stringify([entry("m", "Mockup"), entry("s", "Shots"), entry("n", "Nothing")]),
      [projectKeys("m")[2]]: JSON.stringify(defaultMockupProject()),
      [projectKeys("s")[1]]: JSON.stringify(shots),
    });
    const sizes = (name: string) =>
      page
        .locator(".project-card", { hasText: name })
        .locator("canvas")
        .evaluateAll((canvases) =>
          canvases.map((canvas) => `${(canvas as HTMLCanvasElement).width}x${(canvas as HTMLCanvasElement).height}`),
        );
    await expect
      .poll(() => sizes("Shots"), { timeout: 60000 })
      .toEqual(Array(3).fill(`${Math.round((300 * phone.ref.w) / phone.ref.h)}x300`));
    await expect.poll(() => sizes("Mockup")).toEqual(["533x300"]);
    expect(await page.locator(".project-card", { hasText: "Nothing" }).locator(".blank").innerText()).toBe("Project without preview");
    const box = await page.locator(".project-card", { hasText: "Shots" }).locator(".project-thumb").boundingBox();
    expect(box!.height).toBe(150);
  });
});
