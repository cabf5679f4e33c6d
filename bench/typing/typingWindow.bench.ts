import { it } from "vitest";
import { openEmptyPage, returnToProduct, serveEmptyPage } from "../support/emptyPage";
import { installProbe, readProbe, type FrameTimes } from "../support/frameProbe";
import { watchScreen, type ScreenChanges, type ScreenRect } from "../support/screenChanges";
import { bareRender, focusTitle, injectBareRender, loadAverage, openEditor, startProduct, tenSlideProject } from "../support/productWindow";
import type { AppSession } from "../../tests/window/harness";
import { percentile, reportBench } from "../report";

// Typing a title in the product's own window (1400 × 900, the store preview shown) on a ten-slide
// project, with the platform's key events, against the same keys typed into an empty page that
// holds one text area, shown in the same window: the engine's own floor, which no work of the
// editor can go below. The two take turns in ROUNDS rounds of KEYS keys each, so that a change of
// the machine's load falls on both. For each key: the time to the screen (the first change of the
// screen over the field, after the engine's compositing and the window's drawing), the page's
// work (to the end of its commit), the time to the end of the page's frame, and that frame's own
// cost (style, layout and paint of the change); beside them a bare renderSlide of the slide at
// the strip's drawing size in the same page. A third side types the same keys into a plain text
// area, styled as the empty page's, laid over the title in the editor's page outside the
// interface's root: what the editor's page costs the engine for any key, apart from the title's
// own handling.

const ROUNDS = 3;
const KEYS = 40;
// Each key is sent on its own and given time to settle, as a typist's next key would: a key
// queued behind the previous one would time the queue.
const SETTLE_MS = 120;
const PAINTED_RATIO = 1.3;
const FRAME_MARGIN_MS = 5;

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

// The field's place on the screen (the window sits at the screen's origin when it has no frame
// of its own) and the wall-clock time at which each key reached the page. Its listener, as the
// probe's, is added once a page: a second would count each key twice.
const installKeyClock = (field: string) => `
  if (!window.keysAt) addEventListener('keydown', () => window.keysAt.push(performance.timeOrigin + performance.now()), true);
  window.keysAt = [];
  const box = document.querySelector(${JSON.stringify(field)}).getBoundingClientRect();
  return [box.left + window.screenX, box.top + window.screenY, box.width, box.height];`;

interface Typed extends FrameTimes {
  screen: number[];
}

async function typeKeys(app: AppSession, screen: ScreenChanges, field: string, count: number): Promise<Typed> {
  await app.execute(`if (window.frameProbe) return null; ${installProbe("keydown", "input")}`);
  const rect = await app.execute<ScreenRect>(installKeyClock(field));
  for (let i = 0; i < count; i++) {
    await app.actions(key("abcdefghij"[i % 10]!));
    await pause(SETTLE_MS);
  }
  await pause(500);
  const keysAt = await app.execute<number[]>("return window.keysAt");
  const shown = keysAt.map((at) => screen.firstOver(rect, at)).filter((ms) => ms !== undefined);
  return { ...(await app.execute<FrameTimes>(readProbe)), screen: shown };
}

const key = (value: string) => [
  {
    type: "key",
    id: "keyboard",
    actions: [
      { type: "keyDown", value },
      { type: "keyUp", value },
    ],
  },
];

// A text area with the engine's own look, as the empty page's, over the title's place.
const PLAIN = "quillary-plain-area";
const addPlainArea = `
  const title = document.querySelector('.vq-panel textarea').getBoundingClientRect();
  const area = document.createElement('textarea');
  area.id = '${PLAIN}';
  area.rows = 3;
  area.style.cssText = 'all: revert; position: fixed; z-index: 2147483647; left: ' + title.left + 'px; top: ' + title.top + 'px';
  document.body.append(area);
  area.focus();
  return null;`;

const typed = (): Typed => ({ screen: [], work: [], painted: [], frame: [] });

const gather = (into: Typed, times: Typed) => {
  into.screen.push(...times.screen);
  into.work.push(...times.work);
  into.painted.push(...times.painted);
  into.frame.push(...times.frame);
};

