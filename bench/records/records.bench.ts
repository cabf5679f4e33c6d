import { it } from "vitest";
import { execFile } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { REPOSITORY } from "../../tests/support/staticServer";
import { freshFolder, startApp, waitFor, type AppSession } from "../../tests/window/harness";
import { percentile, reportBench } from "../report";
import { openEmptyPage, returnToProduct, serveEmptyPage } from "../support/emptyPage";
import { homeProbe, type HomeLoad } from "../support/homeProbe";
import { TASK_PROBE } from "../support/taskProbe";

// A real listing kept in the record files, measured in the real window (the test build, which
// is the product with automation allowed): typing in a title and the autosave that follows in
// a project of 40 phone screenshots against a one-upload project, opening that project against
// parsing its record and drawing one slide, going home from it (its card drawn again), and
// start-up with ten such projects against an empty library (the product binary, to the first
// painted frame of the home view), then the page's longest task while their cards are drawn.

const KEYS = 60;
const STARTS = 5;
const FIRST_FRAME = join(REPOSITORY, "build/first_frame");
const LIBRARY_KEY = "corvane-projects-v1";
const shotsKey = (id: string) => `vesk-screenshots-project:${id}`;

// The record file's name for a key, as the record store names it.
function fileName(key: string): string {
  if (key === "") return "%";
  let name = "";
  for (const [index, byte] of [...Buffer.from(key, "utf8")].entries()) {
    const char = String.fromCharCode(byte);
    name += /[A-Za-z0-9_-]/.test(char) || (char === "." && index > 0) ? char : "%" + byte.toString(16).toUpperCase().padStart(2, "0");
  }
  return name;
}

function dataFolder(records: Record<string, string>): string {
  const dataHome = freshFolder("records-bench");
  const folder = join(dataHome, "io.quillary.desktop", "records");
  mkdirSync(folder, { recursive: true, mode: 0o700 });
  for (const [key, text] of Object.entries(records)) writeFileSync(join(folder, fileName(key)), text, { mode: 0o600 });
  return dataHome;
}

// Phone screenshots as the editor stores an upload (JPEG 0.9 at 1111 × 2400), drawn in the page.
const SCREENSHOTS = `
  const [count, seed, done] = arguments;
  const urls = [];
  for (let n = 0; n < count; n++) {
    let state = seed * 7919 + n * 104729 + 1;
    const random = () => ((state = (Math.imul(state, 1103515245) + 12345) >>> 0) / 4294967296);
    const canvas = document.createElement("canvas");
    canvas.width = 1111;
    canvas.height = 2400;
    const ctx = canvas.getContext("2d");
    const hue = Math.floor(random() * 360);
    ctx.fillStyle = "hsl(" + hue + " 30% 97%)";
    ctx.fillRect(0, 0, 1111, 2400);
    const photo = ctx.createImageData(1111, 950);
    for (let y = 0; y < 950; y++)
      for (let x = 0; x < 1111; x++) {
        const i = (y * 1111 + x) * 4;
        const wave = 90 + 60 * Math.sin(x / (60 + 40 * random()) + y / 90) + 40 * Math.cos(y / 37 + seed + n);
        photo.data[i] = wave + random() * 34;
        photo.data[i + 1] = wave * 0.8 + random() * 34;
        photo.data[i + 2] = 255 - wave + random() * 34;
        photo.data[i + 3] = 255;
      }
    ctx.putImageData(photo, 0, 155);
    ctx.fillStyle = "#333";
    ctx.font = "36px sans-serif";
    for (let row = 0; row < 14; row++) ctx.fillText("Item " + row + " · " + random().toString(36).slice(2, 12), 140, 1200 + row * 86);
    urls.push(canvas.toDataURL("image/jpeg", 0.9));
  }
  done(urls);`;

