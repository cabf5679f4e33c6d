import { it } from "vitest";
import { launchChromium } from "../../tests/support/chromium";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession } from "../../tests/support/webdriver";

// A device dragged on slide 1 of a ten-slide strip in the editing harness, at the editor's card
// width, in Chromium and in WebKitGTK (its reference browser): the time from each pointer move
// to the end of that slide's redraw, beside the bare renderSlide of the same slide at the same
// size in the same run. Untouched slides must not redraw at all.

const CARD_WIDTH = 280;
const MOVES = 200;
const FRAMES = 200;

import type { DragTiming } from "../../ui/gallery/editors/api";
import { percentile, reportBench } from "../report";

interface Engine {
  name: string;
  run(script: string): Promise<unknown>;
  close(): Promise<void>;
}

// The bench body runs in the page: mount ten slides, drag, then time the bare render.
const inPage = `
  const gallery = window.gallery;
  await gallery.mount(null, { slides: 10, cssWidth: ${CARD_WIDTH} });
  await new Promise((resolve) => setTimeout(resolve, 300));
  const drag = await gallery.benchDrag(${MOVES});
  const bare = gallery.benchRender(${FRAMES});
  const moved = gallery.benchRender(${FRAMES}, true);
  return { drag, bare, moved };
`;

async function chromiumEngine(origin: string): Promise<Engine> {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${origin}/editors.html`);
  await page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  return {
    name: "Chromium",
    run: (script) => page.evaluate(`(async () => { ${script} })()`),
    close: () => browser.close(),
  };
}

async function webkitEngine(origin: string): Promise<Engine> {
  const page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
  await page.navigate(`${origin}/editors.html`);
  for (let i = 0; i < 200 && !(await page.execute<boolean>("return document.documentElement.dataset.galleryReady === 'true'")); i++)
    await new Promise((done) => setTimeout(done, 100));
  return {
    name: "WebKitGTK",
    run: (script) =>
      page.executeAsync(
        `const done = arguments[arguments.length - 1]; (async () => { ${script} })().then(done, (e) => done({ error: String(e) }));`,
      ),
    close: () => page.close(),
  };
}

it("dragging a device on a ten-slide strip against the bare render", async () => {
  const server = await serveFolder("dist-gallery");
  try {
    const lines = [
      `Milliseconds from a pointer move to the end of the redraw (${MOVES} moves), and per bare renderSlide`,
      `of the same slide at the card's drawing size (${CARD_WIDTH} CSS px wide), median / 95th percentile.`,
      "engine       drag p50/p95        bare p50/p95      drag/bare at p50   other slides redrawn   moves without redraw",
    ];
    for (const make of [chromiumEngine, webkitEngine]) {
      const engine = await make(server.origin);
      try {
        const result = (await engine.run(inPage)) as { drag: DragTiming; bare: number[]; moved: number[] } | { error: string };
        if ("error" in result) throw new Error(`${engine.name}: ${result.error}`);
        const { drag, bare, moved } = result;
        const pair = (t: number[]) => `${percentile(t, 0.5).toFixed(2).padStart(7)}/${percentile(t, 0.95).toFixed(2).padEnd(8)}`;
        const ratio = percentile(drag.ms, 0.5) / percentile(bare, 0.5);
        lines.push(
          `${engine.name.padEnd(12)} ${pair(drag.ms)}   ${pair(bare)}   ${ratio.toFixed(2).padStart(6)}×            ${String(drag.otherRedraws).padStart(6)}                 ${drag.missed}`,
        );
        lines.push(`             bare with the device moved every frame: ${pair(moved)}`);
        lines.push(`             of the drag: event handling ${pair(drag.handled)}, move to start of redraw ${pair(drag.untilDraw)}`);
        if (engine.name === "WebKitGTK") {
          const p95 = percentile(drag.ms, 0.95);
          reportBench("editing", `device drag p95 ${p95.toFixed(2)} ms`, "< 16 ms", p95 < 16);
          reportBench("editing", `strip drag / bare render at p50 ${ratio.toFixed(2)}`, "≤ 1.3", ratio <= 1.3);
        }
        if (engine.name === "WebKitGTK")
          lines.push(
            `             goal: p95 under 16 ms (${percentile(drag.ms, 0.95).toFixed(2)} ms); drag at most 1.3 × bare at the median (${ratio.toFixed(2)} ×)`,
          );
      } finally {
        await engine.close();
      }
    }
    console.log(lines.join("\n"));
  } finally {
    await server.close();
  }
});
