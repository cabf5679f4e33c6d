import type { Page } from "playwright-core";
import { solidPng } from "../support/iconProbe";
import { openPage, type OpenedPage } from "./harness";

// What the icon editor's test files share: the editor mounted alone on its test page
// (dist-gallery/icon.html) in Chromium, one page per test closed after it (see setup.ts).

export const KEY = "vesk-icon-editor-v1:p1";
let opened: OpenedPage | undefined;
/** Closes the page a test opened, after each test. */
export async function closeIconPage(): Promise<void> {
  await opened?.close();
  opened = undefined;
}

// Opens the page, stores `seed` under the project's key (when given), mounts the editor and
// waits for its first preview.
export async function openEditor(seed?: string): Promise<Page> {
  opened = await openPage("dist-gallery", "/icon.html");
  const { page } = opened;
  await page.waitForFunction(() => document.documentElement.dataset.iconPageReady === "true");
  await page.evaluate(
    ([key, text]) => {
      if (typeof text === "string") localStorage.setItem(key!, text);
      window.iconPage.mount("p1", "Demo");
    },
    [KEY, seed ?? null],
  );
  await waitForPaints(page, 1);
  return page;
}

export const paints = (page: Page) =>
  page.evaluate(() => Number(document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas")!.dataset.painted ?? 0));
export const waitForPaints = (page: Page, count: number) =>
  page.waitForFunction(
    (n) => Number(document.querySelector<HTMLCanvasElement>(".icon-canvas-frame canvas")?.dataset.painted ?? 0) >= n,
    count,
  );
export const stored = (page: Page) => page.evaluate((key) => localStorage.getItem(key), KEY);
export const storedRecord = async (page: Page) => JSON.parse((await stored(page))!) as Record<string, unknown>;
export const slider = (page: Page, label: string) => page.locator(".icon-range", { hasText: label }).locator("input");
export const alerts = (page: Page) => page.locator(".icon-error").allTextContents();

// Drops a file on the stage as the engine delivers one from the desktop.
export async function drop(page: Page, name: string, type: string, base64: string): Promise<void> {
  await page.evaluate(
    ([fileName, fileType, content]) => {
      const bytes = Uint8Array.from(atob(content!), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], fileName!, { type: fileType }));
      const stage = document.querySelector(".icon-stage")!;
      for (const kind of ["dragenter", "dragover", "drop"])
        stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    },
    [name, type, base64],
  );
}

export const pngBase64 = Buffer.from(solidPng(8, 8, [0, 200, 0])).toString("base64");
