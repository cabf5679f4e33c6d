import { describe, expect, it } from "vitest";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { freshFolder, library, LIBRARY_KEY, press, shows, startApp, waitFor, type AppSession } from "./harness";

// The project library in the real window (WebKitGTK), driven by scripts in the page: what a
// restart keeps (a card's picture included), ids made by the engine, a bundle larger than the
// page's storage, and the mockups editor's pending write across a change of view and a closed
// window.

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

// The record files of the app's data folder.
const recordFiles = (app: AppSession) => readdirSync(join(app.dataHome, "io.quillary.desktop", "records")).sort();
const stored = (app: AppSession, key: string) => app.execute<string | null>("return __quillaryRecords.read(arguments[0])", key);

async function createFromIconTemplate(app: AppSession, name: string): Promise<string> {
  expect(await press(app, ".library-sidebar button", "Icon templates")).toBe(true);
  expect(await press(app, ".tpl-card", name)).toBe(true);
  expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
  await shows(app, ".icon-editor");
  return (await library(app))[0]!.id;
}

describe("the library in the real window", () => {
  it("keeps an icon project and its change across a restart, and deletes a project", async () => {
    const dataHome = freshFolder("library");
    const first = await startApp({ dataHome });
    const id = await createFromIconTemplate(first, "Summit");
    expect(id).toMatch(UUID);
    const before = JSON.parse((await stored(first, `vesk-icon-editor-v1:${id}`))!);
    // Another glyph than the template's.
    await first.execute("[...document.querySelectorAll('.icon-glyphs button')].find((b) => !b.classList.contains('active')).click()");
    await waitFor(
      first,
      `return JSON.parse(__quillaryRecords.read('vesk-icon-editor-v1:${id}')).clipart !== ${JSON.stringify(before.clipart)}`,
    );
    const changed = (await stored(first, `vesk-icon-editor-v1:${id}`))!;
    await first.closeWindow();

    const second = await startApp({ dataHome });
    await shows(second, ".project-card .project-thumb canvas.icon");
    expect(await second.execute("return document.querySelector('.project-card strong').textContent")).toBe("Summit");
    expect(await press(second, ".project-open")).toBe(true);
    await shows(second, ".icon-editor");
    expect(await stored(second, `vesk-icon-editor-v1:${id}`)).toBe(changed);
    const active = await second.execute<number>(`return [...document.querySelectorAll('.icon-glyphs button.active')].length`);
    expect(active).toBe(1);

    // A second project, made and deleted.
    await press(second, ".app-brand");
    await press(second, ".home-cards button", "Create mockups");
    await press(second, ".dialog-actions button[type=submit]");
    await shows(second, ".vq-app");
    const made = (await library(second))[0]!.id;
    expect([made, made === id]).toEqual([expect.stringMatching(UUID), false]);
    await press(second, ".app-brand");
    await second.execute("[...document.querySelectorAll('.project-card')][0].querySelector('.project-actions button:last-child').click()");
    await press(second, ".dialog-actions button[type=submit]");
    expect((await library(second)).map((entry) => entry.id)).toEqual([id]);
    expect(recordFiles(second).filter((name) => name.includes(made))).toEqual([]);
    await second.close();
  });

  it("keeps a card's picture across a restart and draws it again after an edit", async () => {
    const dataHome = freshFolder("card-picture");
    const first = await startApp({ dataHome });
    expect(await press(first, ".home-cards button", "Create screenshots")).toBe(true);
    expect(await press(first, ".dialog-actions button[type=submit]")).toBe(true);
    await shows(first, ".vq-app");
    const id = (await library(first))[0]!.id;
    const picture = async (app: AppSession) => JSON.parse((await stored(app, `vesk-card-picture-v1:${id}`)) ?? "null");
    await waitFor(first, `return __quillaryRecords.read("vesk-screenshots-project:${id}") !== null`);
    // The project's record on disk before the card is drawn from it.
    await first.execute("__quillaryRecords.flush()");
    expect(await press(first, ".app-brand")).toBe(true);
    await waitFor(first, `return __quillaryRecords.read("vesk-card-picture-v1:${id}") !== null`);
    const drawn = await picture(first);
    await first.closeWindow();

    const second = await startApp({ dataHome });
    // The stored picture is shown as it is, not drawn again.
    await waitFor(second, "return document.querySelectorAll('.project-thumb img[data-painted]').length === 3");
    const painted = "return document.querySelectorAll('.project-thumb [data-painted]').length === 3";
    expect(await picture(second)).toEqual(drawn);
    expect(await press(second, ".project-open")).toBe(true);
    await shows(second, ".vq-app");
    expect(await press(second, "button[aria-label='Delete slide']")).toBe(true);
    await press(second, ".app-brand");
    await waitFor(
      second,
      `return JSON.parse(__quillaryRecords.read("vesk-card-picture-v1:${id}")).fingerprint !== ${JSON.stringify(drawn.fingerprint)}`,
    );
    await waitFor(second, painted);
    expect((await picture(second)).picture).not.toBe(drawn.picture);
    await second.close();
  });

  it("refuses a bundle larger than 50 MB, leaving nothing behind", async () => {
    const app = await startApp();
    await createFromIconTemplate(app, "Summit");
    await press(app, ".app-brand");
    const libraryText = await stored(app, LIBRARY_KEY);
    // The files are compared once the writes of leaving the editor have ended (no temporary file left).
    await expect.poll(() => recordFiles(app).filter((name) => name.startsWith(".tmp-"))).toEqual([]);
    const filesBefore = recordFiles(app);
    await app.execute(`
      const big = JSON.stringify({ version: 2, filler: "x".repeat(51 * 1024 * 1024) });
      const text = JSON.stringify({ format: "corvane-assets", version: 1, name: "Huge", icon: "{}", screenshots: big, mockups: null });
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], "huge.corvane.json", { type: "application/json" }));
      const field = document.querySelector(".library-tools input[type=file]");
      field.files = transfer.files;
      field.dispatchEvent(new Event("change", { bubbles: true }));`);
    await shows(app, ".app-error");
    const notice = await app.execute<string>("return document.querySelector('.app-error').textContent");
    expect(notice.startsWith("Could not import the project. File larger than 50 MB.")).toBe(true);
    expect(await stored(app, LIBRARY_KEY)).toBe(libraryText);
    await expect.poll(() => recordFiles(app)).toEqual(filesBefore);
    await app.close();
  });
});

