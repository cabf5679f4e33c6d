import { it } from "vitest";
import { launchChromium } from "../../tests/support/chromium";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession } from "../../tests/support/webdriver";
import type { TypingTiming } from "../../ui/gallery/editors/typingBench";
import { reportBench, percentile } from "../report";

// Typing into the text panel of the screenshot editor on a ten-slide set, in Chromium and in
// WebKitGTK: the time from each key to the end of the edited slide's redraw, beside the bare
// renderSlide of that slide at the card's drawing size in the same run.

const KEYS = 120;
const FRAMES = 120;

interface Engine {
  name: string;
  run(script: string): Promise<unknown>;
  close(): Promise<void>;
}

const inPage = `
  const gallery = window.gallery;
  await gallery.openTextPanel(gallery.generatedProject(10));
  await new Promise((resolve) => setTimeout(resolve, 700));
  return await gallery.benchTyping(${KEYS}, ${FRAMES});
`;

async function chromiumEngine(origin: string): Promise<Engine> {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${origin}/editors.html`);
  await page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  return { name: "Chromium", run: (script) => page.evaluate(`(async () => { ${script} })()`), close: () => browser.close() };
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

it("typing in the text panel on a ten-slide set against the bare render", async () => {
  const server = await serveFolder("dist-gallery");
  try {
    const lines = [
      `Milliseconds from a key press in the text panel to the end of the slide's redraw (${KEYS} keys), and per bare`,
      "renderSlide of the edited slide at the card's drawing size, median / 95th percentile.",
      "engine       typing p50/p95      bare p50/p95      typing/bare at p50   keys without redraw",
    ];
    for (const make of [chromiumEngine, webkitEngine]) {
      const engine = await make(server.origin);
      try {
        const result = (await engine.run(inPage)) as TypingTiming | { error: string };
        if ("error" in result) throw new Error(`${engine.name}: ${result.error}`);
        const pair = (t: number[]) => `${percentile(t, 0.5).toFixed(2).padStart(7)}/${percentile(t, 0.95).toFixed(2).padEnd(8)}`;
        const ratio = percentile(result.ms, 0.5) / percentile(result.bare, 0.5);
        lines.push(
          `${engine.name.padEnd(12)} ${pair(result.ms)}   ${pair(result.bare)}   ${ratio.toFixed(2).padStart(6)}×              ${result.missed}`,
        );
        const p95 = percentile(result.ms, 0.95);
        const webkit = engine.name === "WebKitGTK";
        reportBench(
          `typing in the text panel (${engine.name})`,
          `p50 ${percentile(result.ms, 0.5).toFixed(2)} ms, p95 ${p95.toFixed(2)} ms; bare p50 ${percentile(result.bare, 0.5).toFixed(2)} ms, ratio ${ratio.toFixed(2)}`,
          webkit ? "p95 under 16 ms" : "-",
          webkit ? p95 < 16 && result.missed === 0 : null,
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
