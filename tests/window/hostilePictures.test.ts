import { readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newScreenshotProject } from "../../ui/document";
import { pictureBombs, photoJpegBase64 } from "../support/pictureBombs";
import { processesNamed, watchPeaks } from "../support/processMemory";
import { DEFAULT_LIBRARY, freshFolder, startApp, waitFor, type AppSession } from "./harness";

// Hostile input in the real window: pictures whose header declares far more pixels than their
// bytes hold, an icon import that finishes after its project was deleted, and a stored project
// holding a set without slides.

const SHOTS_KEY = "vesk-screenshots-project:default";
const ICON_KEY = "vesk-icon-editor-v1:default";
const recordFiles = (app: AppSession) => readdirSync(join(app.dataHome, "io.quillary.desktop", "records"));

// Starts the window with the library's one project and the given records, and opens the project.
async function openProject(records: Record<string, string> = {}): Promise<AppSession> {
  const app = await startApp({ dataHome: freshFolder("untrusted") });
  await app.execute(
    "for (const [key, text] of Object.entries(arguments[0])) __quillaryRecords.write(key, text); __quillaryRecords.flush(); setTimeout(() => location.reload(), 0); return null",
    { "corvane-projects-v1": DEFAULT_LIBRARY, ...records },
  );
  await waitFor(app, "return document.documentElement.dataset.mounted === 'true' && document.querySelector('.project-open') !== null");
  await app.execute("document.querySelector('.project-open').click(); return null");
  await waitFor(app, "return document.querySelector('.vq-add-slide') !== null");
  return app;
}

// Drops the page's file `name` on the editor's panel and waits for the notice, or for the
// upload to reach the record (its write follows 500 ms after the change).
const DROP = `
  const [name, done] = [arguments[0], arguments[arguments.length - 1]];
  const target = document.querySelector(".vq-panel");
  const transfer = new DataTransfer();
  transfer.items.add(window.files[name]);
  const rect = target.getBoundingClientRect();
  const at = { clientX: rect.left + rect.width / 2, clientY: rect.top + rect.height / 2 };
  const started = performance.now();
  for (const type of ["dragenter", "dragover", "drop"])
    target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer, ...at }));
  const check = () => {
    const notices = [...document.querySelectorAll(".vq-notice")].map((notice) => notice.textContent);
    const uploads = Object.keys(JSON.parse(__quillaryRecords.read("${SHOTS_KEY}")).uploads).length;
    if (notices.length > 0 || uploads > 0) done({ ms: Math.round(performance.now() - started), notices, uploads });
    else setTimeout(check, 5);
  };
  check();`;

const settle = () => new Promise((done) => setTimeout(done, 1500));

describe("pictures in the real window", () => {
  let app: AppSession;
  let bombs: Awaited<ReturnType<typeof pictureBombs>>;
  let photo: string;
  beforeAll(async () => {
    [bombs, photo] = await Promise.all([pictureBombs(), photoJpegBase64(7000)]);
    app = await openProject();
    await waitFor(app, `return __quillaryRecords.read("${SHOTS_KEY}") !== null`);
    const files = [...bombs.map((bomb) => [bomb.name, "image/png", bomb.bytes.toString("base64")]), ["photo.jpg", "image/jpeg", photo]];
    for (const [name, type, base64] of files)
      await app.execute(
        "window.files ??= {}; window.files[arguments[0]] = new File([Uint8Array.from(atob(arguments[2]), (c) => c.charCodeAt(0))], arguments[0], { type: arguments[1] }); return null",
        name,
        type,
        base64,
      );
  }, 240_000);
  afterAll(() => app?.close());

  it("refuses each bomb within a second with the editor's notice, under 100 MB more web-process memory", async () => {
    for (const bomb of bombs) {
      await settle();
      const peak = watchPeaks(processesNamed("WebKitWebProcess"));
      const result = await app.executeAsync<{ ms: number; notices: string[]; uploads: number }>(DROP, bomb.name);
      const growthMb = Math.round(peak());
      console.log(`${bomb.name} (${bomb.bytes.length} bytes): refused in ${result.ms} ms, web process peak +${growthMb} MB`);
      // The notice goes before the checks, so that a failed check leaves the next test a clean editor.
      await app.execute("document.querySelector('.vq-notice button')?.click(); return null");
      expect({ name: bomb.name, notices: result.notices, uploads: result.uploads }).toEqual({
        name: bomb.name,
        notices: [`Could not open "${bomb.name}".`],
        uploads: 0,
      });
      expect([bomb.name, result.ms < 1000, growthMb < 100]).toEqual([bomb.name, true, true]);
    }
  });

  it("accepts a photo-like JPEG of 7,000 × 7,000", async () => {
    await settle();
    const peak = watchPeaks(processesNamed("WebKitWebProcess"));
    const result = await app.executeAsync<{ ms: number; notices: string[]; uploads: number }>(DROP, "photo.jpg");
    const growthMb = Math.round(peak());
    console.log(
      `photo.jpg (${Math.round((photo.length * 3) / 4)} bytes): stored in ${result.ms} ms (500 ms of it the save delay), web process peak +${growthMb} MB`,
    );
    expect([result.notices, result.uploads]).toEqual([[], 1]);
  });
});