// Opens project number `index` of the home view; gives the milliseconds from the click to the
// end of the first drawing of a slide canvas (the first task after it), and to its start.
const OPEN = `
  const [index, done] = arguments;
  const original = HTMLCanvasElement.prototype.getContext;
  let drawn = null;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    if (drawn === null && this.closest(".vq-slide-frame")) drawn = performance.now();
    return original.apply(this, args);
  };
  const began = performance.now();
  document.querySelectorAll(".project-open")[index].click();
  const tick = () => {
    if (drawn !== null) {
      HTMLCanvasElement.prototype.getContext = original;
      return setTimeout(() => done({ ms: performance.now() - began, started: drawn - began }));
    }
    setTimeout(tick);
  };
  tick();`;

// The text panel on slide 1's title, then KEYS keys typed one per task, each timed to the end of
// the slide's redraw; then, for two seconds, the longest gap between tasks, which holds the
// autosave that follows the typing.
const TYPE = `
  const [keys, done] = arguments;
  const nextTask = () => new Promise((resolve) => { const c = new MessageChannel(); c.port1.onmessage = () => resolve(); c.port2.postMessage(0); });
  const until = async (check) => { const end = performance.now() + 10000; while (!check() && performance.now() < end) await nextTask(); };
  (async () => {
    await until(() => document.querySelectorAll(".vq-rail button").length > 0);
    [...document.querySelectorAll(".vq-rail button")].find((b) => b.textContent === "Text").click();
    await until(() => document.querySelector(".vq-panel .vq-pick") !== null);
    document.querySelector(".vq-panel .vq-pick").click();
    await until(() => document.querySelector(".vq-panel textarea") !== null);
    await document.fonts.ready;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const area = document.querySelector(".vq-panel textarea");
    const target = document.querySelector(".vq-slide-frame canvas");
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
    const original = HTMLCanvasElement.prototype.getContext;
    let draws = 0;
    HTMLCanvasElement.prototype.getContext = function (...args) {
      if (this === target) draws += 1;
      return original.apply(this, args);
    };
    const ms = [];
    area.focus();
    for (let i = 0; i < keys; i++) {
      const before = draws;
      const key = "abcdefghij"[i % 10];
      const began = performance.now();
      area.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
      setValue.call(area, area.value + key);
      area.dispatchEvent(new InputEvent("input", { bubbles: true, data: key, inputType: "insertText" }));
      area.dispatchEvent(new KeyboardEvent("keyup", { key, bubbles: true }));
      while (draws === before && performance.now() - began < 1000) await nextTask();
      original.call(target, "2d").getImageData(0, 0, 1, 1);
      ms.push(performance.now() - began);
      await nextTask();
    }
    HTMLCanvasElement.prototype.getContext = original;
    // The stall is seen by a message that the page posts to itself: a MessageChannel's goes
    // through another process in WebKitGTK, which on a busy machine holds it back while the
    // page's thread is free.
    const token = "stall-" + Math.random().toString(36).slice(2);
    let arrived = () => {};
    addEventListener("message", (event) => {
      if (event.source === window && event.data === token) arrived();
    });
    const turn = () => new Promise((resolve) => { arrived = resolve; postMessage(token, "*"); });
    let last = performance.now();
    let stall = 0;
    const end = last + 2000;
    while (performance.now() < end) {
      await turn();
      const now = performance.now();
      stall = Math.max(stall, now - last);
      last = now;
    }
    return { ms, stall };
  })().then(done, (error) => done({ error: String(error) }));`;

// Goes home from the editor and waits until the card of the project `name` shows its preview
// again (drawn from the records just edited), and one second more: the page's longest task
// meanwhile, when the card's preview came, and when the home view's first frame began (the
// click's task, the switch of view, runs until then).
const GO_HOME = `${TASK_PROBE}
  const [name, done] = arguments;
  const card = () => [...document.querySelectorAll('.project-card')].find((c) => c.textContent.includes(name));
  measureTasks(async () => {
    const began = performance.now();
    let switched = null;
    requestAnimationFrame(() => (switched = performance.now() - began));
    document.querySelector('.app-brand').click();
    const end = began + 60000;
    while (!card()?.querySelector('.project-thumb [data-painted]') && performance.now() < end) await new Promise((r) => setTimeout(r, 10));
    const drawn = performance.now() - began;
    await new Promise((r) => setTimeout(r, 1000));
    return { drawn, switched };
  }).then(done, (error) => done({ error: String(error) }));`;

