import { expect } from "vitest";
import type { Page } from "playwright-core";
import type { ScreenshotProject } from "../../ui/document/project";
import { openEditor, type EditorPage, type EditorPageOptions } from "../support/screenshotEditorPage";

// What the screenshot editor's test files share: one editor page per test, on the product
// page in Chromium with the page's clock paused so that the test moves it, closed after each
// test, which fails when the page reported an error.

export const STORAGE_NOTICE = "Could not save locally. Storage may be full; remove large images in Images.";

let opened: EditorPage | undefined;
/** Closes the page a test opened, after each test (see setup.ts); the test fails when the page reported an error. */
export async function closeEditorPage(): Promise<void> {
  const errors = opened?.errors ?? [];
  await opened?.close();
  opened = undefined;
  expect(errors).toEqual([]);
}

export async function open(options: EditorPageOptions = {}): Promise<Page> {
  opened = await openEditor(options);
  return opened.page;
}

/** The editor page the test opened. */
export function editor(): EditorPage {
  if (!opened) throw new Error("no editor page is open");
  return opened;
}

export const storedProject = async (): Promise<ScreenshotProject> => JSON.parse((await editor().stored())!) as ScreenshotProject;
export const panelTitle = (page: Page) => page.locator(".vq-panel .vq-panel-head h3").textContent();
export const railTab = (page: Page, label: string) => page.locator(".vq-rail button", { hasText: label });
export const undoDepth = async (page: Page): Promise<number> => {
  // Presses undo until it is disabled, counting the presses.
  let n = 0;
  while (await page.locator('.vq-top button[aria-label="Undo"]').isEnabled()) {
    await page.click('.vq-top button[aria-label="Undo"]');
    n += 1;
  }
  return n;
};

/** Opens the text panel on the first slide's first text layer; the text area's locator. */
export async function editFirstText(page: Page) {
  await railTab(page, "Text").click();
  await page.locator(".vq-panel .vq-pick").first().click();
  return page.locator(".vq-panel textarea");
}
