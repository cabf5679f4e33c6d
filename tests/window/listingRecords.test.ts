import { describe, expect, it } from "vitest";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { GLYPHS, screenshotMaker, type Glyphs, type Screenshot, type ScreenshotMaker } from "../support/phoneScreenshots";
import { freshFolder, library, LIBRARY_KEY, press, shows, startApp, waitFor, type AppSession } from "./harness";

// A real listing in the real window: realistic phone screenshots (1290 × 2796 PNG of about 4 MB,
// made at run time) dropped into projects, kept in the record files across a restart byte for
// byte, and a 40-screenshot project exported and imported again.

const shotsKey = (id: string) => `vesk-screenshots-project:${id}`;

// Builds the screenshots' files from their parts, each handed over in base64 the first time
// and named by its place in the page's list of parts afterwards, and drops them onto the open
// screenshot editor; gives the files' sizes.
const DROP_SCREENSHOTS = `
  const [pictures] = arguments;
  const parts = (window.__screenshotParts ??= []);
  const part = (item) => {
    const bytes = typeof item === "string" ? parts[parts.push(Uint8Array.fromBase64(item)) - 1] : parts[item];
    if (!bytes) throw new Error("part " + item + " was never handed over");
    return bytes;
  };
  const files = pictures.map(({ name, parts: items }) => new File(items.map(part), name, { type: "image/png" }));
  const transfer = new DataTransfer();
  for (const file of files) transfer.items.add(file);
  document.querySelector(".vq-app").dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
  return files.map((file) => file.size);`;

// The parts each window's page holds, by their place in its list.
const handed = new WeakMap<AppSession, Map<Buffer, number>>();

function handOver(app: AppSession, shots: Screenshot[]) {
  const known = handed.get(app) ?? new Map<Buffer, number>();
  handed.set(app, known);
  return shots.map(({ name, parts }) => ({
    name,
    parts: parts.map((part) => {
      const index = known.get(part);
      if (index !== undefined) return index;
      known.set(part, known.size);
      return part.toString("base64");
    }),
  }));
}

// The stored project's uploads: how many, and, when `hashed`, one SHA-256 over all of them in id
// order (a poll that only waits for the count does not join and hash tens of megabytes each time).
const UPLOADS = `
  const [key, hashed, done] = arguments;
  const text = __quillaryRecords.read(key);
  if (text === null) return done(null);
  const uploads = JSON.parse(text).uploads;
  const ids = Object.keys(uploads);
  if (!hashed) return done({ count: ids.length, sha: "", size: text.length });
  const joined = ids.sort().map((id) => id + "=" + uploads[id]).join("\\n");
  crypto.subtle.digest("SHA-256", new TextEncoder().encode(joined)).then((hash) =>
    done({ count: ids.length, sha: [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, "0")).join(""), size: text.length }));`;

type Uploads = { count: number; sha: string; size: number } | null;

async function waitForUploads(app: AppSession, id: string, count: number, hashed: boolean): Promise<Uploads> {
  const deadline = Date.now() + 300000;
  while (Date.now() < deadline) {
    // Now and then the driver drops the answer of an asynchronous script while the page is busy
    // taking the dropped files in: that poll is asked again, like one that came too early.
    const uploads = await app.executeAsync<Uploads>(UPLOADS, shotsKey(id), hashed).catch((error: unknown) => {
      if (/Could not parse script result/.test(String(error))) return null;
      throw error;
    });
    if (uploads && uploads.count >= count) return uploads;
    await new Promise((done) => setTimeout(done, 1000));
  }
  throw new Error(`the project ${id} never held ${count} uploads`);
}

async function newScreenshotProject(app: AppSession): Promise<string> {
  await press(app, ".app-brand");
  expect(await press(app, ".home-cards button", "Create screenshots")).toBe(true);
  expect(await press(app, ".dialog-actions button[type=submit]")).toBe(true);
  await shows(app, ".vq-app");
  return (await library(app))[0]!.id;
}

