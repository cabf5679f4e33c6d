import { expect } from "vitest";
import type { Page } from "playwright-core";
import type { MockupProject } from "../../ui/mockups/mockupProject";
import { newMockupDoc } from "../../ui/mockups/mockupProject";
import type { DeviceLayer, TextLayer } from "../../ui/document/scene/layers";
import { openPage, pauseClockAtOneSecond, type OpenedPage } from "./harness";

// What the mockups editor's test files share: the editor on the editors' test page in Chromium
// with the page's clock under the test's control, one page per test closed after it (see
// setup.ts), which fails when the page reported an error; its stored record, dropped images
// and downloads.

const KEY = "vesk-mockups-project-v1:p";
export const PIXEL =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

let opened: OpenedPage | undefined;
/** The page the test opened. */
export let page: Page;
let errors: string[] = [];

/** Closes the page a test opened, after each test; the test fails when the page reported an error. */
export async function closeMockupPage(): Promise<void> {
  const reported = errors;
  await opened?.close();
  opened = undefined;
  errors = [];
  expect(reported).toEqual([]);
}

interface OpenOptions {
  stored?: string;
  /** Local writes of the mockup record throw while `window.storageFull` is true. */
  fullStorage?: boolean;
  capture?: boolean;
}

export async function openEditor(options: OpenOptions = {}): Promise<void> {
  const query = `?editor=mockups&project=p&name=${encodeURIComponent("My app")}${options.capture ? "&capture" : ""}`;
  opened = await openPage("dist-gallery", `/editors.html${query}`, {
    beforeLoad: async (p) => {
      // Timers run only when a test advances the clock.
      await pauseClockAtOneSecond(p);
      await p.addInitScript(
        ({ key, stored, fullStorage }) => {
          if (stored !== undefined) localStorage.setItem(key, stored);
          if (!fullStorage) return;
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function (this: Storage, name: string, value: string) {
            if (name === key && (window as unknown as { storageFull?: boolean }).storageFull)
              throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
            return setItem.call(this, name, value);
          };
        },
        { key: KEY, stored: options.stored, fullStorage: options.fullStorage ?? false },
      );
    },
  });
  page = opened.page;
  page.on("pageerror", (error) => errors.push(error.message));
  await page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
}

/** The stored record once the uploads hold `count` pictures, advancing the page's clock meanwhile. */
export async function storedWithUploads(count: number): Promise<MockupProject> {
  await expect
    .poll(async () => {
      await page.clock.runFor(510);
      return Object.keys((await stored()).uploads).length;
    })
    .toBe(count);
  return stored();
}

export const storedText = () => page.evaluate((key) => localStorage.getItem(key), KEY);
export const stored = async () => JSON.parse((await storedText())!) as MockupProject;
export const devices = (project: MockupProject) => project.doc.slides[0]!.layers.filter((l): l is DeviceLayer => l.type === "device");
export const title = (project: MockupProject) =>
  project.doc.slides[0]!.layers.find((l): l is TextLayer => l.type === "text" && l.role === "title")!.text;

export function record(doc = newMockupDoc("16:9", "m-pitch"), uploads: Record<string, string> = {}): MockupProject {
  return { version: 2, format: "16:9", doc, uploads };
}

/** Fires a drop of `count` small PNG files at a reference point of the scene, or beside the canvas. */
export async function dropImages(count: number, at: { x: number; y: number } | "beside"): Promise<void> {
  await page.evaluate(
    async ({ count, at }) => {
      const canvas = document.createElement("canvas");
      canvas.width = 40;
      canvas.height = 80;
      canvas.getContext("2d")!.fillRect(0, 0, 40, 80);
      const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
      const transfer = new DataTransfer();
      for (let i = 0; i < count; i++) transfer.items.add(new File([blob], `shot${i}.png`, { type: "image/png" }));
      const frame = document.querySelector(".vq-slide-frame")!;
      const rect = frame.getBoundingClientRect();
      let target: Element = frame;
      let x = rect.left + 2;
      let y = rect.top + 2;
      if (at === "beside") target = document.querySelector(".vq-foot")!;
      else {
        const ref = JSON.parse(localStorage.getItem("vesk-mockups-project-v1:p")!).doc.ref as { w: number; h: number };
        x = rect.left + (at.x * rect.width) / ref.w;
        y = rect.top + (at.y * rect.height) / ref.h;
      }
      for (const type of ["dragenter", "dragover", "drop"])
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer }));
    },
    { count, at },
  );
}

export async function download(scale: string, format?: "PNG" | "JPG"): Promise<{ name: string; bytes: Buffer }> {
  await page.getByRole("button", { name: "Export", exact: true }).click();
  await page.getByRole("button", { name: new RegExp(`^${scale}× · `) }).click();
  if (format) await page.getByRole("button", { name: format, exact: true }).click();
  const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Download image" }).click()]);
  const path = await file.path();
  const { readFileSync } = await import("node:fs");
  return { name: file.suggestedFilename(), bytes: readFileSync(path) };
}
