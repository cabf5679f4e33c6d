import { expect } from "vitest";
import type { Page } from "playwright-core";
import { openLibrary, type LibraryPage } from "../support/libraryPage";

// What the home view's test files share: one page per test, in Chromium, closed after the
// test, which fails when the page reported an error; and the home view's parts.

let opened: LibraryPage | undefined;
/** Closes the page a test opened, after each test (see setup.ts); the test fails when the page reported an error. */
export async function closeLibraryPage(): Promise<void> {
  const errors = opened?.errors ?? [];
  await opened?.close();
  opened = undefined;
  expect(errors).toEqual([]);
}

export async function open(stored: Record<string, string> = {}): Promise<Page> {
  opened = await openLibrary(stored);
  return opened.page;
}

export const entry = (id: string, name: string, favorite = false, updated = 1700000000000) => ({ id, name, favorite, updated });
export const side = (page: Page, label: string) => page.locator(".library-sidebar button", { hasText: label });
export const card = (page: Page, title: string) => page.locator(".home-cards button", { hasText: title });
export const nav = (page: Page, label: string) => page.locator(".app-header nav button", { hasText: label });
export const names = (page: Page) => page.locator(".project-card strong").allInnerTexts();
