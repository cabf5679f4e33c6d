import { it } from "vitest";
import { openEmptyPage, serveEmptyPage } from "../support/emptyPage";
import {
  engineSeconds,
  engineShare,
  focusTitle,
  loadAverage,
  realClick,
  residentMb,
  startProduct,
  tenSlideProject,
  webProcess,
} from "../support/productWindow";
import { percentile, reportBench } from "../report";
import { waitFor, type AppSession } from "../../tests/window/harness";

// The web processes of the product's own window (every thread: the page, the compositor and the
// software rasteriser) while nothing moves, over SECONDS from the moment each state is reached:
// a field focused or a dialog opened with a real click of the X server, whose caret then blinks
// for its first BLINK_SECONDS as GTK's entries do; a view or a dialog from SETTLE_MS after it
// showed, its own first drawing done (a dialog's blurred backdrop over the whole window takes the
// software compositor seconds of a core: that first drawing is reported on a row of its own). A
// focused field is compared with an empty page's one text area focused the same way in the same
// window and run, the engine's floor. The caret's blinking is reported on rows of its own the
// same way: it costs about a hundredth of a core, a few ticks of the process clock a second, and
// one stretch of it is too short to tell a field from another. A focused field is measured BLINKS
// times in each place, each time from a click that restarts the caret after it settled, and the
// medians are compared: the whole stretch, and its blinking from the end of the click's answer
// (its first CLICK_SECONDS, reported apart) to BLINK_SECONDS. One stretch holds some ten ticks of
// the process clock, and a single collection of the page's garbage or a timer of the engine in
// one of them doubles it. Last, the resident memory of a ten-slide project open against the home
// view.

const SECONDS = Number(process.env.IDLE_SECONDS ?? 30);
const BLINK_SECONDS = Math.min(10, SECONDS);
const CLICK_SECONDS = 1;
const BLINKS = Number(process.env.IDLE_BLINKS ?? 3);
const SETTLE_MS = 3000;
const CPU_GOAL = 0.02;
const FLOOR_RATIO = 2;

interface Stretch {
  /** Share of a core over the whole stretch. */
  whole: number;
  load: string;
}

interface FocusedStretch {
  /** Share of a core over each whole stretch, from its click. */
  whole: number[];
  load: string;
  /** Share of a core over each blinking, from the end of its click's answer to BLINK_SECONDS. */
  blinking: number[];
  /** Core-seconds of each click's answer, its first CLICK_SECONDS. */
  clicks: number[];
}

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));
const percent = (share: number) => `${(share * 100).toFixed(1)} %`;

async function measure(app: AppSession): Promise<Stretch> {
  const start = engineSeconds(app);
  await pause(SECONDS * 1000);
  return { whole: engineShare(start, engineSeconds(app, start), SECONDS), load: loadAverage() };
}

const until = (from: number, seconds: number) => pause(from + seconds * 1000 - Date.now());

/** Real clicks on `selector`, each the start of a whole stretch with its caret's blinking. */
async function measureFocused(app: AppSession, selector: string): Promise<FocusedStretch> {
  const whole: number[] = [];
  const blinking: number[] = [];
  const clicks: number[] = [];
  for (let time = 0; time < BLINKS; time++) {
    await realClick(app, selector);
    const clicked = Date.now();
    const start = engineSeconds(app);
    await until(clicked, CLICK_SECONDS);
    const answered = engineSeconds(app, start);
    await until(clicked, BLINK_SECONDS);
    const blinked = engineSeconds(app, answered);
    clicks.push(engineShare(start, answered, 1));
    blinking.push(engineShare(answered, blinked, BLINK_SECONDS - CLICK_SECONDS));
    await until(clicked, SECONDS);
    whole.push(engineShare(start, engineSeconds(app, blinked), SECONDS));
  }
  return { whole, blinking, clicks, load: loadAverage() };
}

const median = (values: number[]) => percentile(values, 0.5);
const spread = (values: number[], show: (value: number) => string) => `${show(Math.min(...values))} to ${show(Math.max(...values))}`;

const nav = (label: string) => `[...document.querySelectorAll('.app-header nav button')].find((b) => b.textContent === '${label}')`;

