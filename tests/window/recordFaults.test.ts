import { afterEach, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { DEFAULT_LIBRARY, freshFolder, processesOn, startApp, waitFor, type AppSession } from "./harness";

// The record files when things go wrong, in the real window: a data folder that fills up or
// that is read-only, the app killed while it saves a large record, and record files that the
// app could not have written (a named pipe, no bytes, bytes that are no UTF-8).

const STORAGE_NOTICE = "Could not save locally. Storage may be full; remove large images in Images.";
const PROTECTED_NOTICE = "Could not read the saved project. The original data was kept and changes in this session will not be saved.";
const LIBRARY_NOTICE = "The saved library is unreadable. The original data was kept; the library cannot be changed.";
const dataFolderOf = (dataHome: string) => join(dataHome, "io.quillary.desktop");
const recordsOf = (dataHome: string) => join(dataFolderOf(dataHome), "records");
const leftovers = (dataHome: string) => readdirSync(recordsOf(dataHome)).filter((name) => name.startsWith("."));
// The files of the library and of the screenshots of its project "default" (the store writes
// a key's ':' as %3A).
const LIBRARY_FILE = "corvane-projects-v1";
const SHOTS_FILE = "vesk-screenshots-project%3Adefault";

// A data folder whose records folder holds the given files, as another program left them.
function dataHomeWith(files: Record<string, string | Buffer>): string {
  const dataHome = freshFolder("records-left");
  mkdirSync(recordsOf(dataHome), { recursive: true, mode: 0o700 });
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(recordsOf(dataHome), name), bytes, { mode: 0o600 });
  return dataHome;
}

const mounts: string[] = [];
afterEach(() => {
  for (const folder of mounts.splice(0)) execFileSync("umount", ["-l", folder]);
});

function smallDisk(size: string): string | null {
  const folder = freshFolder("small-disk");
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", `size=${size}`, "tmpfs", folder]);
  } catch {
    console.warn("skipped: mounting a small tmpfs needs root");
    return null;
  }
  mounts.push(folder);
  return folder;
}

// The folder made read-only where it is, as a disk mounted so; false when this needs root.
function readOnly(folder: string): boolean {
  try {
    execFileSync("mount", ["--bind", folder, folder]);
  } catch {
    console.warn("skipped: a read-only mount needs root");
    return false;
  }
  mounts.push(folder);
  execFileSync("mount", ["-o", "remount,bind,ro", folder]);
  return true;
}

const notices = (app: AppSession, selector: string) =>
  app.execute<string[]>(`return [...document.querySelectorAll(arguments[0])].map((n) => n.textContent)`, selector);

