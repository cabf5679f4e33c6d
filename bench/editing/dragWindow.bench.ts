import { it } from "vitest";
import { installProbe, readProbe, type FrameTimes } from "../support/frameProbe";
import { PROJECT_KEY, bareRender, injectBareRender, loadAverage, openEditor, startProduct } from "../support/productWindow";
import { percentile, reportBench } from "../report";

// Dragging the tilted phone of slide 1 in the product's own window (1400 × 900, the store
// preview shown) on a ten-slide project, with the platform's pointer events: from each move to
// the end of its commit (the page's work) and to the painted frame, beside a bare renderSlide
// of that slide at the strip's drawing size in the same page.

const MOVES = 150;
const BATCH = 30;
const PAUSE_MS = 40;

it("dragging a tilted device in the product window against the bare render", async () => {
  const app = await startProduct();
  try {
    await openEditor(app);
    await new Promise((done) => setTimeout(done, 1500));
    const start = await app.execute<{ x: number; y: number }>(
      `const project = JSON.parse(__quillaryRecords.read(arguments[0]));
       const doc = project.profiles['ios-phone'];
       const device = doc.slides[0].layers.find((layer) => layer.type === 'device');
       const r = document.querySelector('.vq-slide-frame canvas').getBoundingClientRect();
       return { x: Math.round(r.left + (device.x * r.width) / doc.ref.w), y: Math.round(r.top + (device.y * r.height) / doc.ref.h) };`,
      PROJECT_KEY,
    );
    await app.execute(installProbe("pointermove", "pointermove"));
    const pointer = (actions: unknown[]) => [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }];
    await app.actions(
      pointer([
        { type: "pointerMove", origin: "viewport", x: start.x, y: start.y },
        { type: "pointerDown", button: 0 },
      ]),
    );
    await app.execute(readProbe);
    for (let sent = 0; sent < MOVES; sent += BATCH) {
      const moves: unknown[] = [];
      for (let i = sent; i < sent + BATCH; i++) {
        const t = (i + 1) / MOVES;
        moves.push(
          { type: "pointerMove", origin: "viewport", x: Math.round(start.x + 40 * Math.sin(t * 6)), y: Math.round(start.y + 60 * t) },
          { type: "pause", duration: PAUSE_MS },
        );
      }
      await app.actions(pointer(moves));
    }
    await app.actions(pointer([{ type: "pointerUp", button: 0 }]));
    await new Promise((done) => setTimeout(done, 500));
    const times = await app.execute<FrameTimes>(readProbe);
    await injectBareRender(app);
    const bare = await bareRender(app, 0, 120);
    const p = (values: number[], q: number) => percentile(values, q);
    const ratio = p(times.work, 0.5) / p(bare, 0.5);
    console.log(
      [
        `Dragging the tilted phone of slide 1, ${times.work.length} moves (load ${loadAverage()}), milliseconds p50 / p95:`,
        `  move to end of commit ${p(times.work, 0.5).toFixed(1)} / ${p(times.work, 0.95).toFixed(1)}`,
        `  move to painted frame ${p(times.painted, 0.5).toFixed(1)} / ${p(times.painted, 0.95).toFixed(1)}`,
        `  bare renderSlide      ${p(bare, 0.5).toFixed(1)} / ${p(bare, 0.95).toFixed(1)}`,
        `  page work per move / bare at the median: ${ratio.toFixed(2)}`,
      ].join("\n"),
    );
    reportBench(
      "drag of a tilted device in the product window, page work per move",
      `p95 ${p(times.work, 0.95).toFixed(1)} ms (load ${loadAverage()})`,
      "p95 under 16 ms",
      p(times.work, 0.95) < 16,
    );
    reportBench(
      "drag on the strip in the product window against the bare render",
      `median ${p(times.work, 0.5).toFixed(1)} ms = ${ratio.toFixed(2)} × bare ${p(bare, 0.5).toFixed(1)} ms`,
      "at most 1.3 × bare",
      ratio <= 1.3,
    );
  } finally {
    await app.close();
  }
});
