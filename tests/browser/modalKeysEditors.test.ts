import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import { LIBRARY, openProjectFromHome } from "../support/screenshotEditorPage";
import { dataUrl, solidPng } from "../support/iconProbe";
import { generatedStoreProject } from "../support/storeProjects";
import { openPage, type OpenedPage } from "./harness";
import { focused, tabsStayInside } from "./modalFocus";

// The editors' modal layers driven by real key presses in Chromium: the export dialog and the
// store preview of the screenshot editor, and the mockup export dialog (see modalKeys.test.ts).

let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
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
