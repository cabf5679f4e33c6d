import { readFileSync } from "node:fs";
import { it } from "vitest";
import { PROJECT_KEY, loadAverage, openEditor, residentMb, startProduct, webProcess } from "../support/productWindow";
import { reportBench } from "../report";
import { waitFor, type AppSession } from "../../tests/window/harness";

// The web process of the product's own window over a long stretch of edits on a ten-slide
// project, made as a user makes them: real key and pointer events type into a title and drag
// a layer, clicks pick a background preset and a theme, undo and redo, switch slides, delete a
// slide and add one. Its memory (proportional set size, resident beside it, and the page's
// JavaScript heap where the engine reports one) is sampled every 30 s; the figure is the growth
// from where it stands at EARLY to where it stands at LATE minutes of editing.

const EARLY_MINUTES = Number(process.env.MEMORY_EARLY_MINUTES ?? 5);
const LATE_MINUTES = Number(process.env.MEMORY_LATE_MINUTES ?? 20);
const SAMPLE_SECONDS = 30;
const STANDING_SECONDS = 90;
const GROWTH_GOAL_MB = 50;

interface Sample {
  seconds: number;
  pss: number;
  rss: number;
  heap: number | null;
}

/** Proportional set size of a process in MB: its own pages, and its share of those it shares. */
function proportionalMb(pid: number): number {
  const line = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m)!;
  return Number(line[1]) / 1024;
}

const pointer = (actions: unknown[]) => [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }];
const keys = (values: string[]) => [
  {
    type: "key",
    id: "keyboard",
    actions: values.flatMap((value) => [
      { type: "keyDown", value },
      { type: "keyUp", value },
    ]),
  },
];
const BACKSPACE = "\uE003";
const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

// A click whose handling keeps the page busy for long (a theme redraws every slide) can end in
// the driver's empty "unknown error" although the input was delivered; the round goes on, and the
// page's state is checked by what follows.
let droppedInputs = 0;
async function perform(app: AppSession, sources: unknown[]): Promise<void> {
  try {
    await app.actions(sources);
  } catch (error) {
    if (!/unknown error/.test(String(error))) throw error;
    droppedInputs++;
    await settle(app);
  }
}

/** A real click at the centre of the element that `find` (script text returning an element) returns. */
async function clickFound(app: AppSession, find: string): Promise<void> {
  const at = await app.execute<{ x: number; y: number } | null>(
    `const element = (() => { ${find} })();
     if (!element) return null;
     element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
     const r = element.getBoundingClientRect();
     return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };`,
  );
  if (!at) throw new Error(`nothing to click: ${find}`);
  await perform(
    app,
    pointer([
      { type: "pointerMove", origin: "viewport", x: at.x, y: at.y },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    ]),
  );
}

const railButton = (label: string) =>
  `return [...document.querySelectorAll('.vq-rail button')].find((b) => b.textContent === ${JSON.stringify(label)});`;
// Waits for the page's next frame. The driver now and then drops the answer of an asynchronous
// script while the page is busy ("Could not parse script result"), and after that it may drop the
// next ones too; so the frame leaves a mark that plain scripts look for.
async function settle(app: AppSession): Promise<void> {
  await waitFor(
    app,
    `window.__benchMark = (window.__benchMark ?? 0) + 1;
     const mark = window.__benchMark;
     requestAnimationFrame(() => setTimeout(() => { window.__benchFramed = mark; }, 0));
     return true;`,
  );
  await waitFor(app, "return window.__benchFramed === window.__benchMark");
}