describe("an icon import that finishes after its project was deleted", () => {
  it("leaves no record", { timeout: 240_000 }, async () => {
    const app = await openProject();
    await app.execute(
      "[...document.querySelectorAll('.app-header nav button')].find((b) => b.textContent === 'Icon').click(); return null",
    );
    await waitFor(app, `return __quillaryRecords.read("${ICON_KEY}") !== null && document.querySelector('.icon-stage') !== null`);
    // The file's reading is held until the project is gone.
    await app.execute(
      `
      const read = FileReader.prototype.readAsDataURL;
      FileReader.prototype.readAsDataURL = function (blob) {
        this.addEventListener("loadend", () => (window.readDone = true));
        window.releaseRead = () => read.call(this, blob);
      };
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0))], "late.png", { type: "image/png" }));
      const stage = document.querySelector(".icon-stage");
      for (const kind of ["dragenter", "dragover", "drop"])
        stage.dispatchEvent(new DragEvent(kind, { dataTransfer: transfer, bubbles: true, cancelable: true }));
      return null`,
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==",
    );
    await waitFor(app, "return typeof window.releaseRead === 'function'");
    await app.execute("document.querySelector('.app-brand').click(); return null");
    await waitFor(app, "return document.querySelector('.project-card') !== null");
    await app.execute(
      "[...document.querySelector('.project-card').querySelectorAll('button')].find((b) => b.textContent.includes('Delete')).click(); return null",
    );
    await waitFor(app, "return document.querySelector('.project-dialog button[type=submit]') !== null");
    await app.execute("document.querySelector('.project-dialog button[type=submit]').click(); return null");
    await waitFor(app, "return document.querySelector('.project-card') === null");
    await app.execute("window.releaseRead(); return null");
    await waitFor(app, "return window.readDone === true");
    await settle();
    expect(await app.execute("return arguments[0].filter((key) => __quillaryRecords.read(key) !== null)", [ICON_KEY, SHOTS_KEY])).toEqual(
      [],
    );
    expect(recordFiles(app).filter((name) => name.endsWith(":default") || name.endsWith("%3Adefault"))).toEqual([]);
    await app.close();
  });
});

describe("a stored project with a set without slides", () => {
  it("switches to that store with the default slides, undone in one step", { timeout: 240_000 }, async () => {
    const project = newScreenshotProject();
    const empty = { ...project.profiles["ios-phone"]!, slides: [] };
    const app = await openProject({
      [SHOTS_KEY]: JSON.stringify({ ...project, profiles: { ...project.profiles, "android-phone": empty } }),
    });
    const cells = "return document.querySelectorAll('.vq-cell').length";
    const canUndo = "return !document.querySelector('button[aria-label=Undo]').disabled";
    expect([await app.execute(cells), await app.execute(canUndo)]).toEqual([5, false]);
    await app.execute(
      "[...document.querySelectorAll('.vq-seg-top button')].find((b) => b.textContent === 'Google Play').click(); return null",
    );
    await waitFor(app, "return document.querySelector('.vq-seg-top button.on').textContent === 'Google Play'");
    expect([await app.execute(cells), await app.execute(canUndo)]).toEqual([5, true]);
    await app.execute("document.querySelector('button[aria-label=Undo]').click(); return null");
    await waitFor(app, "return document.querySelector('.vq-seg-top button.on').textContent === 'App Store'");
    expect([await app.execute(cells), await app.execute(canUndo)]).toEqual([5, false]);
    await app.close();
  });
});