// The whole window drawn again, the median of 15 times: a veil over the view changes its shade,
// so that the engine paints every pixel of the window once more (the floor under any switch of
// view). Each time is the page's longest task in the 80 ms after the change: the engine may paint
// in a task of its own after the frame.
const REPAINT = `${TASK_PROBE}
  const done = arguments[arguments.length - 1];
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  (async () => {
    const veil = document.createElement('div');
    veil.style.cssText = 'position: fixed; inset: 0; pointer-events: none';
    document.body.append(veil);
    const times = [];
    for (let i = 0; i < 15; i++) {
      await frame();
      await new Promise((resolve) => setTimeout(resolve, 50));
      const { longestTaskMs } = await measureTasks(async () => {
        veil.style.background = i % 2 ? 'rgba(128, 128, 128, 0.02)' : 'rgba(128, 128, 128, 0.04)';
        await new Promise((resolve) => setTimeout(resolve, 80));
      });
      times.push(longestTaskMs);
    }
    veil.remove();
    times.sort((a, b) => a - b);
    return times[7];
  })().then(done, (error) => done({ error: String(error) }));`;

async function openProject(app: AppSession, index: number): Promise<{ ms: number; started: number }> {
  await app.execute("document.querySelector('.app-brand').click(); return null");
  await waitFor(app, "return document.querySelectorAll('.project-open').length > 0");
  const opened = await app.executeAsync<{ ms: number; started: number }>(OPEN, index);
  await waitFor(app, "return document.querySelector('.vq-app') !== null");
  return opened;
}

// Milliseconds to the first painted frame of the home view (its card pictures may come after
// it); Infinity when the window did not settle within 60 seconds.
async function firstPaint(dataHome: string): Promise<number> {
  try {
    const { stdout } = await promisify(execFile)(FIRST_FRAME, ["--first-paint", "60000", join(REPOSITORY, "build/quillary")], {
      env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: join(dataHome, ".cache") },
    });
    return Number(stdout.trim());
  } catch {
    return Infinity;
  }
}

