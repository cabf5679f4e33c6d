// The product's own window for the editor benchmarks: the automation build started under the
// benchmark's X display, its library seeded with one ten-slide project, the editor opened from
// the home view at the window's own 1400 × 900 with the store preview shown, the web process
// found for its CPU and memory figures, and a bare renderSlide injected into the same page.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { build } from "vite";
import { dataUrl } from "../../tests/support/iconProbe";
import { generatedStoreProject } from "../../tests/support/storeProjects";
import { processesNamed } from "../../tests/support/processMemory";
import { processesOn, startApp, waitFor, WINDOWS_TOOL, type AppSession } from "../../tests/window/harness";
import type { ScreenshotProject } from "../../ui/document/project";
import { samplePng } from "./samplePng";

export const PROJECT_KEY = "vesk-screenshots-project:default";
const LIBRARY = JSON.stringify([{ id: "default", name: "My app", favorite: false, updated: 0 }]);

/** Ten slides on the first phone format, every device showing one phone-sized upload, the first device tilted. */
export function tenSlideProject(): ScreenshotProject {
  const project = generatedStoreProject("ios", dataUrl("image/png", samplePng(390, 844)), { slides: 10 });
  for (const doc of Object.values(project.profiles))
    for (const layer of doc.slides[0]?.layers ?? []) if (layer.type === "device") Object.assign(layer, { rot: 6, tiltX: 10, tiltY: -12 });
  return project;
}

/**
 * Starts the product with the library and the project stored; it shows the home view. The window
 * may also visit `visitableOrigin` (the empty page's server).
 */
export async function startProduct(
  project: ScreenshotProject = tenSlideProject(),
  env?: NodeJS.ProcessEnv,
  visitableOrigin?: string,
): Promise<AppSession> {
  const app = await startApp({ env, visitableOrigin });
  await app.execute(
    "__quillaryRecords.write('corvane-projects-v1', arguments[0]); __quillaryRecords.write(arguments[1], arguments[2]); __quillaryRecords.flush(); setTimeout(() => location.reload(), 0); return null",
    LIBRARY,
    PROJECT_KEY,
    JSON.stringify(project),
  );
  await new Promise((done) => setTimeout(done, 500));
  await waitFor(app, "return document.documentElement.dataset.mounted === 'true' && document.querySelector('.project-open') !== null");
  return app;
}

export async function openEditor(app: AppSession): Promise<void> {
  await app.execute("document.querySelector('.project-open').click(); return null");
  await waitFor(app, "return document.querySelector('.vq-store') !== null && document.querySelectorAll('.vq-cell').length === 10", 60000);
}

/** Opens the text panel on slide 1's title; its text area has the focus, the caret at the end. */
export async function focusTitle(app: AppSession): Promise<void> {
  await app.execute("[...document.querySelectorAll('.vq-rail button')].find((b) => b.textContent === 'Text').click(); return null");
  await waitFor(app, "return document.querySelector('.vq-panel .vq-pick') !== null");
  await app.execute("document.querySelector('.vq-panel .vq-pick').click(); return null");
  await waitFor(app, "return document.querySelector('.vq-panel textarea') !== null");
  await app.execute(
    "const area = document.querySelector('.vq-panel textarea'); area.focus(); area.setSelectionRange(area.value.length, area.value.length); return null",
  );
}

/**
 * The web processes of the app `app` started, found below the app's own process, which runs on
 * the app's data folder: one, and a second for a while after the window went to another origin.
 */
export function webProcesses(app: AppSession): number[] {
  const [host] = processesOn(app.dataHome);
  if (host === undefined) throw new Error(`no app runs on ${app.dataHome}`);
  const engines = processesNamed("WebKitWebProcess", host);
  if (engines.length === 0) throw new Error(`the app on ${app.dataHome} has no web process`);
  return engines;
}

/** The web process of the app `app` started (the first, where there are several). */
export const webProcess = (app: AppSession): number => webProcesses(app)[0]!;

/** CPU seconds (user + system, every thread) of a process so far. */
export function cpuSeconds(pid: number): number {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]!.split(" ");
  return (Number(fields[11]) + Number(fields[12])) / 100;
}

/**
 * CPU seconds of the app's web processes so far, by process; one that has ended meanwhile keeps
 * the seconds it had when it was last read (`known`).
 */
export function engineSeconds(app: AppSession, known = new Map<number, number>()): Map<number, number> {
  const seconds = new Map(known);
  for (const pid of webProcesses(app)) {
    try {
      seconds.set(pid, cpuSeconds(pid));
    } catch {
      // Ended while it was read.
    }
  }
  return seconds;
}

/** The share of one core that the app's web processes used between two readings of `engineSeconds`. */
export function engineShare(before: Map<number, number>, after: Map<number, number>, seconds: number): number {
  let used = 0;
  for (const [pid, value] of after) used += value - (before.get(pid) ?? 0);
  return used / seconds;
}

/** Resident memory of a process in MB. */
export function residentMb(pid: number): number {
  const line = readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+) kB/)!;
  return Number(line[1]) / 1024;
}

export const loadAverage = (): string => readFileSync("/proc/loadavg", "utf8").split(" ")[0]!;

let bareBundle: string | undefined;

/** Puts window.benchBare.timeBare into the page (a bundle of the renderer made once). */
export async function injectBareRender(app: AppSession): Promise<void> {
  if (!bareBundle) {
    const output = await build({
      configFile: false,
      logLevel: "silent",
      build: {
        write: false,
        minify: true,
        lib: { entry: new URL("./bareRender.ts", import.meta.url).pathname, formats: ["iife"], name: "benchBareRender" },
      },
    });
    const first = (Array.isArray(output) ? output[0] : output) as { output: Array<{ type: string; code?: string }> };
    bareBundle = first.output.find((chunk) => chunk.type === "chunk")!.code!;
  }
  await app.execute(`${bareBundle}; return null`);
}

/** Bare renders of slide `slide` at the drawing size of the strip's canvas of that slide. */
export async function bareRender(app: AppSession, slide: number, frames: number): Promise<number[]> {
  const size = await app.execute<{ width: number; height: number }>(
    `const c = document.querySelectorAll('.vq-slide-frame canvas')[${slide}]; return { width: c.width, height: c.height };`,
  );
  const result = await app.executeAsync<number[] | { error: string }>(
    `const done = arguments[arguments.length - 1];
     window.benchBare.timeBare(arguments[0], 'ios-phone', ${slide}, ${size.width}, ${size.height}, ${frames}).then(done, (e) => done({ error: String(e) }));`,
    PROJECT_KEY,
  );
  if (!Array.isArray(result)) throw new Error(result.error);
  return result;
}

/**
 * A real click of the X server (the pointer moves there, then presses and releases) at the centre
 * of the first element matching `selector` whose text contains `text`: what GTK sees as the user's
 * own input, as the caret's blinking does, which restarts on it.
 */
export async function realClick(app: AppSession, selector: string, text = ""): Promise<void> {
  const at = await app.execute<[number, number] | null>(
    `const element = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
     if (!element) return null;
     const r = element.getBoundingClientRect();
     return [screenX + r.x + r.width / 2, screenY + outerHeight - innerHeight + r.y + r.height / 2].map(Math.round);`,
    selector,
    text,
  );
  if (!at) throw new Error(`nothing to click: ${selector} ${text}`);
  execFileSync(WINDOWS_TOOL, ["click", String(at[0]), String(at[1]), "1"]);
}
