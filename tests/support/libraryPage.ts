// The product page on its home view in Chromium, with chosen records in storage before the
// first load, and what a test reads back: every stored key, the library, the view shown.

import type { Page } from "playwright-core";
import { openPage, type OpenedPage } from "../browser/harness";

export const LIBRARY_KEY = "corvane-projects-v1";

export interface LibraryPage extends OpenedPage {
  /** Uncaught errors of the page. */
  errors: string[];
}

export async function openLibrary(stored: Record<string, string> = {}, viewport?: { width: number; height: number }): Promise<LibraryPage> {
  const opened = await openPage("dist", "/", {
    viewport,
    beforeLoad: (page: Page) =>
      page.addInitScript((seed) => {
        // Seeded once per browser context: a reload sees what the page itself left.
        if (sessionStorage.getItem("seeded")) return;
        sessionStorage.setItem("seeded", "1");
        for (const [key, text] of Object.entries(seed)) localStorage.setItem(key, text);
      }, stored),
  });
  const errors: string[] = [];
  opened.page.on("pageerror", (error) => errors.push(error.message));
  await waitMounted(opened.page);
  return { ...opened, errors };
}

export const waitMounted = (page: Page) => page.waitForFunction(() => document.documentElement.dataset.mounted === "true");

/** Every stored key and its text. */
export const storage = (page: Page): Promise<Record<string, string>> =>
  page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)!])));

export interface StoredEntry {
  id: string;
  name: string;
  favorite: boolean;
  updated: number;
}

export async function library(page: Page): Promise<StoredEntry[]> {
  const text = await page.evaluate((key) => localStorage.getItem(key), LIBRARY_KEY);
  return JSON.parse(text || "[]") as StoredEntry[];
}

/** What the body shows: the home view's page, one of the editors, the wizard or the install panel. */
export function shownView(page: Page): Promise<string> {
  return page.evaluate(() => {
    if (document.querySelector(".ai-page")) return "ai";
    if (document.querySelector(".tpl-grid.shots")) return "screenshot templates";
    if (document.querySelector(".tpl-grid")) return "icon templates";
    if (document.querySelector(".library .project-grid, .library .library-empty")) return "projects";
    if (document.querySelector(".icon-editor")) return "icon";
    if (document.querySelector(".vq-app .vq-stage-top")) return "screenshots";
    if (document.querySelector(".vq-app")) return "mockups";
    if (document.querySelector(".sync-page")) return "install";
    return "nothing";
  });
}

export const brandText = (page: Page) => page.locator(".app-brand").innerText();

/** Saves the open dialog with `name` typed (unless undefined). */
export async function saveDialog(page: Page, name?: string): Promise<void> {
  if (name !== undefined) await page.fill(".project-dialog input", name);
  await page.click(".project-dialog button[type=submit]");
}

export function projectKeys(id: string): [string, string, string] {
  return [`vesk-icon-editor-v1:${id}`, `vesk-screenshots-project:${id}`, `vesk-mockups-project-v1:${id}`];
}
