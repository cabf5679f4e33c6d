// Opening the product page on the screenshot editor in Chromium with the page's clock paused,
// so that a test decides when the editor's save timer fires, and reading what it stored. The
// library holds one project, "default", which each load opens from the home view.

import type { Page } from "playwright-core";
import { openPage, pauseClockAtOneSecond, type OpenedPage } from "../browser/harness";

export const PROJECT_KEY = "vesk-screenshots-project:default";
/** A library holding the one project "default". */
export const LIBRARY = JSON.stringify([{ id: "default", name: "My app", favorite: false, updated: 0 }]);

export interface EditorPageOptions {
  /** The stored text under the project's key before the first load; none by default. */
  stored?: string;
  viewport?: { width: number; height: number };
}

export interface EditorPage extends OpenedPage {
  errors: string[];
  /** The text stored under the project's key. */
  stored(): Promise<string | null>;
  /** How many writes the page made under the project's key. */
  writes(): Promise<number>;
  /** Moves the page's clock on by `ms`, running the timers that fall due. */
  advance(ms: number): Promise<void>;
  /** Loads the page again and opens the project from the home view. */
  reload(): Promise<void>;
}

/** Waits for the home view and opens its first project. */
export async function openProjectFromHome(page: Page): Promise<void> {
  await page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
  await page.click(".project-open");
  await page.waitForSelector(".vq-app");
}

export async function openEditor(options: EditorPageOptions = {}): Promise<EditorPage> {
  const opened = await openPage("dist", "/", {
    viewport: options.viewport,
    beforeLoad: async (page: Page) => {
      await pauseClockAtOneSecond(page);
      await page.addInitScript(
        ([key, stored, library]) => {
          // Seeded once per browser context: a reload sees what the page itself left.
          if (!sessionStorage.getItem("seeded")) {
            sessionStorage.setItem("seeded", "1");
            localStorage.setItem("corvane-projects-v1", library);
            if (stored !== null) localStorage.setItem(key, stored);
          }
          (window as unknown as { projectWrites: number }).projectWrites = 0;
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function (this: Storage, name: string, value: string) {
            if (name === key) (window as unknown as { projectWrites: number }).projectWrites += 1;
            return setItem.call(this, name, value);
          };
        },
        [PROJECT_KEY, options.stored ?? null, LIBRARY] as const,
      );
    },
  });
  const { page } = opened;
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await openProjectFromHome(page);
  return {
    ...opened,
    errors,
    stored: () => page.evaluate((key) => localStorage.getItem(key), PROJECT_KEY),
    writes: () => page.evaluate(() => (window as unknown as { projectWrites: number }).projectWrites),
    advance: (ms) => page.clock.runFor(ms),
    reload: async () => {
      await page.reload();
      await openProjectFromHome(page);
    },
  };
}

/** A 2 × 2 opaque red PNG as a page-side file description. */
export function pngFile(name: string): { name: string; type: string; base64: string } {
  const base64 = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==";
  return { name, type: "image/png", base64 };
}

/**
 * Dispatches a file drag over `selector` and, unless `dropIt` is false, the drop: the files
 * are described as { name, type, base64 }.
 */
export async function dragFiles(
  page: Page,
  selector: string,
  files: { name: string; type: string; base64: string }[],
  dropIt = true,
): Promise<void> {
  await page.evaluate(
    ([selector, files, dropIt]) => {
      const target = document.querySelector(selector)!;
      const transfer = new DataTransfer();
      for (const f of files)
        transfer.items.add(new File([Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0))], f.name, { type: f.type }));
      const rect = target.getBoundingClientRect();
      const at = { clientX: rect.left + rect.width / 2, clientY: rect.top + rect.height / 2 };
      for (const type of ["dragenter", "dragover", ...(dropIt ? ["drop"] : [])])
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer, ...at }));
    },
    [selector, files, dropIt] as const,
  );
}