describe("the mockups editor's pending write", () => {
  async function editMockup(app: AppSession): Promise<{ id: string; before: string | null }> {
    await press(app, ".home-cards button", "Create mockups");
    await press(app, ".dialog-actions button[type=submit]");
    await shows(app, ".vq-app");
    const id = (await library(app))[0]!.id;
    // The editor's first write of the record it opened on.
    await waitFor(app, `return __quillaryRecords.read('vesk-mockups-project-v1:${id}') !== null`);
    const before = await stored(app, `vesk-mockups-project-v1:${id}`);
    expect(await press(app, ".vq-rail button", "Palette")).toBe(true);
    await shows(app, ".vq-harmonies button");
    await app.execute("document.querySelectorAll('.vq-harmonies button')[2].click()");
    return { id, before };
  }

  it("is written when another editor opens at once", async () => {
    const app = await startApp();
    const { id, before } = await editMockup(app);
    await press(app, ".app-header nav button", "Icon");
    await shows(app, ".icon-editor");
    const after = await stored(app, `vesk-mockups-project-v1:${id}`);
    expect(after).not.toBe(before);
    await press(app, ".app-header nav button", "Mockups");
    await shows(app, ".vq-app");
    expect(await stored(app, `vesk-mockups-project-v1:${id}`)).toBe(after);
    await app.close();
  });

  it("is written when the window closes at once", async () => {
    const dataHome = freshFolder("flush");
    const first = await startApp({ dataHome });
    const { id, before } = await editMockup(first);
    await first.closeWindow();
    const second = await startApp({ dataHome });
    expect(await stored(second, `vesk-mockups-project-v1:${id}`)).not.toBe(before);
    await second.close();
  });
});
