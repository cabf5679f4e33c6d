import type { Page } from "playwright-core";
import { expect } from "vitest";

// What the modal layers' key tests share: where the focus is, and Tab presses that must keep it
// inside a layer.

/** A short description of the focused element: its tag and its text or label. */
export const focused = (page: Page) =>
  page.evaluate(() => {
    const element = document.activeElement as HTMLElement | null;
    if (!element || element === document.body) return "body";
    const name = element.getAttribute("aria-label") ?? (element as HTMLInputElement).value ?? "";
    return `${element.tagName.toLowerCase()}:${(element.innerText || name).trim()}`;
  });

const insideDialog = (page: Page, selector: string) =>
  page.evaluate((chosen) => !!document.querySelector(chosen)?.contains(document.activeElement), selector);

/** Presses Tab (or Shift+Tab) more times than the layer has controls; the focus must never leave it. */
export async function tabsStayInside(page: Page, selector: string, key: "Tab" | "Shift+Tab") {
  const count = await page.locator(selector).evaluate((root) => root.querySelectorAll("button, input, a[href]").length);
  const outside: string[] = [];
  for (let press = 0; press < count + 2; press++) {
    await page.keyboard.press(key);
    if (!(await insideDialog(page, selector))) outside.push(await focused(page));
  }
  expect(outside).toEqual([]);
}
