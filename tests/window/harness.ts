import { afterAll } from "vitest";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { PNG } from "pngjs";
import { REPOSITORY, serveFolder, type StaticServer } from "../support/staticServer";
import { MINIBROWSER, startSession as startDriverSession, type DrivenPage } from "../support/webdriver";

export type { DrivenPage } from "../support/webdriver";

export const AUTOMATION_BINARY = join(REPOSITORY, "build/quillary-automation");
export const PRODUCT_BINARY = join(REPOSITORY, "build/quillary");
export const WINDOWS_TOOL = join(REPOSITORY, "build/x11_windows");

/**
 * A PNG of what the screen shows of the window (at the screen's top left corner, as it is without
 * a window manager), taken from the X server: the engine's own snapshot for WebDriver does not
 * answer while it paints the page without compositing.
 */
export async function windowPicture(page: DrivenPage): Promise<Buffer> {
  const [width, height] = await page.execute<[number, number]>("return [window.outerWidth, window.outerHeight]");
  const ppm = execFileSync(WINDOWS_TOOL, ["picture", String(width), String(height)], { maxBuffer: 64 * 1024 * 1024 });
  const pixels = ppm.subarray(ppm.length - width * height * 3);
  const png = new PNG({ width, height });
  for (let i = 0; i < width * height; i++) png.data.set([pixels[3 * i]!, pixels[3 * i + 1]!, pixels[3 * i + 2]!, 255], 4 * i);
  return PNG.sync.write(png);
}

// The processes of this binary that run on the given data folder: other tests' instances, on
// other displays side by side, have folders of their own.
export function processesOn(dataHome: string, binary = AUTOMATION_BINARY): number[] {
  let pids: string[];
  try {
    pids = execFileSync("pgrep", ["-f", binary], { encoding: "utf8" }).split("\n").filter(Boolean);
  } catch {
    return [];
  }
  return pids.map(Number).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`XDG_DATA_HOME=${dataHome}`);
    } catch {
      return false;
    }
  });
}

const open = new Set<DrivenPage>();

async function startSession(binary: string, env: NodeJS.ProcessEnv): Promise<DrivenPage> {
  const page = await startDriverSession(binary, env);
  open.add(page);
  return page;
}
const servers = new Map<string, Promise<StaticServer>>();

afterAll(async () => {
  for (const page of open) await page.close();
  open.clear();
  for (const server of servers.values()) await (await server).close();
  servers.clear();
});

export interface AppOptions {
  // The data folder root (XDG_DATA_HOME); a fresh one when not given. Pass the same folder
  // to a second start to see what the first one kept.
  dataHome?: string;
  // Answers of the dialogs, one line each (a path, or "" for a cancel); the file is read when
  // each dialog opens, so `answerDialogs` may add lines later.
  dialogAnswers?: string[];
  // Variables added to (or replacing) the test's own environment, such as a PATH that puts
  // fake command-line tools first.
  env?: NodeJS.ProcessEnv;
  // One more origin that the window may navigate to (a loopback server of the test).
  visitableOrigin?: string;
}

export interface AppSession extends DrivenPage {
  dataHome: string;
  dialogFile: string;
  answerDialogs(lines: string[]): void;
  // Closes the window the way a user does (the window manager's close) and waits until the
  // application has exited, then ends the driver session.
  closeWindow(): Promise<void>;
}

export function freshFolder(prefix: string): string {
  return mkdtempSync(join(tmpdir(), `quillary-${prefix}-`));
}

// Starts the real application (the automation build) and waits until the interface mounted.
export async function startApp(options: AppOptions = {}): Promise<AppSession> {
  const dataHome = options.dataHome ?? freshFolder("data");
  const dialogFile = join(freshFolder("dialogs"), "answers.txt");
  writeFileSync(dialogFile, (options.dialogAnswers ?? []).map((line) => line + "\n").join(""));
  const page = await startSession(AUTOMATION_BINARY, {
    ...process.env,
    ...options.env,
    XDG_DATA_HOME: dataHome,
    XDG_CACHE_HOME: join(dataHome, ".cache"),
    QUILLARY_TEST_DIALOGS: dialogFile,
    QUILLARY_TEST_VISITABLE_ORIGIN: options.visitableOrigin ?? "",
  });
  await waitFor(page, "return document.documentElement.dataset.mounted === 'true'");
  return {
    ...page,
    dataHome,
    dialogFile,
    answerDialogs(lines) {
      writeFileSync(dialogFile, lines.map((line) => line + "\n").join(""));
    },
    async closeWindow() {
      execFileSync(WINDOWS_TOOL, ["close", "Quillary"]);
      const deadline = Date.now() + 60000;
      while (Date.now() < deadline && processesOn(dataHome).length > 0) await new Promise((done) => setTimeout(done, 50));
      await page.close();
    },
  };
}