it("typing a title in the product window against an empty page's text area", async () => {
  const empty = await serveEmptyPage();
  const screen = await watchScreen();
  const app = await startProduct(tenSlideProject(), undefined, empty.origin);
  try {
    const product = await app.execute<string>("return location.href");
    const editor = typed();
    const plain = typed();
    const floor = typed();
    let bare: number[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      if (round > 0) await returnToProduct(app, product);
      await openEditor(app);
      await focusTitle(app);
      await pause(1500);
      gather(editor, await typeKeys(app, screen, ".vq-panel textarea", KEYS));
      if (round === 0) {
        await injectBareRender(app);
        bare = await bareRender(app, 0, 120);
      }
      await app.execute(addPlainArea);
      await pause(1000);
      gather(plain, await typeKeys(app, screen, `#${PLAIN}`, KEYS));
      await openEmptyPage(app, empty.origin);
      await app.execute("document.querySelector('textarea').focus(); return null");
      await pause(1000);
      gather(floor, await typeKeys(app, screen, "textarea", KEYS));
    }
    const load = loadAverage();
    const p = (values: number[], q: number) => percentile(values, q);
    const pair = (values: number[]) => `${p(values, 0.5).toFixed(1)} / ${p(values, 0.95).toFixed(1)}`;
    const within = editor.work.filter((ms) => ms <= 16).length / editor.work.length;
    const painted = p(editor.screen, 0.95) / p(floor.screen, 0.95);
    const plainPainted = p(plain.screen, 0.95) / p(floor.screen, 0.95);
    const pagePainted = p(editor.painted, 0.95) / p(floor.painted, 0.95);
    const frameExtra = p(editor.frame, 0.5) - p(floor.frame, 0.5);
    console.log(
      [
        `Typing ${editor.work.length} keys into slide 1's title, ${plain.work.length} into a plain text area over it and ${floor.work.length} into an empty`,
        `page's text area, in turns of ${KEYS} (load ${load}), milliseconds p50 / p95:  title          plain area     empty page`,
        `  key to the screen (${editor.screen.length}, ${plain.screen.length} and ${floor.screen.length} keys seen)         ${pair(editor.screen).padEnd(14)} ${pair(plain.screen).padEnd(14)} ${pair(floor.screen)}`,
        `  key to end of commit                                 ${pair(editor.work).padEnd(14)} ${pair(plain.work).padEnd(14)} ${pair(floor.work)}`,
        `  key to the end of the page's frame                   ${pair(editor.painted).padEnd(14)} ${pair(plain.painted).padEnd(14)} ${pair(floor.painted)}`,
        `  the frame's own cost                                 ${pair(editor.frame).padEnd(14)} ${pair(plain.frame).padEnd(14)} ${pair(floor.frame)}`,
        `  bare renderSlide of the slide                        ${pair(bare)}`,
        `  keys within 16 ms of page work: ${(within * 100).toFixed(0)} %; on screen p95: ${painted.toFixed(2)} × the empty page's`,
        `  (the end of the page's frame p95: ${pagePainted.toFixed(2)} × the empty page's)`,
      ].join("\n"),
    );
    reportBench(
      "typing in the product window, key to painted frame on screen",
      `p95 ${p(editor.screen, 0.95).toFixed(1)} ms = ${painted.toFixed(2)} × the empty page's ${p(floor.screen, 0.95).toFixed(1)} ms (p50 ${p(editor.screen, 0.5).toFixed(1)} against ${p(floor.screen, 0.5).toFixed(1)}; load ${load})`,
      `p95 at most ${PAINTED_RATIO} × the empty page's`,
      painted <= PAINTED_RATIO,
    );
    reportBench(
      "typing in the product window, a plain text area in the editor's page",
      `p95 ${p(plain.screen, 0.95).toFixed(1)} ms = ${plainPainted.toFixed(2)} × the empty page's (p50 ${p(plain.screen, 0.5).toFixed(1)} against ${p(floor.screen, 0.5).toFixed(1)})`,
      "-",
      null,
    );
    reportBench(
      "typing in the product window, frame of the changed field",
      `median ${p(editor.frame, 0.5).toFixed(1)} ms against the empty page's ${p(floor.frame, 0.5).toFixed(1)} ms (${frameExtra >= 0 ? "+" : ""}${frameExtra.toFixed(1)} ms; p95 ${p(editor.frame, 0.95).toFixed(1)} against ${p(floor.frame, 0.95).toFixed(1)})`,
      `median within ${FRAME_MARGIN_MS} ms of the empty page's`,
      frameExtra <= FRAME_MARGIN_MS,
    );
    reportBench(
      "typing in the product window, page work per key",
      `${(within * 100).toFixed(0)} % of keys within 16 ms; p95 ${p(editor.work, 0.95).toFixed(1)} ms`,
      "at least 90 %",
      within >= 0.9,
    );
  } finally {
    await app.close();
    await empty.close();
    screen.stop();
  }
});
