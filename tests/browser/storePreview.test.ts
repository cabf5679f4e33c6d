import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { defaultIconSettings, iconStorageKey } from "../../ui/icon/settings";
import type { ScreenshotProject } from "../../ui/document/project";
import { dataUrl, solidPng } from "../support/iconProbe";
import { LIBRARY, openProjectFromHome } from "../support/screenshotEditorPage";
import { generatedStoreProject } from "../support/storeProjects";
import { openPage, type OpenedPage } from "./harness";

// The store listing preview of the screenshot editor in Chromium: what its rows, icon and rules
// show for a seeded project, and where its column sits at both sides of the narrow-window width.

const PICTURE = dataUrl("image/png", solidPng(24, 48, [20, 160, 90]));
let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

interface Seed {
  project: ScreenshotProject;
  icon?: boolean;
  width?: number;
  /** The editors' test page with this app name instead of the product page. */
  appName?: string;
}

async function openEditor({ project, icon = false, width = 1400, appName }: Seed): Promise<Page> {
  const records: [string, string][] = [["vesk-screenshots-project:default", JSON.stringify(project)]];
  if (icon) records.push([iconStorageKey("default"), JSON.stringify(defaultIconSettings)]);
  if (appName === undefined) records.push(["corvane-projects-v1", LIBRARY]);
  const path = appName === undefined ? "/" : `/editors.html?editor=screenshots&project=default&name=${encodeURIComponent(appName)}`;
  opened = await openPage(appName === undefined ? "dist" : "dist-gallery", path, {
    viewport: { width, height: 900 },
    beforeLoad: (page) => page.addInitScript((pairs) => pairs.forEach(([key, text]) => localStorage.setItem(key, text)), records),
  });
  await opened.page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
  if (appName === undefined) await openProjectFromHome(opened.page);
  if (width < 1280) await opened.page.getByRole("button", { name: "Store preview" }).click();
  await opened.page.locator(".vq-store").waitFor();
  return opened.page;
}

const rowButtons = (page: Page) =>
  page
    .locator(".vq-st-row")
    .evaluateAll((rows) => rows.map((row) => [...row.querySelectorAll("button")].map((b) => b.getAttribute("aria-label"))));
const rules = (page: Page) =>
  page.locator(".vq-store-rules > span").evaluateAll((spans) => spans.map((span) => `${span.className}: ${span.textContent}`));

/** The share of the first matching canvas's pixels in the upload's green. */
const greenShare = (page: Page, selector: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((canvas: HTMLCanvasElement) => {
      const data = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
      let green = 0;
      for (let i = 0; i < data.length; i += 4)
        if (Math.abs(data[i]! - 20) < 12 && Math.abs(data[i + 1]! - 160) < 12 && Math.abs(data[i + 2]! - 90) < 12) green++;
      return green / (data.length / 4);
    });

describe("the store listing preview in Chromium", () => {
  it("shows two slides as two pictures in every App Store row, the stand-in icon and the rules", async () => {
    const page = await openEditor({ project: generatedStoreProject("ios", PICTURE, { slides: 2 }) });
    expect(await page.getByRole("complementary", { name: "App Store preview" }).count()).toBe(1);
    expect(await rowButtons(page)).toEqual([
      ["Open slide 1", "Open slide 2"],
      ["Open slide 1", "Open slide 2"],
    ]);
    expect(await page.locator(".vq-st-ico").first().textContent()).toBe("MY");
    expect(await page.locator(".vq-st-note").textContent()).toBe(
      "Create the icon in the Icon tab to see it here. Ratings, downloads and category are illustrative.",
    );
    expect(await rules(page)).toEqual(["ok: Real screenshots in the selected profile", "ok: 2 / 10 screenshots"]);
    // The pictures redraw once the upload has loaded: its green fills the device screens.
    await expect.poll(() => greenShare(page, ".vq-st-row canvas"), { timeout: 60000 }).toBeGreaterThan(0.3);
  });

  it("puts the banner first in the Google Play row, as high as the slides, and opens it on a press", async () => {
    const page = await openEditor({ project: generatedStoreProject("android", PICTURE, { slides: 2 }), icon: true });
    expect(await rowButtons(page)).toEqual([["Open the banner", "Open slide 1", "Open slide 2"]]);
    const heights = await page
      .locator(".vq-st-row canvas")
      .evaluateAll((canvases) => canvases.map((c) => Math.round(c.getBoundingClientRect().height)));
    expect(Math.abs(heights[0]! - heights[1]!)).toBeLessThanOrEqual(1);
    expect(await page.locator(".vq-st-ico canvas").count()).toBe(2);
    expect(await page.locator(".vq-st-note").textContent()).toContain("Icon from this project’s icon editor.");
    expect(await rules(page)).toEqual(["ok: Feature graphic 1024 × 500", "ok: Phone screenshots", "ok: Tablet screenshots"]);
    await page.getByRole("button", { name: "Open the banner" }).click();
    expect(await page.getByRole("tab", { name: /Banner/ }).getAttribute("aria-selected")).toBe("true");
  });

  it("marks the counting rule missed for eleven slides", async () => {
    const page = await openEditor({ project: generatedStoreProject("ios", PICTURE, { slides: 11 }) });
    expect(await rules(page)).toEqual(["ok: Real screenshots in the selected profile", "miss: 11 / 10 screenshots"]);
    expect((await rowButtons(page)).map((row) => row.length)).toEqual([6, 3]);
  });

  it.each([
    [1180, "absolute"],
    [1181, "static"],
  ])("at a window %i wide places the column %s", async (width, position) => {
    const page = await openEditor({ project: generatedStoreProject("ios", PICTURE, { slides: 2 }), width });
    const layout = await page.evaluate(() => {
      const store = document.querySelector(".vq-store")!.getBoundingClientRect();
      const stage = document.querySelector(".vq-stage")!.getBoundingClientRect();
      return {
        position: getComputedStyle(document.querySelector(".vq-store")!).position,
        overlap: stage.right - store.left,
        storeWidth: store.width,
      };
    });
    expect(layout.position).toBe(position);
    expect(layout.storeWidth).toBe(300);
    if (position === "absolute") expect(layout.overlap).toBeGreaterThanOrEqual(300);
    else expect(layout.overlap).toBeLessThanOrEqual(0);
  });

  it("keeps a long app name on one line without pushing the get button out of the card", async () => {
    const appName = "A very long application name that never fits the store card at all";
    const page = await openEditor({ project: generatedStoreProject("ios", PICTURE, { slides: 2 }), appName });
    const boxes = await page
      .locator(".vq-st-app")
      .first()
      .evaluate((app) => {
        const name = app.querySelector("strong")!;
        const card = app.closest(".vq-st")!.getBoundingClientRect();
        const get = app.querySelector(".vq-st-get")!.getBoundingClientRect();
        return {
          cut: name.scrollWidth > name.clientWidth,
          lines: Math.round(name.getBoundingClientRect().height / parseFloat(getComputedStyle(name).lineHeight)),
          inside: get.right <= card.right,
        };
      });
    expect(boxes).toEqual({ cut: true, lines: 1, inside: true });
    expect(await page.locator(".vq-st-app strong").first().textContent()).toBe(appName);
  });
});
