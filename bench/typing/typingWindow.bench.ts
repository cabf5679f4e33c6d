import { it } from "vitest";
import { installProbe, readProbe, type FrameTimes } from "../support/frameProbe";
import { bareRender, focusTitle, injectBareRender, loadAverage, openEditor, startProduct } from "../support/productWindow";
import type { AppSession } from "../../tests/window/harness";
import { percentile, reportBench } from "../report";

// Typing a title in the product's own window (1400 × 900, the store preview shown) on a ten-slide
// project, with the platform's key events: from each key to the end of its commit (the page's
// work) and to the painted frame, beside a bare renderSlide of the slide at the strip's drawing
// size in the same page. Last, the page is emptied down to one text area and typed into the same
// way: its key to painted frame is the engine's own floor in this window, which no work of the
// editor can go below.

const KEYS = 120;
// Each key is sent on its own and given time to settle, as a typist's next key would: a key
// queued behind the previous one would time the queue.
const SETTLE_MS = 120;

async function typeKeys(app: AppSession, count: number): Promise<FrameTimes> {
  await app.execute(installProbe("keydown", "input"));
  for (let i = 0; i < count; i++) {
    await app.actions(key("abcdefghij"[i % 10]!));
    await new Promise((done) => setTimeout(done, SETTLE_MS));
  }
  await new Promise((done) => setTimeout(done, 500));
  return app.execute<FrameTimes>(readProbe);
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

it("typing a title in the product window against the bare render", async () => {
  const app = await startProduct();
  try {
    await openEditor(app);
    await focusTitle(app);
    await new Promise((done) => setTimeout(done, 1500));
    const times = await typeKeys(app, KEYS);
    await injectBareRender(app);
    const bare = await bareRender(app, 0, 120);
    await app.execute("const area = document.createElement('textarea'); document.body.replaceChildren(area); area.focus(); return null");
    await new Promise((done) => setTimeout(done, 1000));
    const floor = await typeKeys(app, KEYS);
    const p = (values: number[], q: number) => percentile(values, q);
    const within = times.work.filter((ms) => ms <= 16).length / times.work.length;
    const ratio = p(times.painted, 0.95) / p(bare, 0.5);
    console.log(
      [
        `Typing ${times.work.length} keys into slide 1's title (load ${loadAverage()}), milliseconds p50 / p95:`,
        `  key to end of commit ${p(times.work, 0.5).toFixed(1)} / ${p(times.work, 0.95).toFixed(1)}`,
        `  key to painted frame ${p(times.painted, 0.5).toFixed(1)} / ${p(times.painted, 0.95).toFixed(1)}`,
        `  bare renderSlide     ${p(bare, 0.5).toFixed(1)} / ${p(bare, 0.95).toFixed(1)}`,
        `  key to painted frame in an empty page with one text area ${p(floor.painted, 0.5).toFixed(1)} / ${p(floor.painted, 0.95).toFixed(1)}`,
        `  keys within 16 ms of page work: ${(within * 100).toFixed(0)} %; painted p95 / bare p50: ${ratio.toFixed(2)}`,
      ].join("\n"),
    );
    reportBench(
      "typing in the product window, key to painted frame",
      `p95 ${p(times.painted, 0.95).toFixed(1)} ms = ${ratio.toFixed(2)} × bare ${p(bare, 0.5).toFixed(1)} ms (load ${loadAverage()})`,
      "p95 at most 2 × bare",
      ratio <= 2,
    );
    reportBench(
      "typing in the product window, the engine's floor",
      `key to painted frame in an empty page with one text area: p50 ${p(floor.painted, 0.5).toFixed(1)} ms, p95 ${p(floor.painted, 0.95).toFixed(1)} ms = ${(p(floor.painted, 0.95) / p(bare, 0.5)).toFixed(2)} × bare`,
      "-",
      null,
    );
    reportBench(
      "typing in the product window, page work per key",
      `${(within * 100).toFixed(0)} % of keys within 16 ms; p95 ${p(times.work, 0.95).toFixed(1)} ms`,
      "at least 90 %",
      within >= 0.9,
    );
  } finally {
    await app.close();
  }
});