// Opens a page of a built folder, served on loopback, in WebKitGTK's MiniBrowser.
export async function openWebKitPage(root: "dist" | "dist-gallery", path: string): Promise<DrivenPage> {
  let server = servers.get(root);
  if (!server) {
    server = serveFolder(root);
    servers.set(root, server);
  }
  const { origin } = await server;
  const page = await startSession(MINIBROWSER, { ...process.env });
  await page.navigate(origin + path);
  return page;
}

// The bound is generous: on a busy machine the window may take a minute to start and mount.
export async function waitFor(page: DrivenPage, script: string, timeoutMs = 120000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    try {
      if (await page.execute<boolean>(script)) return;
    } catch (error) {
      // A script that meets the page while it loads or reloads is asked again of the new page
      // (the driver then answers "unknown error" or names the unload); a script's own error is not.
      if (!/unload event|no such frame|unknown error/.test(String(error))) throw error;
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`timed out waiting for: ${script}`);
}

/** The key of the library's list of projects. */
export const LIBRARY_KEY = "corvane-projects-v1";
/** A library holding the one project "default". */
export const DEFAULT_LIBRARY = JSON.stringify([{ id: "default", name: "My app", favorite: false, updated: 0 }]);

/** Presses the first element matching `selector` whose text contains `text`; whether there was one. */
export const press = (page: DrivenPage, selector: string, text = "") =>
  page.execute<boolean>(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!el) return false; el.click(); return true;`,
    selector,
    text,
  );

/** A script that presses the button whose text is exactly `label`. */
export const pressButton = (label: string) => `
  const button = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)});
  button.click(); return true;`;

/** Waits until an element matches `selector`. */
export const shows = (page: DrivenPage, selector: string, timeoutMs?: number) =>
  waitFor(page, `return document.querySelector(${JSON.stringify(selector)}) !== null`, timeoutMs);

/** The library's list of projects as the record store holds it. */
export const library = async (page: DrivenPage) =>
  JSON.parse((await page.execute<string | null>("return __quillaryRecords.read(arguments[0])", LIBRARY_KEY)) ?? "[]") as {
    id: string;
    name: string;
  }[];

/**
 * A script that keeps the page busy: each task that follows a paint runs long, so keys arrive
 * between a render's request and the render, and frames come late.
 */
export const busyPage =
  "const plain = window.setTimeout; window.setTimeout = (job, delay, ...rest) => plain(() => { job(...rest); if (!delay) { const end = performance.now() + 60; while (performance.now() < end); } }, delay); return null";

/** Opens the project "default" from the home view in the screenshot editor. */
export async function openDefaultProject(app: AppSession): Promise<void> {
  await waitFor(app, "return document.querySelector('.project-open') !== null");
  await app.execute("document.querySelector('.project-open').click(); return null");
  await waitFor(app, "return document.querySelector('.vq-add-slide') !== null");
}

/** Starts the window on the data folder, with the project "default" in its library, and opens it in the screenshot editor. */
export async function openScreenshotEditor(dataHome: string): Promise<AppSession> {
  const app = await startApp({ dataHome });
  if (await app.execute(`return __quillaryRecords.read('${LIBRARY_KEY}') === null`)) {
    await app.execute(
      `__quillaryRecords.write('${LIBRARY_KEY}', arguments[0]); setTimeout(() => location.reload(), 0); return null`,
      DEFAULT_LIBRARY,
    );
    await waitFor(app, "return document.documentElement.dataset.mounted === 'true'");
  }
  await openDefaultProject(app);
  return app;
}