it("a listing of 40 screenshots kept in the record files", async () => {
  // A screenshot project as the app makes it, and 40 uploads as the editor stores them.
  const maker = await startApp();
  await maker.execute(
    `[...document.querySelectorAll(".home-cards button")].find((b) => b.textContent.includes("Create screenshots")).click(); return null`,
  );
  await waitFor(maker, "return document.querySelector('.dialog-actions button[type=submit]') !== null");
  await maker.execute("document.querySelector('.dialog-actions button[type=submit]').click(); return null");
  await waitFor(maker, "return document.querySelector('.vq-app') !== null");
  const entry = JSON.parse((await maker.execute<string>("return __quillaryRecords.read(arguments[0])", LIBRARY_KEY))!)[0];
  await waitFor(maker, `return __quillaryRecords.read(${JSON.stringify(shotsKey(entry.id))}) !== null`);
  const template = JSON.parse((await maker.execute<string>("return __quillaryRecords.read(arguments[0])", shotsKey(entry.id)))!);
  const urls: string[] = [];
  for (let batch = 0; batch < 8; batch++) urls.push(...(await maker.executeAsync<string[]>(SCREENSHOTS, 5, batch)));
  await maker.close();
  const project = (count: number) =>
    JSON.stringify({ ...template, uploads: Object.fromEntries(urls.slice(0, count).map((url, i) => [`shot${i}`, url])) });
  const big = project(40);
  const one = project(1);
  const listing = (id: string, name: string, updated: number) => ({ ...entry, id, name, updated });

  const emptyPage = await serveEmptyPage();
  const app = await startApp({
    visitableOrigin: emptyPage.origin,
    dataHome: dataFolder({
      [LIBRARY_KEY]: JSON.stringify([listing("forty", "Forty", 2), listing("one", "One", 1)]),
      [shotsKey("forty")]: big,
      [shotsKey("one")]: one,
    }),
  });
  // A project opens from a home view whose cards show their stored pictures, so its record is
  // read when it opens: the cards have drawn theirs (from the records, once) and the page's
  // cache of texts read is emptied.
  await waitFor(app, `return ["forty", "one"].every((id) => __quillaryRecords.version("vesk-card-picture-v1:" + id) !== null)`);
  await app.execute("__quillaryRecords.flush(); return null");
  const { ms: open, started: openStarted } = await openProject(app, 0);
  const forty = await app.executeAsync<{ ms: number[]; stall: number }>(TYPE, KEYS);
  const pictureVersion = `__quillaryRecords.version("vesk-card-picture-v1:forty")`;
  const drawnBefore = await app.execute<string>(`return ${pictureVersion}`);
  const home = await app.executeAsync<{ result: { drawn: number; switched: number }; longestTaskMs: number }>(GO_HOME, "Forty");
  // Its card's new picture stored, then the same opening after a restart, from a home view whose
  // cards all show their stored pictures (the page has drawn no slide before it opens the
  // project), as a project is mostly opened.
  await waitFor(app, `return ${pictureVersion} !== ${JSON.stringify(drawnBefore)}`);
  const homeRepaint = await app.executeAsync<number>(REPAINT);
  const product = await openEmptyPage(app, emptyPage.origin);
  const emptyRepaint = await app.executeAsync<number>(REPAINT);
  await returnToProduct(app, product);
  await emptyPage.close();
  // The reference parse of the record as its file holds it (a save still under way would hand back
  // its text in parts), last in this window: the garbage of its 34 M characters would otherwise be
  // collected while the page goes home.
  const parse = await app.execute<number>(
    "__quillaryRecords.flush(); const text = __quillaryRecords.read(arguments[0]); const began = performance.now(); JSON.parse(text); return performance.now() - began;",
    shotsKey("forty"),
  );
  await app.execute("__quillaryRecords.flush(); return null");
  await app.closeWindow();
  const restarted = await startApp({ dataHome: app.dataHome });
  await waitFor(
    restarted,
    "const thumbs = [...document.querySelectorAll('.project-thumb')]; return thumbs.length === 2 && thumbs.every((thumb) => thumb.querySelector('img[data-painted]'))",
  );
  await restarted.execute("__quillaryRecords.flush(); return null");
  const index = await restarted.execute<number>(
    "return [...document.querySelectorAll('.project-open')].findIndex((open) => open.textContent.includes('Forty'))",
  );
  const { ms: reopen } = await openProject(restarted, index);
  await openProject(restarted, 1 - index);
  const single = await restarted.executeAsync<{ ms: number[]; stall: number }>(TYPE, KEYS);
  await restarted.close();

  const p95 = (values: number[]) => percentile(values, 0.95);
  const typingRatio = p95(forty.ms) / p95(single.ms);
  const bare = percentile(forty.ms, 0.5);
  const openRatio = open / (parse + bare);
  console.log(
    [
      `record of the 40-screenshot project: ${(big.length / 1e6).toFixed(1)} M characters`,
      `typing p50/p95: 40 screenshots ${percentile(forty.ms, 0.5).toFixed(1)}/${p95(forty.ms).toFixed(1)} ms, one upload ${percentile(single.ms, 0.5).toFixed(1)}/${p95(single.ms).toFixed(1)} ms`,
      `longest stall around the autosave: 40 screenshots ${forty.stall.toFixed(1)} ms, one upload ${single.stall.toFixed(1)} ms`,
      `going home from it: its card drawn again after ${home.result.drawn.toFixed(0)} ms, longest task ${home.longestTaskMs.toFixed(0)} ms`,
      `  its first frame began ${home.result.switched.toFixed(0)} ms after the click`,
      `  the whole window drawn again (median): home view ${homeRepaint.toFixed(0)} ms, empty page ${emptyRepaint.toFixed(0)} ms`,
      `open to the first drawn slide ${open.toFixed(0)} ms (its drawing began at ${openStarted.toFixed(0)} ms); JSON.parse ${parse.toFixed(0)} ms + one slide redraw ${bare.toFixed(1)} ms`,
      `open after a restart, the cards from their stored pictures: ${reopen.toFixed(0)} ms`,
    ].join("\n"),
  );
  reportBench(
    "typing in a title, 40-screenshot project vs one upload",
    `p95 ${p95(forty.ms).toFixed(1)} ms vs ${p95(single.ms).toFixed(1)} ms, ratio ${typingRatio.toFixed(2)}`,
    "ratio at most 1.2",
    typingRatio <= 1.2,
  );
  reportBench("longest stall during an autosave, 40 screenshots", `${forty.stall.toFixed(1)} ms`, "under 50 ms", forty.stall < 50);
  reportBench(
    "opening the 40-screenshot project vs JSON.parse + one slide render",
    `${open.toFixed(0)} ms vs ${(parse + bare).toFixed(0)} ms, ratio ${openRatio.toFixed(2)}`,
    "ratio at most 2",
    openRatio <= 2,
  );
  reportBench(
    "opening the 40-screenshot project after a restart (cards from stored pictures) vs JSON.parse + one slide render",
    `${reopen.toFixed(0)} ms vs ${(parse + bare).toFixed(0)} ms, ratio ${(reopen / (parse + bare)).toFixed(2)}`,
    "ratio at most 2",
    reopen / (parse + bare) <= 2,
  );
  reportBench(
    "going home from the 40-screenshot project, longest task",
    `${home.longestTaskMs.toFixed(0)} ms`,
    "≤ 50 ms",
    home.longestTaskMs <= 50,
  );
  reportBench(
    "going home: the click to the home view's first frame; the whole window drawn again, home view against the empty page",
    `${home.result.switched.toFixed(0)} ms; ${homeRepaint.toFixed(0)} ms against ${emptyRepaint.toFixed(0)} ms`,
    "-",
    null,
  );

  // Start-up: ten projects of 40 screenshots against an empty library, alternating, to the first
  // paint of the home view: in a fresh data folder no card picture is stored yet, and the cards
  // draw theirs from the records after it.
  const ten: Record<string, string> = {
    [LIBRARY_KEY]: JSON.stringify(Array.from({ length: 10 }, (_, i) => listing(`p${i}`, `Listing ${i}`, 10 - i))),
  };
  for (let i = 0; i < 10; i++) ten[shotsKey(`p${i}`)] = big;
  const full: number[] = [];
  const empty: number[] = [];
  for (let run = 0; run < STARTS; run++) {
    full.push(await firstPaint(dataFolder(ten)));
    empty.push(await firstPaint(dataFolder({})));
  }
  // The same start in the window, no card picture stored: the page's longest task from when the
  // driver finds it mounted until the cards in view are drawn (and a second more).
  const loads: HomeLoad[] = [];
  for (let run = 0; run < 2; run++) {
    const started = await startApp({ dataHome: dataFolder(ten) });
    try {
      loads.push(
        await started.executeAsync<HomeLoad>(
          `const done = arguments[arguments.length - 1]; ${homeProbe(false)}.then(done, (error) => done({ error: String(error) }));`,
        ),
      );
    } finally {
      await started.close();
    }
  }
  const startLongest = Math.max(...loads.map((load) => load.longest));
  console.log(
    `start-up with ten listings in the window, no card pictures: longest task ${loads.map((l) => l.longest.toFixed(0)).join(" ")} ms, cards in view drawn ${loads.map((l) => (l.drawn - l.painted).toFixed(0)).join(" ")} ms after the first paint (the probe began ${loads.map((l) => (l.started - l.painted).toFixed(0)).join(" ")} ms after it)`,
  );
  reportBench(
    "start-up with 10 projects of 40 screenshots, no card pictures: longest task",
    `${startLongest.toFixed(0)} ms`,
    "≤ 50 ms",
    startLongest <= 50,
  );
  const startRatio = percentile(full, 0.5) / percentile(empty, 0.5);
  console.log(
    `start-up to the first painted home view, median of ${STARTS}: ten listings ${percentile(full, 0.5)} ms, empty ${percentile(empty, 0.5)} ms`,
  );
  reportBench(
    "start-up with 10 projects of 40 screenshots vs an empty library, first paint",
    `${percentile(full, 0.5).toFixed(0)} ms vs ${percentile(empty, 0.5).toFixed(0)} ms, ratio ${startRatio.toFixed(2)}`,
    "ratio at most 1.5",
    startRatio <= 1.5,
  );
});
