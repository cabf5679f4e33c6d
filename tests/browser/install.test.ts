import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { createTranslator, languageStorageKey } from "../../ui/foundation/translator";
import { mergeOrder, patternSources } from "../../ui/foundation/texts";
import { openPage } from "./harness";

// The install panel alone (the gallery build's install.html) with a stand-in for the shell:
// it answers the dialogs and the three install commands from a script and logs every call as
// the host would receive it (through JSON).

const en = createTranslator("en", mergeOrder, patternSources);
const pt = createTranslator("pt", mergeOrder, patternSources);

interface Answer {
  value?: unknown;
  reject?: unknown;
  /** Keep the call pending until the test calls `fake.release()`. */
  hold?: boolean;
}

interface ShellSetup {
  storageKey: string;
  language: "en" | "pt";
  shell: boolean;
  answers: Answer[];
}

function fakeShell({ storageKey, language, shell, answers }: ShellSetup) {
  localStorage.setItem(storageKey, language);
  if (!shell) return;
  const log: { name: string; args: unknown }[] = [];
  const held: (() => void)[] = [];
  const page = window as unknown as Record<string, unknown>;
  page.__QUILLARY_SHELL__ = true;
  page.__quillary = {
    invoke(name: string, args: unknown) {
      log.push({ name, args: JSON.parse(JSON.stringify(args)) });
      const next = answers.shift();
      if (!next) return Promise.reject(`unexpected call ${name}`);
      const settle = () => ("reject" in next ? Promise.reject(next.reject) : Promise.resolve(next.value));
      return next.hold ? new Promise((done) => held.push(() => done(settle()))) : settle();
    },
  };
  page.fake = { log, release: () => held.splice(0).forEach((go) => go()) };
}

async function openPanel(answers: Answer[], { language = "en", shell = true }: { language?: "en" | "pt"; shell?: boolean } = {}) {
  const opened = await openPage("dist-gallery", "/install.html", {
    beforeLoad: (page) => page.addInitScript(fakeShell, { storageKey: languageStorageKey, language, shell, answers }),
  });
  await opened.page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
  return opened;
}

const log = (page: Page) => page.evaluate(() => (window as unknown as { fake: { log: { name: string; args: unknown }[] } }).fake.log);
const release = (page: Page) => page.evaluate(() => (window as unknown as { fake: { release(): void } }).fake.release());
const texts = (page: Page, selector: string) => page.locator(selector).allTextContents();

const MAIN = ".sync-head .sync-primary";
const APPLY = ".sync-actions .sync-primary";
const CANCEL = ".sync-actions button:not(.sync-primary)";
const TICK = ".sync-confirm input";
const UNDO = ".sync-success button";

const hostile = '<img src=x onerror="window.pwned=1">.png';
const preview = {
  archiveSha256: "5e".repeat(32),
  projectKind: "android-project",
  files: [
    {
      source: "android/res/a.png",
      target: "app/src/main/res/mipmap-hdpi/ic_launcher.png",
      size: 1536,
      existing: true,
      existingSha256: "aa".repeat(32),
      mode: "0644",
    },
    {
      source: "fastlane/1.png",
      target: "fastlane/metadata/android/en-US/images/phoneScreenshots/1.png",
      size: 100,
      existing: false,
      existingSha256: null,
    },
    { source: "b.png", target: hostile, size: 256, existing: false, existingSha256: null },
    { source: "empty", target: "empty.txt", size: 0, existing: false, existingSha256: null },
  ],
  skipped: ["README.txt", "<b>bold</b>", "ios/AppIcon.png"],
};
const bare = { ...preview, projectKind: "flutter", files: preview.files.slice(0, 1), skipped: [] };
const selection = (shown: unknown = preview): Answer[] => [{ value: "/home/u/store.zip" }, { value: "/home/u/app" }, { value: shown }];

