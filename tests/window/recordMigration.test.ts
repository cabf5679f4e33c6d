import { afterEach, describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync, mkdirSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { REPOSITORY } from "../support/staticServer";
import { startSession } from "../support/webdriver";
import { AUTOMATION_BINARY, freshFolder, processesOn, startApp, waitFor, type AppSession } from "./harness";

// The move from the web view's local storage into the record files, in the real window: a
// data folder whose local storage holds what the previous version wrote (a library, one record
// of each editor, the language) comes up with everything, also when the first start is killed
// half-way or meets a full disk.

const FAULT_SHIM = join(REPOSITORY, "build/host/install/libinstall_fault_shim.so");
const recordsOf = (dataHome: string) => join(dataHome, "io.quillary.desktop", "records");
// The records in files, leaving out the cards' pictures: a cache that the home view stores
// whenever a card lacks a fresh one (at any moment of these tests), and that the previous
// version never had; and the temporary file of such a write under way, which no record's
// name starts like.
const keysOf = (dataHome: string) =>
  existsSync(recordsOf(dataHome))
    ? readdirSync(recordsOf(dataHome))
        .filter((name) => !name.startsWith("."))
        .map((name) => decodeURIComponent(name))
        .filter((key) => !key.startsWith("vesk-card-picture-v1:"))
    : [];

const press = (app: AppSession, selector: string, text = "") =>
  app.execute<boolean>(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!el) return false; el.click(); return true;`,
    selector,
    text,
  );
const shows = (app: AppSession, selector: string) => waitFor(app, `return document.querySelector(${JSON.stringify(selector)}) !== null`);

const mounts: string[] = [];
afterEach(() => {
  for (const folder of mounts.splice(0)) execFileSync("umount", ["-l", folder]);
});

async function exited(dataHome: string): Promise<void> {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline && processesOn(dataHome).length > 0) await new Promise((done) => setTimeout(done, 50));
}

// Uses the app as a user would (an icon, a screenshot and a mockups project, the language),
// then moves every record back into local storage, as the previous version kept them. Gives
// the texts by key.
async function previousVersionFolder(): Promise<{ dataHome: string; records: Record<string, string> }> {
  const dataHome = freshFolder("legacy");
  const app = await startApp({ dataHome });
  expect(await press(app, ".library-sidebar button", "Icon templates")).toBe(true);
  expect(await press(app, ".tpl-card", "Summit")).toBe(true);
  expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
  await shows(app, ".icon-editor");
  for (const card of ["Create screenshots", "Create mockups"]) {
    await press(app, ".app-brand");
    expect(await press(app, ".home-cards button", card)).toBe(true);
    expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
    await shows(app, ".vq-app");
  }
  await press(app, ".app-brand");
  // The screenshot project holds a picture, so that one record is large as in a real library.
  await app.execute(`
    const key = Object.keys(JSON.parse(__quillaryRecords.read("corvane-projects-v1")).reduce((keys, entry) => {
      keys["vesk-screenshots-project:" + entry.id] = true;
      return keys;
    }, {})).find((key) => __quillaryRecords.read(key) !== null);
    const project = JSON.parse(__quillaryRecords.read(key));
    project.uploads["picture"] = "data:image/jpeg;base64," + "/9j/".repeat(400000);
    __quillaryRecords.write(key, JSON.stringify(project));
    __quillaryRecords.write("corvane-lang", "pt");
    __quillaryRecords.flush();
    return null;`);
  const keys = keysOf(dataHome);
  expect(keys.filter((key) => /^(vesk-icon-editor-v1|vesk-screenshots-project|vesk-mockups-project-v1):/.test(key))).toHaveLength(3);
  const records = await app.execute<Record<string, string>>(
    `const records = {};
     for (const key of arguments[0]) {
       records[key] = __quillaryRecords.read(key);
       localStorage.setItem(key, records[key]);
       __quillaryRecords.remove(key);
     }
     __quillaryRecords.flush();
     return records;`,
    keys,
  );
  await app.closeWindow();
  expect(keysOf(dataHome)).toEqual([]);
  return { dataHome, records };
}

// The previous version's folder is made once, and each test works on a copy of its own.
let previous: ReturnType<typeof previousVersionFolder> | undefined;
async function previousVersionCopy(): ReturnType<typeof previousVersionFolder> {
  previous ??= previousVersionFolder();
  const { dataHome, records } = await previous;
  const copy = freshFolder("legacy-copy");
  cpSync(dataHome, copy, { recursive: true });
  return { dataHome: copy, records };
}

// Every record is readable, from its file or, while the move is unfinished, from local storage;
// the home view shows the three projects in the stored language.
async function expectEverything(app: AppSession, records: Record<string, string>, localLeft: "empty" | "some"): Promise<void> {
  const seen = await app.execute<{ same: string[]; local: number; lang: string; cards: number }>(
    `const records = arguments[0];
     return {
       same: Object.keys(records).filter((key) => (__quillaryRecords.read(key) ?? localStorage.getItem(key)) === records[key]),
       local: localStorage.length,
       lang: document.documentElement.lang,
       cards: document.querySelectorAll(".project-card").length,
     };`,
    records,
  );
  expect(seen.same.sort()).toEqual(Object.keys(records).sort());
  expect(seen.lang).toBe("pt-BR");
  expect(seen.cards).toBe(3);
  if (localLeft === "empty") expect(seen.local).toBe(0);
  else expect(seen.local).toBeGreaterThan(0);
}

describe("moving the previous version's records into files", () => {
  it("brings up everything from local storage, texts identical, and empties it", async () => {
    const { dataHome, records } = await previousVersionCopy();
    const app = await startApp({ dataHome });
    await expectEverything(app, records, "empty");
    expect(keysOf(dataHome).sort()).toEqual(Object.keys(records).sort());
    await app.closeWindow();
  }, 300000);

  it("finishes the move at the next start after a start killed half-way", async () => {
    const { dataHome, records } = await previousVersionCopy();
    const report = join(freshFolder("killed"), "fired");
    // The program dies when its web process makes its second rename of a record into place
    // (a web process dying alone would be loaded again by the program, and the move go on).
    const killed = await startSession(AUTOMATION_BINARY, {
      ...process.env,
      XDG_DATA_HOME: dataHome,
      XDG_CACHE_HOME: join(dataHome, ".cache"),
      LD_PRELOAD: FAULT_SHIM,
      QUILLARY_FAULT_CALL: "renameat",
      QUILLARY_FAULT_NTH: "2",
      QUILLARY_FAULT_MODE: "kill-parent",
      QUILLARY_FAULT_REPORT: report,
    });
    const deadline = Date.now() + 30000;
    while (!existsSync(report) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
    expect(existsSync(report)).toBe(true);
    await killed.close();
    await exited(dataHome);
    const moved = keysOf(dataHome).filter((key) => !key.startsWith("."));
    expect(moved.length).toBeGreaterThan(0);
    expect(moved.length).toBeLessThan(Object.keys(records).length);
    const unfinished = readdirSync(recordsOf(dataHome)).filter((name) => name.startsWith("."));

    const app = await startApp({ dataHome });
    await expectEverything(app, records, "empty");
    // What the killed start left half-written is gone; the new start's own writes (the cards'
    // pictures) may be under way.
    expect(readdirSync(recordsOf(dataHome)).filter((name) => unfinished.includes(name))).toEqual([]);
    await app.closeWindow();
  }, 300000);

  it("keeps every record readable when the disk fills half-way, and finishes once there is room", async () => {
    const { dataHome, records } = await previousVersionCopy();
    const total = Object.values(records).reduce((sum, text) => sum + Buffer.byteLength(text), 0);
    // The records folder on a disk of its own with room for half of the records; the web
    // view's own storage stays where there is room.
    const small = freshFolder("full");
    cpSync(join(dataHome, "io.quillary.desktop"), join(small, "io.quillary.desktop"), { recursive: true });
    const data = recordsOf(small);
    mkdirSync(data, { recursive: true });
    try {
      execFileSync("mount", ["-t", "tmpfs", "-o", `size=${Math.floor(total / 2)}`, "tmpfs", data]);
    } catch {
      console.warn("skipped: mounting a small tmpfs needs root");
      return;
    }
    mounts.push(data);

    const full = await startApp({ dataHome: small });
    await expectEverything(full, records, "some");
    await full.closeWindow();

    execFileSync("mount", ["-o", "remount,size=256m", data]);
    const app = await startApp({ dataHome: small });
    await expectEverything(app, records, "empty");
    await app.closeWindow();
  }, 300000);
});