const press = (app: AppSession, selector: string, text = "") =>
  app.execute<boolean>(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!el) return false; el.click(); return true;`,
    selector,
    text,
  );

// Drops `count` noisy 1290 × 2796 PNG screenshots onto the open screenshot editor.
const DROP = `
  const [count, seed, done] = arguments;
  (async () => {
    const transfer = new DataTransfer();
    for (let n = 0; n < count; n++) {
      let state = seed * 31 + n + 1;
      const canvas = document.createElement("canvas");
      canvas.width = 1290;
      canvas.height = 2796;
      const ctx = canvas.getContext("2d");
      const image = ctx.createImageData(1290, 1400);
      for (let i = 0; i < image.data.length; i++) {
        state = (Math.imul(state, 1103515245) + 12345) >>> 0;
        image.data[i] = i % 4 === 3 ? 255 : 120 + (state >>> 27) * 4 + ((i >> 12) % 60);
      }
      ctx.fillStyle = "#f3f1ec";
      ctx.fillRect(0, 0, 1290, 2796);
      ctx.putImageData(image, 0, 300);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      transfer.items.add(new File([blob], "shot-" + seed + "-" + n + ".png", { type: "image/png" }));
    }
    document.querySelector(".vq-app").dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
  })().then(() => done(null), (error) => done(String(error)));`;

const RECORD_SHA = `
  const [key, done] = arguments;
  const text = __quillaryRecords.read(key);
  if (text === null) return done(null);
  crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)).then((hash) =>
    done([...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, "0")).join("")));`;

// The app on `dataHome` and its children (the web process).
function appProcesses(dataHome: string): number[] {
  const parents = processesOn(dataHome);
  const children = parents.flatMap((pid) => {
    try {
      return execFileSync("pgrep", ["-P", String(pid)])
        .toString()
        .trim()
        .split("\n")
        .map(Number);
    } catch {
      return [];
    }
  });
  return [...parents, ...children];
}

describe("record files under faults", () => {
  it("shows the storage notice when the disk is full and keeps the last saved record whole across a restart", async () => {
    const dataHome = smallDisk("14m");
    if (!dataHome) return;
    const first = await startApp({ dataHome });
    await press(first, ".home-cards button", "Create screenshots");
    await press(first, ".dialog-actions button[type=submit]");
    await waitFor(first, "return document.querySelector('.vq-app') !== null");
    const id = JSON.parse((await first.execute<string>("return __quillaryRecords.read('corvane-projects-v1')"))!)[0].id as string;
    const key = `vesk-screenshots-project:${id}`;
    const notice = "return [...document.querySelectorAll('.vq-notice')].some((n) => n.textContent.includes(arguments[0]))";
    let dropped = 0;
    while (!(await first.execute<boolean>(notice, STORAGE_NOTICE)) && dropped < 60) {
      expect(await first.executeAsync(DROP, 3, dropped)).toBe(null);
      dropped += 3;
      await waitFor(
        first,
        `return document.querySelectorAll('.vq-notice').length > 0 ||
           JSON.parse(__quillaryRecords.read(${JSON.stringify(key)})).uploads && Object.keys(JSON.parse(__quillaryRecords.read(${JSON.stringify(key)})).uploads).length >= ${dropped}`,
        120000,
      );
    }
    expect(await first.execute<boolean>(notice, STORAGE_NOTICE)).toBe(true);
    // What the disk holds: a write still under way (whose text a read gives until it ends, and
    // which the full disk may refuse) is ended first, in the same task as the reads.
    const savedUploads = await first.execute<number>(
      `__quillaryRecords.flush(); return Object.keys(JSON.parse(__quillaryRecords.read(arguments[0])).uploads).length`,
      key,
    );
    const saved = await first.executeAsync<string>(`__quillaryRecords.flush(); ${RECORD_SHA}`, key);
    expect(savedUploads).toBeGreaterThan(0);
    expect(savedUploads).toBeLessThan(dropped);
    await first.closeWindow();

    const second = await startApp({ dataHome });
    expect(await second.executeAsync(RECORD_SHA, key)).toBe(saved);
    // The home view stores its card's picture as it starts, a write of its own that may be under
    // way here: what must not stay is a leftover of the saves that the full disk refused.
    await expect.poll(() => leftovers(dataHome)).toEqual([]);
    await press(second, ".project-open");
    await waitFor(second, "return document.querySelector('.vq-app') !== null");
    expect(await second.executeAsync(RECORD_SHA, key)).toBe(saved);
    await second.close();
  }, 300000);

  it("leaves the old or the new text of a 20 MB record, whole, when killed during its save", async () => {
    const size = 20 * 1024 * 1024;
    for (const [round, kill] of ["while the file is written", "once the write returned"].entries()) {
      const dataHome = freshFolder("killed-save");
      const first = await startApp({ dataHome });
      await first.execute(`__quillaryRecords.write("big", "o".repeat(${size})); __quillaryRecords.flush(); return null`);
      expect(leftovers(dataHome)).toEqual([]);
      await first.execute(`setTimeout(() => __quillaryRecords.write("big", "n".repeat(${size}))); return null`);
      if (round === 0) {
        const deadline = Date.now() + 20000;
        while (leftovers(dataHome).length === 0 && Date.now() < deadline) await new Promise((done) => setTimeout(done, 1));
      } else {
        await waitFor(first, `return __quillaryRecords.read("big")[0] === "n"`);
      }
      for (const pid of appProcesses(dataHome)) process.kill(pid, "SIGKILL");
      await first.close();

      const second = await startApp({ dataHome });
      const outcome = await second.execute<string>(
        `const text = __quillaryRecords.read("big");
         return text === "o".repeat(${size}) ? "old" : text === "n".repeat(${size}) ? "new" : "broken " + (text && text.length);`,
      );
      expect(["old", "new"], kill).toContain(outcome);
      expect(leftovers(dataHome)).toEqual([]);
      expect(existsSync(recordsOf(dataHome))).toBe(true);
      await second.close();
    }
  }, 300000);
});

describe("record files that the app could not have written", () => {
  it("opens a project whose record is a named pipe at once, protected, and leaves the pipe alone", async () => {
    const dataHome = dataHomeWith({ [LIBRARY_FILE]: DEFAULT_LIBRARY });
    execFileSync("mkfifo", ["-m", "600", join(recordsOf(dataHome), SHOTS_FILE)]);
    const app = await startApp({ dataHome });
    expect(await press(app, ".project-open")).toBe(true);
    // A page that waited on the pipe would answer no script from here on.
    await waitFor(app, "return document.querySelector('.vq-add-slide') !== null", 60000);
    expect(await notices(app, ".vq-notice")).toEqual([PROTECTED_NOTICE]);
    await app.execute("document.querySelector('.vq-add-slide').click(); return null");
    await app.execute("__quillaryRecords.flush(); return null");
    expect(statSync(join(recordsOf(dataHome), SHOTS_FILE)).isFIFO()).toBe(true);
    await app.close();
  }, 300000);

  it("keeps a library of no bytes, or of bytes that are no UTF-8, as it is: unreadable, and no create writes over it", async () => {
    const libraries = {
      "no bytes": Buffer.alloc(0),
      "not UTF-8": Buffer.concat([Buffer.from('[{"id":"a","name":"New '), Buffer.from([0xff, 0xfe]), Buffer.from('roject"}]')]),
    };
    for (const [name, bytes] of Object.entries(libraries)) {
      const dataHome = dataHomeWith({ [LIBRARY_FILE]: bytes });
      const app = await startApp({ dataHome });
      expect(await notices(app, ".app-error"), name).toEqual([LIBRARY_NOTICE]);
      expect(await press(app, ".home-cards button", "Create screenshots")).toBe(true);
      expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
      await app.execute("__quillaryRecords.flush(); return null");
      expect(await app.execute("return document.querySelector('.vq-app') === null"), name).toBe(true);
      expect(readFileSync(join(recordsOf(dataHome), LIBRARY_FILE)).equals(bytes), name).toBe(true);
      await app.close();
    }
  }, 300000);

  it("refuses a record read with its long values apart where a whole read refuses it, bad bytes in its structure or in a long value", async () => {
    const picture = "Q".repeat(70000);
    const bytes = (...parts: (string | number[])[]) => Buffer.concat(parts.map((part) => Buffer.from(part)));
    const dataHome = dataHomeWith({
      valid: `{"a":"${picture}","b":"é"}`,
      structure: bytes(`{"a":"${picture}","b":"`, [0xff], '"}'),
      value: bytes(`{"a":"${picture}`, [0xc3], `${picture}"}`),
    });
    const app = await startApp({ dataHome });
    const refusals = await app.execute<Record<string, (string | null)[]>>(`
      const refusal = (read) => {
        try {
          read();
          return null;
        } catch (error) {
          return String(error);
        }
      };
      const store = window.__quillaryRecords;
      return Object.fromEntries(["valid", "structure", "value"].map((key) => [
        key,
        [refusal(() => store.read(key)), refusal(() => store.readSplit(key)), refusal(() => store.readApart(key))],
      ]));`);
    expect(refusals["valid"]).toEqual([null, null, null]);
    for (const key of ["structure", "value"]) {
      expect(refusals[key]![0], key).toMatch(/not UTF-8 text/);
      expect(refusals[key], key).toEqual(Array(3).fill(refusals[key]![0]));
    }
    await app.close();
  }, 300000);

  it("refuses a 200 MB record with one bad byte as quickly as it reads a valid one", async () => {
    const valid = Buffer.alloc(200 * 1024 * 1024, "x");
    const bad = Buffer.from(valid);
    bad[bad.length - 2] = 0xff;
    const app = await startApp({ dataHome: dataHomeWith({ valid, bad }) });
    const [validMs, validLength, badMs, refused] = await app.execute<[number, number, number, boolean]>(`
      let start = performance.now();
      const length = __quillaryRecords.read("valid").length;
      const validMs = performance.now() - start;
      start = performance.now();
      let refused = false;
      try {
        __quillaryRecords.read("bad");
      } catch {
        refused = true;
      }
      return [validMs, length, performance.now() - start, refused];`);
    expect([validLength, refused]).toEqual([valid.length, true]);
    expect(badMs).toBeLessThan(validMs * 2 + 1000);
    await app.close();
  }, 300000);
});