async function dropScreenshots(app: AppSession, make: ScreenshotMaker, id: string, count: number, seed: number): Promise<Uploads> {
  const sizes: number[] = [];
  const shots = (done: number) =>
    handOver(
      app,
      Array.from({ length: Math.min(5, count - done) }, (_, n) => make(seed * 100 + done, n)),
    );
  let next = shots(0);
  for (let done = 0; done < count; done += 5) {
    const batch = await app.execute<number[]>(DROP_SCREENSHOTS, next);
    sizes.push(...batch);
    // The next five are made while the app takes these in.
    if (done + 5 < count) next = shots(done + 5);
    await waitForUploads(app, id, done + batch.length, false);
  }
  // Realistic phone screenshots: PNGs of about 2 MB and more.
  expect(Math.min(...sizes)).toBeGreaterThan(1_500_000);
  return waitForUploads(app, id, count, true);
}

const noNotice = (app: AppSession) => app.execute<number>("return document.querySelectorAll('.vq-notice, .app-error').length");

describe("a real listing in the real window", () => {
  it("keeps 40 screenshots in one project and 20 in another across a restart, byte for byte, and round-trips the 40 through a bundle", async () => {
    const dataHome = freshFolder("listing");
    const bundle = join(freshFolder("listing-bundle"), "listing.corvane.json");
    const first = await startApp({ dataHome, dialogAnswers: [bundle] });
    const make = screenshotMaker(await first.execute<Glyphs[]>(GLYPHS));
    const big = await newScreenshotProject(first);
    const bigUploads = await dropScreenshots(first, make, big, 40, 1);
    expect(await noNotice(first)).toBe(0);
    const small = await newScreenshotProject(first);
    const smallUploads = await dropScreenshots(first, make, small, 20, 2);
    expect(await noNotice(first)).toBe(0);
    // Well past what the web view's storage held for the whole origin.
    expect(bigUploads!.size + smallUploads!.size).toBeGreaterThan(15_000_000);
    await first.closeWindow();

    const second = await startApp({ dataHome, dialogAnswers: [bundle] });
    for (const [id, uploads] of [
      [big, bigUploads],
      [small, smallUploads],
    ] as const) {
      await press(second, ".app-brand");
      const index = (await library(second)).findIndex((entry) => entry.id === id);
      await second.execute("document.querySelectorAll('.project-open')[arguments[0]].click(); return null", index);
      await shows(second, ".vq-app");
      expect(await second.executeAsync(UPLOADS, shotsKey(id), true)).toEqual(uploads);
      expect(await noNotice(second)).toBe(0);
    }

    // Export of the 40-screenshot project through the save dialog, then its import.
    await press(second, ".app-brand");
    const index = (await library(second)).findIndex((entry) => entry.id === big);
    await second.execute(
      "document.querySelectorAll('.project-card')[arguments[0]].querySelector('.project-actions button:nth-child(2)').click(); return null",
      index,
    );
    const deadline = Date.now() + 60000;
    let text = "";
    while (Date.now() < deadline) {
      try {
        text = readFileSync(bundle, "utf8");
        if (text.length > 0 && JSON.parse(text)) break;
      } catch {
        // Not written yet.
      }
      await new Promise((done) => setTimeout(done, 250));
    }
    expect(text.length).toBeLessThan(50 * 1024 * 1024);
    await second.execute(
      `const transfer = new DataTransfer();
       transfer.items.add(new File([arguments[0]], "listing.corvane.json", { type: "application/json" }));
       const field = document.querySelector(".library-tools input[type=file]");
       field.files = transfer.files;
       field.dispatchEvent(new Event("change", { bubbles: true }));
       return null;`,
      text,
    );
    await waitFor(second, `return JSON.parse(__quillaryRecords.read(${JSON.stringify(LIBRARY_KEY)})).length === 3`, 60000);
    const imported = (await library(second))[0]!.id;
    expect(await second.executeAsync(UPLOADS, shotsKey(imported), true)).toEqual(bigUploads);
    expect(
      await second.execute(
        "return __quillaryRecords.read(arguments[0]) === __quillaryRecords.read(arguments[1])",
        shotsKey(imported),
        shotsKey(big),
      ),
    ).toBe(true);
    expect(await noNotice(second)).toBe(0);
    await second.close();
    // Over a minute on a quiet machine, but its sixty pictures are taken in by every core: under a
    // machine kept busy beside it, it has taken over 14 minutes.
  }, 1_800_000);
});
