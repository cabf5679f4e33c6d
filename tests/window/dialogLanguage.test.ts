import { describe, expect, it } from "vitest";
import { existsSync, mkdirSync, readFileSync, watch, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { DEFAULT_LIBRARY, freshFolder, LIBRARY_KEY, shows, startApp, waitFor, type AppSession } from "./harness";

// The desktop's own texts speak the app's language: the file dialogs' buttons are GTK's, in the
// language the page stored, from the first window on and again after a change of language made
// in the app; and each dialog is titled with what it does. (The page's own file inputs never
// reach the shell under WebDriver, which answers them itself.) The automation build writes down the
// title and the buttons that each dialog would have shown. The faults guarded: GTK's English
// buttons under a Portuguese interface, and untitled dialogs, which took the program's name.

// Title, accepting button and cancelling button of each dialog so far, without the mnemonics' marks.
function shown(app: AppSession): string[][] {
  const file = app.dialogFile + ".proposed";
  if (!existsSync(file)) return [];
  return readFileSync(file, "utf8")
    .trimEnd()
    .split("\n")
    .map((line) =>
      line
        .split("\t")
        .slice(2)
        .map((text) => text.replaceAll("_", "")),
    );
}

// Waits until `count` dialogs have been written down: woken by each change of the record's
// folder, and failing after a generous bound.
async function dialogsShown(app: AppSession, count: number): Promise<void> {
  if (shown(app).length >= count) return;
  await new Promise<void>((done, fail) => {
    const watcher = watch(dirname(app.dialogFile), () => {
      if (shown(app).length < count) return;
      clearTimeout(timer);
      watcher.close();
      done();
    });
    const timer = setTimeout(() => {
      watcher.close();
      fail(new Error(`${count} dialogs were not shown: ${JSON.stringify(shown(app))}`));
    }, 60000);
    // Written between the first look and the watch's start.
    if (shown(app).length >= count) {
      clearTimeout(timer);
      watcher.close();
      done();
    }
  });
}

// The library's export of its project (a save dialog) and the install panel's choice of a
// package (an open dialog), each cancelled; then back to the library.
async function exportAndInstall(app: AppSession): Promise<string[][]> {
  const before = shown(app).length;
  await app.execute("document.querySelector('.project-card .project-actions button:nth-child(2)').click(); return null");
  await dialogsShown(app, before + 1);
  await app.execute("document.querySelector('.project-card .project-open').click(); return null");
  await shows(app, ".app-header nav button:nth-child(4)");
  await app.execute("document.querySelector('.app-header nav button:nth-child(4)').click(); return null");
  await shows(app, ".sync-head .sync-primary");
  await app.execute("document.querySelector('.sync-head .sync-primary').click(); return null");
  await dialogsShown(app, before + 2);
  await app.execute("document.querySelector('.app-brand').click(); return null");
  await shows(app, ".project-card");
  return shown(app).slice(before);
}

describe("file dialogs in the app's language", () => {
  it("are titled by what they do, with GTK's buttons in Portuguese from the start and in English after a switch", async () => {
    const dataHome = freshFolder("language");
    const records = join(dataHome, "io.quillary.desktop", "records");
    mkdirSync(records, { recursive: true, mode: 0o700 });
    writeFileSync(join(records, "corvane-lang"), "pt", { mode: 0o600 });
    writeFileSync(join(records, LIBRARY_KEY), DEFAULT_LIBRARY, { mode: 0o600 });
    const app = await startApp({ dataHome, dialogAnswers: ["", "", "", ""] });

    expect(await exportAndInstall(app)).toEqual([
      ["Salvar arquivo do projeto", "Salvar", "Cancelar"],
      ["Abrir pacote de assets", "Abrir", "Cancelar"],
    ]);

    await app.execute(`
      const select = document.querySelector(".app-header select");
      select.value = "en";
      select.dispatchEvent(new Event("change", { bubbles: true }));
      return null;`);
    await waitFor(app, "return document.documentElement.lang === 'en-US' && document.documentElement.dataset.mounted === 'true'");
    expect(await exportAndInstall(app)).toEqual([
      ["Save project file", "Save", "Cancel"],
      ["Open asset package", "Open", "Cancel"],
    ]);
    await app.close();
  });
});
