import type { Page } from "playwright-core";
import { readFile } from "node:fs/promises";
import type { ScreenshotProject } from "../../ui/document/project";
import type { ExportFileFormat } from "../../ui/screenshots/export/packagePlan";
import { dataUrl, solidPng } from "../support/iconProbe";
import { LIBRARY, openProjectFromHome } from "../support/screenshotEditorPage";
import { openPage, type OpenedPage } from "./harness";

// What the export test files share: the screenshot editor on the product page in Chromium, its
// project seeded in storage, one page per test closed after it, and the export dialog's steps.

export const PICTURE = dataUrl("image/png", solidPng(24, 48, [20, 160, 90]));

let opened: OpenedPage | undefined;
/** Closes the page a test opened, after each test (see setup.ts). */
export async function closeExportPage(): Promise<void> {
  await opened?.close();
  opened = undefined;
}

export async function openEditor(project: ScreenshotProject): Promise<Page> {
  opened = await openPage("dist", "/", {
    beforeLoad: (page) =>
      page.addInitScript(
        ([text, library]) => {
          localStorage.setItem("vesk-screenshots-project:default", text);
          localStorage.setItem("corvane-projects-v1", library);
        },
        [JSON.stringify(project), LIBRARY] as const,
      ),
  });
  await openProjectFromHome(opened.page);
  return opened.page;
}

export const dialog = (page: Page) => page.getByRole("dialog", { name: "Export" });

export async function openExport(page: Page, fileFormat: ExportFileFormat = "png") {
  await page.getByRole("button", { name: "Export", exact: true }).click();
  await dialog(page).getByRole("button", { name: fileFormat.toUpperCase(), exact: true }).click();
}

export async function downloadPackage(page: Page): Promise<{ name: string; bytes: Uint8Array }> {
  const download = page.waitForEvent("download", { timeout: 200000 });
  await dialog(page).getByRole("button", { name: "Download ZIP package" }).click();
  const file = await download;
  return { name: file.suggestedFilename(), bytes: new Uint8Array(await readFile((await file.path())!)) };
}

export const notice = (page: Page) => page.locator(".vq-notice").textContent();
