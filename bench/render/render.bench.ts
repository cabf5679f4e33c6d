import { it } from "vitest";
import { launchChromium } from "../../tests/support/chromium";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession } from "../../tests/support/webdriver";
import { reportBench, percentile } from "../report";

// Export of one 1320 × 2868 slide of three kinds: encodePngRgb against the engine's own
// canvas.toBlob("image/png") on the same canvas, alternating in one run; then renderSlide at the
// editor's preview size. In Chromium and in WebKitGTK (its reference browser), through the
// gallery's window.gallery. Goals: our encoder no slower than the engine's; the 95th percentile
// of a preview frame under 16 ms in WebKitGTK.

const KINDS = ["flat", "mesh-grain", "photo"] as const;
const RUNS = 5;
const FRAMES = 120;

interface Timing {
  ms: number[];
  bytes: number;
  colourType: number;
}

interface Engine {
  name: string;
  benchExport(kind: string, runs: number): Promise<{ ours: Timing; engine: Timing }>;
  benchRender(kind: string, frames: number): Promise<number[]>;
  close(): Promise<void>;
}

const fixed = (value: number, width = 8, digits = 1): string => value.toFixed(digits).padStart(width);
const MEGAPIXELS = (1320 * 2868) / 1e6;

async function chromiumEngine(origin: string): Promise<Engine> {
  const browser = await launchChromium();
  const page = await browser.newPage();
  await page.goto(`${origin}/?bare`);
  await page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  return {
    name: "Chromium",
    benchExport: (kind, runs) => page.evaluate(([k, r]) => window.gallery.benchExport(k as "flat", 1320, 2868, r), [kind, runs] as const),
    benchRender: (kind, frames) => page.evaluate(([k, f]) => window.gallery.benchRender(k as "flat", 400, 869, f), [kind, frames] as const),
    close: () => browser.close(),
  };
}

async function webkitEngine(origin: string): Promise<Engine> {
  const page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
  await page.navigate(`${origin}/?bare`);
  for (let i = 0; i < 200 && !(await page.execute<boolean>("return document.documentElement.dataset.galleryReady === 'true'")); i++)
    await new Promise((done) => setTimeout(done, 100));
  const run = <T>(script: string, ...args: unknown[]) =>
    page.executeAsync<T>(`const done = arguments[arguments.length - 1]; ${script}.then(done, (e) => done({ error: String(e) }));`, ...args);
  return {
    name: "WebKitGTK",
    benchExport: (kind, runs) => run("window.gallery.benchExport(arguments[0], 1320, 2868, arguments[1])", kind, runs),
    benchRender: (kind, frames) => run("window.gallery.benchRender(arguments[0], 400, 869, arguments[1])", kind, frames),
    close: () => page.close(),
  };
}

it("render: PNG export and preview frames", async () => {
  const server = await serveFolder("dist-gallery");
  const lines: string[] = [];
  const print = (line: string) => {
    lines.push(line);
    process.stdout.write(line + "\n");
  };
  try {
    for (const open of [chromiumEngine, webkitEngine]) {
      let engine: Engine;
      try {
        engine = await open(server.origin);
      } catch (error) {
        print(`${open === chromiumEngine ? "Chromium" : "WebKitGTK"}: not available (${(error as Error).message.split("\n")[0]})`);
        continue;
      }
      try {
        print(`${engine.name}: export 1320 × 2868, median of ${RUNS} (ours encodePngRgb, engine toBlob PNG)`);
        print("  kind          ours ms  engine ms   ratio  ours MB/MP  engine MB/MP  colour types");
        for (const kind of KINDS) {
          const { ours, engine: theirs } = await engine.benchExport(kind, RUNS);
          const a = percentile(ours.ms, 0.5);
          const b = percentile(theirs.ms, 0.5);
          print(
            `  ${kind.padEnd(12)}${fixed(a, 9)}${fixed(b, 11)}${fixed(a / b, 8, 2)}${fixed(ours.bytes / 1e6 / MEGAPIXELS, 12, 2)}${fixed(theirs.bytes / 1e6 / MEGAPIXELS, 14, 2)}    ${ours.colourType} / ${theirs.colourType}`,
          );
          reportBench(
            `PNG export, ${kind} (${engine.name})`,
            `${a.toFixed(0)} ms, engine ${b.toFixed(0)} ms, ratio ${(a / b).toFixed(2)}`,
            "no slower than the engine",
            a <= b,
          );
        }
        print(`${engine.name}: renderSlide at 400 × 869, ${FRAMES} frames (goal: p95 under 16 ms in WebKitGTK)`);
        print("  kind          median ms  p95 ms");
        for (const kind of KINDS) {
          const times = await engine.benchRender(kind, FRAMES);
          print(`  ${kind.padEnd(12)}${fixed(percentile(times, 0.5), 11, 2)}${fixed(percentile(times, 0.95), 8, 2)}`);
          const p95 = percentile(times, 0.95);
          const goal = engine.name === "WebKitGTK";
          reportBench(
            `preview frame, ${kind} (${engine.name})`,
            `p95 ${p95.toFixed(2)} ms`,
            goal ? "p95 under 16 ms" : "-",
            goal ? p95 < 16 : null,
          );
        }
      } finally {
        await engine.close();
      }
    }
  } finally {
    await server.close();
  }
});