// One round of edits on slide `slide` (0-based); `round` varies the picks from one round to the next.
async function editRound(app: AppSession, slide: number, round: number): Promise<void> {
  // Switch slides by clicking the slide, then pick its device and drag it there and back.
  const device = await app.execute<{ x: number; y: number } | null>(
    `const project = JSON.parse(__quillaryRecords.read(arguments[0]));
     const doc = project.profiles['ios-phone'];
     const layer = doc.slides[arguments[1]]?.layers.find((l) => l.type === 'device');
     const canvas = document.querySelectorAll('.vq-slide-frame canvas')[arguments[1]];
     if (!layer || !canvas) return null;
     canvas.scrollIntoView({ block: 'nearest', inline: 'nearest' });
     const r = canvas.getBoundingClientRect();
     return { x: Math.round(r.left + (layer.x * r.width) / doc.ref.w), y: Math.round(r.top + (layer.y * r.height) / doc.ref.h) };`,
    PROJECT_KEY,
    slide,
  );
  if (device) {
    await perform(
      app,
      pointer([
        { type: "pointerMove", origin: "viewport", ...device },
        { type: "pointerDown", button: 0 },
        { type: "pointerUp", button: 0 },
      ]),
    );
    await settle(app);
    const path: unknown[] = [
      { type: "pointerMove", origin: "viewport", ...device },
      { type: "pointerDown", button: 0 },
    ];
    for (let i = 1; i <= 20; i++) {
      const t = i <= 10 ? i / 10 : (20 - i) / 10;
      path.push(
        { type: "pointerMove", origin: "viewport", x: device.x + Math.round(24 * t), y: device.y + Math.round(16 * t) },
        { type: "pause", duration: 30 },
      );
    }
    path.push({ type: "pointerUp", button: 0 });
    await perform(app, pointer(path));
  }
  // Type into the slide's title, then take the letters out again.
  await clickFound(app, railButton("Text"));
  await waitFor(app, "return document.querySelector('.vq-panel .vq-pick') !== null");
  await clickFound(app, "return document.querySelector('.vq-panel .vq-pick');");
  await waitFor(app, "return document.querySelector('.vq-panel textarea') !== null");
  await clickFound(app, "return document.querySelector('.vq-panel textarea');");
  await app.execute(
    "const area = document.activeElement; if (area?.setSelectionRange) area.setSelectionRange(area.value.length, area.value.length); return null",
  );
  const word = "fresh".split("");
  await perform(app, keys(word));
  await perform(app, keys(word.map(() => BACKSPACE)));
  await app.execute("document.activeElement?.blur?.(); return null");
  // A background preset, then a theme.
  await clickFound(app, railButton("Background"));
  await waitFor(app, "return document.querySelector('.vq-panel .vq-chip-btn') !== null");
  await clickFound(app, `const all = document.querySelectorAll('.vq-panel .vq-chip-btn'); return all[${round} % all.length];`);
  await settle(app);
  await clickFound(app, railButton("Themes"));
  await waitFor(app, "return document.querySelector('.vq-panel .vq-theme:not(.blank)') !== null");
  await clickFound(
    app,
    `const all = document.querySelectorAll('.vq-panel .vq-theme:not(.blank)'); return all[${round} % Math.min(all.length, 6)];`,
  );
  await settle(app);
  // Undo three steps and redo them.
  for (const label of ["Undo", "Undo", "Undo", "Redo", "Redo", "Redo"]) {
    await clickFound(app, `return document.querySelector('.vq-top button[aria-label=${label}]');`);
    await settle(app);
  }
  // Delete the last slide and add one in its place.
  await clickFound(
    app,
    "const all = document.querySelectorAll('.vq-cell button[aria-label=\"Delete slide\"]'); return all[all.length - 1];",
  );
  await waitFor(app, "return document.querySelectorAll('.vq-cell').length === 9");
  await clickFound(app, "return document.querySelector('.vq-add-slide');");
  await waitFor(app, "return document.querySelectorAll('.vq-cell').length === 10");
  await settle(app);
}

it(
  "memory of the web process over a long stretch of edits",
  async () => {
    const app = await startProduct();
    try {
      await openEditor(app);
      await pause(3000);
      const pid = webProcess(app);
      const heap = () => app.execute<number | null>("return performance.memory ? performance.memory.usedJSHeapSize / 1048576 : null");
      const samples: Sample[] = [];
      const start = Date.now();
      const take = async () => {
        const sample = { seconds: (Date.now() - start) / 1000, pss: proportionalMb(pid), rss: residentMb(pid), heap: await heap() };
        samples.push(sample);
        const js = sample.heap === null ? "" : `, JS heap ${sample.heap.toFixed(0)} MB`;
        console.log(
          `${(sample.seconds / 60).toFixed(1).padStart(5)} min  PSS ${sample.pss.toFixed(0)} MB, RSS ${sample.rss.toFixed(0)} MB${js} (load ${loadAverage()})`,
        );
      };
      await take();
      let rounds = 0;
      while (Date.now() - start < LATE_MINUTES * 60000) {
        await editRound(app, rounds % 9, rounds);
        rounds++;
        if (Date.now() - start >= samples.length * SAMPLE_SECONDS * 1000) await take();
      }
      if (samples[samples.length - 1]!.seconds < LATE_MINUTES * 60) await take();
      // Where the memory stands at a mark: the mean of the samples over the 90 s that end there, as
      // one sample swings with the collector's sweeps.
      const standing = (minutes: number) => {
        const end = (samples.find((sample) => sample.seconds >= minutes * 60) ?? samples[samples.length - 1]!).seconds;
        const window = samples.filter((sample) => sample.seconds > end - STANDING_SECONDS && sample.seconds <= end);
        const mean = (pick: (sample: Sample) => number) => window.reduce((sum, sample) => sum + pick(sample), 0) / window.length;
        return { pss: mean((sample) => sample.pss), rss: mean((sample) => sample.rss), end };
      };
      const early = standing(EARLY_MINUTES);
      const late = standing(LATE_MINUTES);
      const growth = late.pss - early.pss;
      const peak = Math.max(...samples.map((sample) => sample.pss));
      const heapNote = samples[samples.length - 1]!.heap === null ? "the engine reports no JavaScript heap" : "";
      console.log(
        `${rounds} rounds of edits; PSS ${early.pss.toFixed(0)} MB at ${(early.end / 60).toFixed(1)} min, ${late.pss.toFixed(0)} MB at ${(late.end / 60).toFixed(1)} min` +
          ` (RSS ${early.rss.toFixed(0)} → ${late.rss.toFixed(0)} MB), means over the ${STANDING_SECONDS} s before each; peak PSS ${peak.toFixed(0)} MB; ${droppedInputs} inputs answered with the driver's empty error; ${heapNote}`,
      );
      reportBench(
        `memory of the web process after ${LATE_MINUTES} against ${EARLY_MINUTES} minutes of edits (PSS)`,
        `${growth >= 0 ? "+" : ""}${growth.toFixed(0)} MB (${early.pss.toFixed(0)} → ${late.pss.toFixed(0)} MB, peak ${peak.toFixed(0)} MB, ${rounds} rounds, load ${loadAverage()})`,
        `within ${GROWTH_GOAL_MB} MB`,
        Math.abs(growth) <= GROWTH_GOAL_MB,
      );
    } finally {
      await app.close();
    }
  },
  (LATE_MINUTES + 10) * 60000,
);
