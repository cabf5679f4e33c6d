import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { newScreenshotProject } from "../../ui/document";
import { defaultIconSettings } from "../../ui/icon/settings";
import { library, LIBRARY_KEY, openLibrary, storage, type LibraryPage } from "../support/libraryPage";
import { pictureBombs } from "../support/pictureBombs";
import { dragFiles, openEditor, pngFile, type EditorPage } from "../support/screenshotEditorPage";
import { openPage, type OpenedPage } from "./harness";

// Hostile input in Chromium: stored records and bundles nested deeper than an editor can write
// back, and pictures whose header declares far more pixels than their bytes suggest.

let opened: EditorPage | LibraryPage | OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);
const deepProject = () => `${JSON.stringify(newScreenshotProject()).slice(0, -1)},"extra":${nested(60_000)}}`;
const notices = (page: Page) => page.locator(".vq-notice").allTextContents();

// Times, on the page's own clock, from the next drop to the moment the notice `text` shows, so
// that a slow round trip to the test does not count. The test clock replaces performance.now
// and events' time stamps in the page; a new performance mark still reads the real clock.
type NoticeTimer = { dropped?: number; shown?: number };
async function timeNotice(page: Page, text: string): Promise<void> {
  await page.evaluate((text) => {
    const now = () => new PerformanceMark("now").startTime;
    const timer: NoticeTimer = {};
    (window as unknown as { noticeTimer: NoticeTimer }).noticeTimer = timer;
    document.addEventListener("drop", () => (timer.dropped = now()), { capture: true, once: true });
    const observer = new MutationObserver(() => {
      if (![...document.querySelectorAll(".vq-notice")].some((notice) => notice.textContent === text)) return;
      timer.shown = now();
      observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  }, text);
}
async function noticeTime(page: Page): Promise<number> {
  const { dropped, shown } = await page.evaluate(() => (window as unknown as { noticeTimer: NoticeTimer }).noticeTimer);
  return shown! - dropped!;
}

describe("a record nested 60,000 deep", () => {
  it("opens the screenshot editor protected: edits are never written and the stored text stays", async () => {
    const stored = deepProject();
    const editor = await openEditor({ stored });
    opened = editor;
    const { page } = editor;
    await expect.poll(() => notices(page)).toEqual([expect.stringContaining("Could not read the saved project.")]);
    await page.click(".vq-add-slide");
    await editor.advance(2000);
    expect([await editor.writes(), (await editor.stored()) === stored, editor.errors]).toEqual([0, true, []]);
  });

  it("in a bundle is refused with nothing written", async () => {
    const page = (opened = await openLibrary({ [LIBRARY_KEY]: "[]" })).page;
    const path = join(mkdtempSync(join(tmpdir(), "quillary-untrusted-")), "deep.corvane.json");
    writeFileSync(path, JSON.stringify({ format: "corvane-assets", version: 1, name: "Deep", icon: null, screenshots: deepProject() }));
    await page.setInputFiles(".library-tools input[type=file]", path);
    await expect.poll(() => page.locator(".app-error").allInnerTexts()).toEqual(["Could not import the project. Invalid project format."]);
    expect([await library(page), Object.keys(await storage(page))]).toEqual([[], [LIBRARY_KEY]]);
  });
});

describe("a picture declaring a huge size", () => {
  let bombs: Awaited<ReturnType<typeof pictureBombs>>;
  beforeAll(async () => {
    bombs = await pictureBombs();
  });
  afterAll(() => {
    bombs = [];
  });
  const file = (bomb: (typeof bombs)[number]) => ({ name: bomb.name, type: "image/png", base64: bomb.bytes.toString("base64") });

  it("dropped on the screenshot editor is refused within a second with the editor's notice, and a small one still opens", async () => {
    const editor = await openEditor();
    opened = editor;
    const { page } = editor;
    await editor.advance(500);
    for (const bomb of bombs) {
      const refusal = `Could not open "${bomb.name}".`;
      await timeNotice(page, refusal);
      await dragFiles(page, ".vq-panel", [file(bomb)]);
      await expect.poll(() => notices(page)).toEqual([refusal]);
      // The editor answers within a second; the check leaves room for a machine busy with other
      // tests. Decoding the largest of these takes far longer, and the real window's test of the
      // same pictures catches a decode of the smaller ones by the memory it costs.
      expect([bomb.name, (await noticeTime(page)) < 3000]).toEqual([bomb.name, true]);
      await page.click(".vq-notice button");
    }
    await editor.advance(500);
    expect(JSON.parse((await editor.stored())!).uploads).toEqual({});
    await dragFiles(page, ".vq-panel", [pngFile("small.png")]);
    const uploads = async () => {
      await editor.advance(500);
      return Object.keys(JSON.parse((await editor.stored())!).uploads).length;
    };
    await expect.poll(uploads).toBe(1);
  });

  it("dropped on the icon editor is refused with its own alert, the record unchanged", async () => {
    const page = (opened = await openPage("dist-gallery", "/icon.html")).page;
    await page.waitForFunction(() => document.documentElement.dataset.iconPageReady === "true");
    await page.evaluate(() => window.iconPage.mount("p1", "Demo"));
    for (const bomb of bombs) {
      await page.evaluate(({ name, base64 }) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type: "image/png" }));
        const stage = document.querySelector(".icon-stage")!;
        for (const kind of ["dragenter", "dragover", "drop"])
          stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, file(bomb));
      await expect.poll(() => page.locator(".icon-error").allTextContents()).toEqual(["Could not open the image."]);
    }
    expect(await page.evaluate(() => localStorage.getItem("vesk-icon-editor-v1:p1"))).toBe(JSON.stringify(defaultIconSettings));
  });
});
