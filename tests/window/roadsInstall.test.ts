import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { inflateRawSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { createTranslator } from "../../ui/foundation/translator";
import { mergeOrder, patternSources } from "../../ui/foundation/texts";
import { zipEntries } from "../support/zipEntries";
import { freshFolder, startApp, waitFor, type AppSession } from "./harness";

// The road from an icon to the user's own project in the real window (WebKitGTK): the icon
// package saved through the save dialog, previewed against a Flutter project, applied and
// undone, every dialog answered by the automation build from the test's lines.

const pt = createTranslator("pt", mergeOrder, patternSources);
const NOT_RECOGNISED = "Folder not recognised. Select the root of a Flutter or Xcode app, or of an Android module.";

// Where the installer puts an icon package's entries in a Flutter project.
function flutterTarget(name: string): string | null {
  const ios = "iOS/AppIcon.appiconset/";
  const res = "Android/res/";
  if (name.startsWith(ios)) return `ios/Runner/Assets.xcassets/AppIcon.appiconset/${name.slice(ios.length)}`;
  if (name.startsWith(res)) return `android/app/src/main/res/${name.slice(res.length)}`;
  if (name === "Android/play-store-icon.png") return "fastlane/metadata/android/en-US/images/icon.png";
  return null;
}

/** Every file under `root` and its bytes, by relative path. */
function tree(root: string): Map<string, string> {
  const files = new Map<string, string>();
  const walk = (folder: string) => {
    for (const item of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, item.name);
      if (item.isDirectory()) walk(path);
      else files.set(relative(root, path), readFileSync(path).toString("base64"));
    }
  };
  walk(root);
  return files;
}

function write(root: string, path: string, content: string) {
  mkdirSync(dirname(join(root, path)), { recursive: true });
  writeFileSync(join(root, path), content);
}

const click = (app: AppSession, selector: string, text = "") =>
  app.execute<boolean>(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!el) return false; el.click(); return true;`,
    selector,
    text,
  );
const shows = (app: AppSession, selector: string, timeoutMs?: number) =>
  waitFor(app, `return document.querySelector(${JSON.stringify(selector)}) !== null`, timeoutMs);
const panel = (app: AppSession) =>
  app.execute<{ note: number; preview: number; success: number; error: string | null }>(`return {
    note: document.querySelectorAll('.sync-note').length,
    preview: document.querySelectorAll('.sync-panel').length,
    success: document.querySelectorAll('.sync-success').length,
    error: document.querySelector('.sync-error')?.textContent ?? null,
  }`);
const EMPTY = { note: 1, preview: 0, success: 0, error: null };

function readPackage(path: string) {
  return zipEntries(new Uint8Array(readFileSync(path)))
    .filter((entry) => !entry.name.endsWith("/"))
    .map((entry) => ({ name: entry.name, data: Buffer.from(entry.method === 8 ? inflateRawSync(entry.data) : entry.data) }));
}

describe("installing an icon package in the real window", () => {
  it("saves the package, previews, applies and undoes it in a Flutter project, then ends empty on a cancel", async () => {
    const folder = freshFolder("install-road");
    const archive = join(folder, "icons.zip");
    const project = join(folder, "app");
    const stranger = join(folder, "notes");
    mkdirSync(stranger);
    write(stranger, "readme.txt", "no app here");
    write(project, "pubspec.yaml", "name: tidy\n");
    write(project, "android/app/src/main/res/mipmap-mdpi/ic_launcher.png", "the old launcher icon");
    const before = tree(project);

    const app = await startApp({ dialogAnswers: [archive, archive, project, archive, project, archive, ""] });
    expect(await click(app, ".library-sidebar button", "Icon templates")).toBe(true);
    expect(await click(app, ".tpl-card", "Summit")).toBe(true);
    expect(await click(app, ".dialog-actions button[type=submit]")).toBe(true);
    await shows(app, ".icon-editor");
    expect(await click(app, "button", "Download ZIP for iOS and Android")).toBe(true);
    await waitFor(app, "return ![...document.querySelectorAll('button')].some((b) => b.textContent.includes('Creating ZIP'))", 120000);
    await waitFor(app, "return [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Download ZIP'))");
    const entries = readPackage(archive);
    expect(entries.length).toBeGreaterThan(10);

    expect(await click(app, ".app-header nav button", "Apply")).toBe(true);
    await shows(app, ".sync-page");
    expect(await panel(app)).toEqual(EMPTY);
    await click(app, ".sync-head .sync-primary");
    await shows(app, ".sync-panel");

    const mapped = entries.flatMap((entry) => {
      const target = flutterTarget(entry.name);
      return target ? [{ ...entry, target }] : [];
    });
    const skipped = entries.filter((entry) => !flutterTarget(entry.name)).map((entry) => entry.name);
    const rows = await app.execute<string[][]>(
      "return [...document.querySelectorAll('.sync-list li')].map((li) => [li.querySelector('.sync-action').textContent, li.querySelector('code').textContent])",
    );
    expect(rows).toEqual(mapped.map((entry) => [before.has(entry.target) ? "Replace" : "Create", entry.target]));
    expect(rows.filter(([action]) => action === "Replace")).toEqual([["Replace", "android/app/src/main/res/mipmap-mdpi/ic_launcher.png"]]);
    expect(await app.execute("return [...document.querySelectorAll('.sync-skipped li code')].map((c) => c.textContent)")).toEqual(skipped);

    await click(app, ".sync-confirm input");
    await waitFor(app, "return !document.querySelector('.sync-actions .sync-primary').disabled");
    await click(app, ".sync-actions .sync-primary");
    await shows(app, ".sync-success", 120000);
    for (const entry of mapped)
      expect([entry.target, readFileSync(join(project, entry.target)).equals(entry.data)]).toEqual([entry.target, true]);

    await click(app, ".sync-success button");
    await waitFor(app, "return document.querySelector('.sync-success') === null", 120000);
    expect((await panel(app)).error).toBeNull();
    expect(tree(project)).toEqual(before);

    // A new preview, then a selection whose folder dialog is cancelled.
    await click(app, ".sync-head .sync-primary");
    await shows(app, ".sync-panel");
    await click(app, ".sync-head .sync-primary");
    await waitFor(app, "return document.querySelector('.sync-panel') === null");
    expect(await panel(app)).toEqual(EMPTY);
    expect(tree(project)).toEqual(before);

    // The Portuguese interface words the host's refusal of a folder of no known kind.
    app.answerDialogs([archive, archive, project, archive, project, archive, "", archive, stranger]);
    await app.execute(
      "const select = document.querySelector('.header-right select'); select.value = 'pt'; select.dispatchEvent(new Event('change', { bubbles: true })); return null",
    );
    await waitFor(app, `return document.querySelector('.library-top h1')?.textContent === ${JSON.stringify(pt.translate("Projects"))}`);
    expect(await click(app, ".home-cards button", pt.translate("Apply to the app"))).toBe(true);
    await shows(app, ".sync-page");
    await click(app, ".sync-head .sync-primary");
    await shows(app, ".sync-error");
    const refusal = pt.translateHostMessage(NOT_RECOGNISED);
    expect(refusal).not.toBe(NOT_RECOGNISED);
    expect(await panel(app)).toEqual({ ...EMPTY, error: refusal });
    expect(existsSync(join(stranger, "ios"))).toBe(false);
    await app.close();
  });
});