it("CPU from the moment each state is reached against an empty page's text area, and memory of an open ten-slide project", async () => {
  const empty = await serveEmptyPage();
  const app = await startProduct(tenSlideProject(), undefined, empty.origin);
  const still: [string, Stretch][] = [];
  const focused: [string, FocusedStretch][] = [];
  const firstDrawings: [string, number][] = [];
  // A dialog just shown: its first SETTLE_MS are its first drawing, then it is measured.
  const dialog = async (label: string) => {
    const start = engineSeconds(app);
    await pause(SETTLE_MS);
    firstDrawings.push([label, engineShare(start, engineSeconds(app, start), 1)]);
    still.push([label, await measure(app)]);
  };
  const view = async (label: string, ready: string) => {
    await waitFor(app, ready, 60000);
    await pause(SETTLE_MS);
    still.push([label, await measure(app)]);
  };
  try {
    await pause(SETTLE_MS);
    const home = residentMb(webProcess(app));
    await view("home view", "return document.querySelector('.project-open') !== null");
    focused.push(["home view, search focused", await measureFocused(app, "input[type=search]")]);
    await app.execute("document.activeElement.blur(); return null");
    await realClick(app, "button", "Create screenshots");
    await waitFor(app, "return document.querySelector('.dialog-backdrop') !== null");
    await dialog("home view, New project dialog open");
    await app.execute(
      "[...document.querySelectorAll('.dialog-backdrop button')].find((x) => /cancel/i.test(x.textContent)).click(); return null",
    );
    await waitFor(app, "return document.querySelector('.dialog-backdrop') === null");
    await realClick(app, ".project-open");
    await waitFor(app, "return document.querySelector('.vq-store') !== null && document.querySelectorAll('.vq-cell').length === 10", 60000);
    await pause(5000);
    const editor = residentMb(webProcess(app));
    still.push(["editor", await measure(app)]);
    await focusTitle(app);
    await pause(1000);
    focused.push(["editor, title focused", await measureFocused(app, ".vq-panel textarea")]);
    await app.execute("document.activeElement.blur(); return null");
    await realClick(app, ".vq-top button", "Export");
    await waitFor(app, "return document.querySelector('.vq-modal') !== null");
    await dialog("editor, Export dialog open");
    await app.execute("document.querySelector('.vq-modal .vq-card-head button').click(); return null");
    await waitFor(app, "return document.querySelector('.vq-modal') === null");
    for (const [label, name, root] of [
      ["icon editor", "Icon", ".icon-editor"],
      ["mockups editor", "Mockups", ".vq-app"],
      ["Apply view", "Apply", ".sync-page"],
    ] as const) {
      await realClick(app, ".app-header nav button", name);
      await view(label, `return ${nav(name)}?.classList.contains('selected') && document.querySelector('${root}') !== null`);
    }
    await openEmptyPage(app, empty.origin);
    await pause(SETTLE_MS);
    const floor = await measureFocused(app, "textarea");
    const wholeLine = (stretch: FocusedStretch) => `${percent(median(stretch.whole)).padStart(7)} (${spread(stretch.whole, percent)})`;
    const blinkLine = (stretch: FocusedStretch) =>
      `blinking ${percent(median(stretch.blinking)).padStart(7)} (${spread(stretch.blinking, percent)})   click ${median(stretch.clicks).toFixed(2)} s`;

    const lines = [
      `Share of a core of the web processes over ${SECONDS} s from the moment each state is reached; for a focused field,`,
      `the median and range of ${BLINKS} stretches from a click, of their blinkings (from ${CLICK_SECONDS} s to ${BLINK_SECONDS} s after the click) and the median core-seconds of the clicks' answers:`,
      `  empty page, text area focused (the floor)    ${wholeLine(floor)}   ${blinkLine(floor)}   (load ${floor.load})`,
    ];
    reportBench(
      "idle: empty page, text area focused (the engine's floor)",
      `median of ${BLINKS} ${percent(median(floor.whole))} (${spread(floor.whole, percent)}) of a core over ${SECONDS} s from a click; the caret's blinking ${percent(median(floor.blinking))} (median of ${BLINKS}, ${spread(floor.blinking, percent)}; load ${floor.load})`,
      "-",
      null,
    );
    for (const [label, stretch] of focused) {
      const ratio = median(stretch.whole) / median(floor.whole);
      const blinkRatio = median(stretch.blinking) / median(floor.blinking);
      lines.push(`  ${label.padEnd(44)} ${wholeLine(stretch)}   ${blinkLine(stretch)}   (load ${stretch.load})`);
      reportBench(
        `idle: ${label}`,
        `median of ${BLINKS} ${percent(median(stretch.whole))} (${spread(stretch.whole, percent)}) of a core over ${SECONDS} s from a click = ${ratio.toFixed(1)} × the empty page's (load ${stretch.load})`,
        `at most ${FLOOR_RATIO} × the empty page's`,
        ratio <= FLOOR_RATIO,
      );
      reportBench(
        `idle: caret blinking, ${label}`,
        `median of ${BLINKS} ${percent(median(stretch.blinking))} (${spread(stretch.blinking, percent)}) = ${blinkRatio.toFixed(1)} × the empty page's ${percent(median(floor.blinking))}`,
        `at most ${FLOOR_RATIO} × the empty page's`,
        blinkRatio <= FLOOR_RATIO,
      );
      reportBench(
        `idle: the click's answer, ${label}`,
        `median ${median(stretch.clicks).toFixed(2)} core-seconds (${spread(stretch.clicks, (s) => s.toFixed(2))}) over its first ${CLICK_SECONDS} s; the empty page's ${median(floor.clicks).toFixed(2)} (${spread(floor.clicks, (s) => s.toFixed(2))})`,
        "-",
        null,
      );
    }
    for (const [label, stretch] of still) {
      lines.push(`  ${label.padEnd(44)} ${percent(stretch.whole).padStart(7)}   (load ${stretch.load})`);
      reportBench(
        `idle: ${label}`,
        `${percent(stretch.whole)} of a core over ${SECONDS} s (load ${stretch.load})`,
        "under 2 %",
        stretch.whole < CPU_GOAL,
      );
    }
    for (const [label, coreSeconds] of firstDrawings) {
      lines.push(`  ${label}: its first ${SETTLE_MS / 1000} s took ${coreSeconds.toFixed(2)} core-seconds`);
      reportBench(
        `idle: ${label}, its first drawing`,
        `${coreSeconds.toFixed(2)} core-seconds over its first ${SETTLE_MS / 1000} s`,
        "-",
        null,
      );
    }
    lines.push(
      `resident memory: home view ${home.toFixed(0)} MB, ten-slide project open ${editor.toFixed(0)} MB (+${(editor - home).toFixed(0)} MB)`,
    );
    reportBench(
      "memory of an open ten-slide project",
      `+${(editor - home).toFixed(0)} MB over the home view (${home.toFixed(0)} → ${editor.toFixed(0)} MB)`,
      "at most 400 MB above the home view",
      editor - home <= 400,
    );
    console.log(lines.join("\n"));
  } finally {
    await app.close();
    await empty.close();
  }
});