describe("a data folder on a read-only disk", () => {
  it("shows the saved projects, gives the storage notice on a save, and loses nothing", async () => {
    const dataHome = freshFolder("read-only");
    const first = await startApp({ dataHome });
    expect(await press(first, ".home-cards button", "Create screenshots")).toBe(true);
    expect(await press(first, ".dialog-actions button[type=submit]")).toBe(true);
    await waitFor(first, "return document.querySelector('.vq-add-slide') !== null");
    const [entry] = JSON.parse((await first.execute<string>("return __quillaryRecords.read('corvane-projects-v1')"))!) as { id: string }[];
    const key = `vesk-screenshots-project:${entry!.id}`;
    await waitFor(first, `return __quillaryRecords.read(${JSON.stringify(key)}) !== null`);
    await first.closeWindow();
    const saved = readdirSync(recordsOf(dataHome)).map((name) => [name, readFileSync(join(recordsOf(dataHome), name))] as const);
    if (!readOnly(dataFolderOf(dataHome))) return;

    const second = await startApp({ dataHome });
    expect(await notices(second, ".app-error")).toEqual([]);
    await waitFor(second, "return document.querySelector('.project-card') !== null");
    expect(await press(second, ".project-open")).toBe(true);
    await waitFor(second, "return document.querySelector('.vq-add-slide') !== null");
    // The editor writes its record half a second after it opens: on a busy machine that write
    // may already have given the notice by now.
    await second.execute("document.querySelector('.vq-add-slide').click(); return null");
    await waitFor(second, "return document.querySelector('.vq-notice') !== null");
    expect(await notices(second, ".vq-notice")).toEqual([STORAGE_NOTICE]);
    await second.closeWindow();
    for (const [name, bytes] of saved) expect(readFileSync(join(recordsOf(dataHome), name)).equals(bytes), name).toBe(true);
  }, 300000);
});
