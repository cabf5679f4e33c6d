import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { fakeAssistantShell, providerStatuses, type ShellFixtures } from "../support/assistantShell";
import { library, LIBRARY_KEY, shownView, waitMounted } from "../support/libraryPage";
import { openPage, type OpenedPage } from "./harness";

// The product page in Chromium with a stand-in shell, reached the way a user reaches each
// view: the install panel from the home view's card and from the header, and a generation of
// the assistant started from the home view.

let opened: OpenedPage | undefined;
let errors: string[] = [];
afterEach(async () => {
  await opened?.close();
  opened = undefined;
  expect(errors).toEqual([]);
  errors = [];
});

async function openProduct(init: (page: Page) => Promise<unknown>): Promise<Page> {
  opened = await openPage("dist", "/", { beforeLoad: init });
  opened.page.on("pageerror", (error) => errors.push(error.message));
  await waitMounted(opened.page);
  return opened.page;
}

// Answers the two dialogs and every preview the same way, counting the calls.
function installShell({ seed }: { seed: Record<string, string> }) {
  if (!sessionStorage.getItem("seeded")) {
    sessionStorage.setItem("seeded", "1");
    for (const [key, text] of Object.entries(seed)) localStorage.setItem(key, text);
  }
  const page = window as unknown as Record<string, unknown>;
  const calls: string[] = [];
  page.__QUILLARY_SHELL__ = true;
  page.calls = calls;
  page.__quillary = {
    invoke(name: string, args: { options?: { directory?: boolean } }) {
      calls.push(name);
      if (name === "plugin:dialog|open") return Promise.resolve(args.options?.directory ? "/home/u/app" : "/home/u/store.zip");
      if (name === "preview_export")
        return Promise.resolve({
          archiveSha256: "5e".repeat(32),
          projectKind: "flutter",
          files: [
            { source: "Android/res/a.png", target: "android/app/src/main/res/a.png", size: 10, existing: false, existingSha256: null },
          ],
          skipped: ["README.txt"],
        });
      return Promise.reject(`unexpected call ${name}`);
    },
  };
}

const card = (page: Page, title: string) => page.locator(".home-cards button", { hasText: title });
const nav = (page: Page, label: string) => page.locator(".app-header nav button", { hasText: label });
const panelParts = (page: Page) =>
  page.evaluate(() => ({
    note: document.querySelectorAll(".sync-note").length,
    preview: document.querySelectorAll(".sync-panel").length,
    error: document.querySelectorAll(".sync-error").length,
  }));
const EMPTY = { note: 1, preview: 0, error: 0 };
const SHOWN = { note: 0, preview: 1, error: 0 };

async function preview(page: Page) {
  expect(await panelParts(page)).toEqual(EMPTY);
  await page.click(".sync-head .sync-primary");
  await page.waitForSelector(".sync-panel");
  expect(await panelParts(page)).toEqual(SHOWN);
  expect(await page.locator(".sync-list code").allTextContents()).toEqual(["android/app/src/main/res/a.png"]);
}

describe("the install panel in the product page", () => {
  it("opens from the home card with no project and is empty again after going home and back", async () => {
    const page = await openProduct((p) => p.addInitScript(installShell, { seed: {} }));
    await card(page, "Apply to the app").click();
    await preview(page);
    await page.click(".app-brand");
    expect(await shownView(page)).toBe("projects");
    await card(page, "Apply to the app").click();
    expect([await shownView(page), await panelParts(page)]).toEqual(["install", EMPTY]);
    expect(await page.evaluate(() => (window as unknown as { calls: string[] }).calls)).toEqual([
      "plugin:dialog|open",
      "plugin:dialog|open",
      "preview_export",
    ]);
  });

  it("opens from the header of an open project and is empty again after another editor", async () => {
    const seed = { [LIBRARY_KEY]: JSON.stringify([{ id: "a", name: "Shop", favorite: false, updated: 1700000000000 }]) };
    const page = await openProduct((p) => p.addInitScript(installShell, { seed }));
    await page.click(".project-open");
    await nav(page, "Apply").click();
    await preview(page);
    await nav(page, "Icon").click();
    expect(await shownView(page)).toBe("icon");
    await nav(page, "Apply").click();
    expect([await shownView(page), await panelParts(page)]).toEqual(["install", EMPTY]);
    // And through the library as well.
    await preview(page);
    await page.click(".app-brand");
    await page.click(".project-open");
    await nav(page, "Apply").click();
    expect(await panelParts(page)).toEqual(EMPTY);
  });
});

// Short enough to pass the name's length limit whole.
const markupName = "<b>Tidy</b><img src=x onerror=pwned=1>";
const answer = JSON.stringify({
  name: markupName,
  theme: "neural",
  slides: [{ title: "Plan your day", subtitle: "In one place" }],
  banner: { title: "Tidy", subtitle: "" },
  tags: ["Free"],
  icon: "leaf",
});
const site: ShellFixtures = {
  shell: true,
  statuses: [providerStatuses(["codex"])],
  site: { "https://tidy.example/": { body: '<html lang="en"><title>Tidy</title><h1>Plan</h1>' } },
  generate: [{ value: answer }],
};

describe("a generation started from the home view", () => {
  it("opens the screenshot editor on the new project, whose markup name stays text in its card", async () => {
    const page = await openProduct((p) => p.addInitScript(fakeAssistantShell, site));
    await card(page, "Create with AI").click();
    expect(await shownView(page)).toBe("ai");
    await page.fill(".ai-card > .ai-field input[inputmode=url]", "tidy.example");
    await page.click(".ai-go");
    await expect.poll(() => shownView(page), { timeout: 60000 }).toBe("screenshots");
    const [project] = await library(page);
    expect(project!.name).toBe(markupName);
    const keys = await page.evaluate(() => Object.keys(localStorage));
    expect(keys).toEqual(expect.arrayContaining([`vesk-screenshots-project:${project!.id}`, `vesk-icon-editor-v1:${project!.id}`]));
    expect(await page.locator(".app-brand").innerText()).toContain(markupName);

    await page.click(".app-brand");
    const shown = page.locator(".project-card strong");
    await expect.poll(() => shown.allTextContents()).toEqual([markupName]);
    expect(await page.locator(".project-card img, .project-card b").count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { pwned?: number }).pwned)).toBeUndefined();
  });
});