describe("the install panel", () => {
  it("previews, applies exactly what it was shown, and undoes", async () => {
    const { page, close } = await openPanel([...selection(), { value: "4242-1700000000" }, { value: null }]);
    await expect.poll(() => texts(page, ".sync-note h2")).toEqual([en.translate("Preview before writing")]);
    const formats = [
      en.translate("Supports the iOS and Android icon structure and Fastlane screenshots. The proprietary format"),
      ".vesk",
      en.translate("was not confirmed; import and export projects of this app as"),
      ".corvane.json",
    ];
    expect((await texts(page, ".sync-note p")).at(-1)).toBe(`${formats.join(" ")}.`);
    await page.click(MAIN);
    await page.waitForSelector(".sync-panel");

    expect(await log(page)).toEqual([
      {
        name: "plugin:dialog|open",
        args: { options: { multiple: false, filters: [{ name: "Asset package", extensions: ["zip"] }], title: "Open asset package" } },
      },
      { name: "plugin:dialog|open", args: { options: { directory: true, multiple: false, title: "Select the app’s root folder" } } },
      { name: "preview_export", args: { archivePath: "/home/u/store.zip", projectPath: "/home/u/app" } },
    ]);
    expect(await texts(page, ".sync-summary strong")).toEqual(["Android project"]);
    expect(await page.textContent(".sync-summary")).toContain(en.translate("{count} file(s) ready", { count: 4 }));
    expect(await texts(page, ".sync-path")).toEqual(["/home/u/app"]);
    const rows = await page.$$eval(".sync-list li", (items) =>
      items.map((item) => [...item.children].map((cell) => `${cell.tagName} ${cell.textContent}`)),
    );
    expect(rows).toEqual([
      ["SPAN Replace", "CODE app/src/main/res/mipmap-hdpi/ic_launcher.png", "SPAN 1.5 KB"],
      ["SPAN Create", "CODE fastlane/metadata/android/en-US/images/phoneScreenshots/1.png", "SPAN 0.1 KB"],
      ["SPAN Create", `CODE ${hostile}`, "SPAN 0.3 KB"],
      ["SPAN Create", "CODE empty.txt", "SPAN 0.0 KB"],
    ]);
    expect(await page.$eval(".sync-skipped", (details) => (details as HTMLDetailsElement).open)).toBe(false);
    expect(await texts(page, ".sync-skipped summary")).toEqual([en.translate("{count} item(s) skipped", { count: 3 })]);
    expect(await texts(page, ".sync-skipped code")).toEqual(preview.skipped);
    expect(await page.evaluate(() => [document.querySelectorAll(".sync-page img, .sync-page b").length, "pwned" in window])).toEqual([
      0,
      false,
    ]);

    expect(await page.isDisabled(APPLY)).toBe(true);
    await page.click(TICK);
    await page.click(APPLY);
    await page.waitForSelector(".sync-success");
    expect((await log(page))[3]).toEqual({
      name: "apply_export",
      args: {
        request: {
          archivePath: "/home/u/store.zip",
          projectPath: "/home/u/app",
          archiveSha256: preview.archiveSha256,
          files: preview.files,
        },
      },
    });
    expect(await page.locator(".sync-panel, .sync-note, .sync-error").count()).toBe(0);
    expect(await page.getAttribute(".sync-success", "role")).toBe("status");

    await page.click(UNDO);
    await page.waitForSelector(".sync-note");
    expect((await log(page))[4]).toEqual({ name: "undo_last_apply", args: {} });
    expect(await page.locator(".sync-success, .sync-error").count()).toBe(0);
    expect(await page.getAttribute(".sync-undone", "role")).toBe("status");
    expect(await page.locator(".sync-undone").innerText()).toMatch(/^Apply undone\.\n/);
    expect(await texts(page, ".sync-footer")).toEqual([
      "Everything stays on this computer. The operation only writes the recognized files in the selected project.",
    ]);
    await close();
  });

  it("starts one command for a double click on the main button and on the apply button", async () => {
    const { page, close } = await openPanel([
      { value: "/a.zip", hold: true },
      { value: "/p" },
      { value: bare },
      { value: "1-2", hold: true },
    ]);
    await page.dblclick(MAIN);
    await expect.poll(async () => (await log(page)).length).toBe(1);
    await release(page);
    await page.waitForSelector(".sync-panel");
    expect(await page.locator(".sync-skipped").count()).toBe(0);

    await page.click(TICK);
    await page.dblclick(APPLY);
    await expect.poll(async () => (await log(page)).length).toBe(4);
    expect(await page.textContent(MAIN)).toBe(en.translate("Please wait…"));
    expect(await Promise.all([MAIN, APPLY, CANCEL].map((button) => page.isDisabled(button)))).toEqual([true, true, true]);
    await release(page);
    await page.waitForSelector(".sync-success");
    expect((await log(page)).map((call) => call.name)).toEqual([
      "plugin:dialog|open",
      "plugin:dialog|open",
      "preview_export",
      "apply_export",
    ]);
    await close();
  });

  it("cancels without the host, starts a new selection unticked, and stays empty when a dialog is cancelled", async () => {
    const { page, close } = await openPanel([...selection(bare), ...selection(bare), { value: "/a.zip" }, { value: null }]);
    await page.click(MAIN);
    await page.click(TICK);
    await page.click(CANCEL);
    await page.waitForSelector(".sync-note");
    expect(await log(page)).toHaveLength(3);

    await page.click(MAIN);
    await page.waitForSelector(".sync-panel");
    expect([await page.isChecked(TICK), await page.isDisabled(APPLY)]).toEqual([false, true]);

    await page.click(MAIN);
    await page.waitForSelector(".sync-note");
    await expect.poll(async () => (await log(page)).length).toBe(8);
    expect(await page.locator(".sync-panel, .sync-error").count()).toBe(0);
    await close();
  });

  it("speaks Portuguese: kind names, sizes with a point, host sentences with their values", async () => {
    const changed = "The ZIP or the targets changed after the preview. Make a new preview.";
    const removed = "File removed since the apply: app/src/main/res/mipmap-hdpi/ic_launcher.png. Nothing was undone.";
    const { page, close } = await openPanel([...selection(), { reject: changed }, { value: "7-8" }, { reject: removed }], {
      language: "pt",
    });
    expect(await page.textContent(MAIN)).toBe(pt.translate("Select ZIP and project"));
    await page.click(MAIN);
    await page.waitForSelector(".sync-panel");
    expect(await texts(page, ".sync-summary strong")).toEqual([pt.translate("Android project")]);
    expect(await texts(page, ".sync-size")).toEqual(["1.5 KB", "0.1 KB", "0.3 KB", "0.0 KB"]);

    await page.click(TICK);
    await page.click(APPLY);
    await page.waitForSelector(".sync-error");
    expect(await texts(page, ".sync-error")).toEqual([pt.translateHostMessage(changed)]);
    expect(pt.translateHostMessage(changed)).not.toBe(changed);
    expect([await page.isChecked(TICK), await page.isDisabled(APPLY)]).toEqual([true, false]);

    await page.click(APPLY);
    await page.waitForSelector(".sync-success");
    expect(await page.locator(".sync-error").count()).toBe(0);
    await page.click(UNDO);
    await page.waitForSelector(".sync-error");
    const shown = pt.translateHostMessage(removed);
    expect(await texts(page, ".sync-error")).toEqual([shown]);
    expect([shown.includes("app/src/main/res/mipmap-hdpi/ic_launcher.png"), shown === removed]).toEqual([true, false]);
    expect(await page.locator(UNDO).isEnabled()).toBe(true);
    await close();
  });

  it("in a plain browser shows the engine's own error at the first dialog and stays empty", async () => {
    const { page, close } = await openPanel([], { language: "pt", shell: false });
    await page.click(MAIN);
    await page.waitForSelector(".sync-error");
    const engineText = await page.evaluate(() => {
      try {
        (window as unknown as { __quillary: { invoke(): void } }).__quillary.invoke();
        return "";
      } catch (error) {
        return (error as Error).message;
      }
    });
    expect(await texts(page, ".sync-error")).toEqual([engineText]);
    expect(await page.locator(".sync-note").count()).toBe(1);
    expect(await page.locator(".sync-panel, .sync-success").count()).toBe(0);
    await close();
  });

  it("starts empty again when shown anew after an apply", async () => {
    const { page, close } = await openPanel([...selection(bare), { value: "1-2" }]);
    await page.click(MAIN);
    await page.click(TICK);
    await page.click(APPLY);
    await page.waitForSelector(".sync-success");
    await page.evaluate(() => {
      const shown = (window as unknown as { installPage: { show(visible: boolean): void } }).installPage;
      shown.show(false);
      shown.show(true);
    });
    await page.waitForSelector(".sync-note");
    expect(await page.locator(`.sync-success, ${UNDO}`).count()).toBe(0);
    await close();
  });

  it("lays the page out wide and, at 620 px or less, narrow", async () => {
    const { page, close } = await openPanel(selection());
    await page.click(MAIN);
    await page.waitForSelector(".sync-panel");
    const layout = () =>
      page.evaluate(() => {
        const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
        const column = document.querySelector(".sync-head")!.getBoundingClientRect();
        return {
          column: [column.left, column.width],
          padding: style(".sync-page").padding,
          head: style(".sync-head").flexDirection,
          row: style(".sync-list li").gridTemplateColumns.split(" ")[0],
          size: style(".sync-size").textAlign,
        };
      });
    // A column 896 px wide in the middle of the 1400 px window, the page scrolling in the whole window.
    expect(await layout()).toEqual({ column: [252, 896], padding: "38px 252px", head: "row", row: "70px", size: "right" });
    await page.setViewportSize({ width: 620, height: 800 });
    expect(await layout()).toMatchObject({ padding: "24px 16px", head: "column", row: "58px", size: "left" });
    await close();
  });
});
