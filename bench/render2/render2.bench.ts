import { it } from "vitest";
import { launchChromium } from "../../tests/support/chromium";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession } from "../../tests/support/webdriver";
import { reportBench, percentile } from "../report";

// renderSlide of a slide whose phone is turned and tilted against the same slide upright, at
// export size and at the editor's preview size, in Chromium and in WebKitGTK (its reference
// browser), side by side in one run; then the sample screen cache's bytes after every kind at
// three aspects against its bound. Timings come from the gallery page (window.render2Bench).

const SIZES: ReadonlyArray<readonly [string, number, number, number]> = [
  ["export 1320 × 2868", 1320, 2868, 12],
  ["preview 400 × 869", 400, 869, 80],
];

type Mode = "upright" | "tilted" | "dragged";

interface Engine {
  name: string;
  timeRender(mode: Mode, width: number, height: number, runs: number): Promise<number[]>;
  cacheFill(): Promise<{ bytes: number; drawn: number; limit: number; screens: number }>;
  close(): Promise<void>;
}

const ms = (value: number): string => value.toFixed(2).padStart(8);
const mib = (value: number): string => (value / 1048576).toFixed(1);

async function chromiumEngine(origin: string): Promise<Engine> {
  const browser = await launchChromium();
  const page = await browser.newPage();
  await page.goto(`${origin}/?bare`);
  await page.waitForFunction(() => "render2Bench" in window);
  type Bench = {
    render2Bench: {
      timeRender(...a: unknown[]): Promise<number[]>;
      screenCacheFill(): { bytes: number; drawn: number; limit: number; screens: number };
    };
  };
  return {
    name: "Chromium",
    timeRender: (mode, width, height, runs) =>
      page.evaluate(([m, w, h, r]) => (window as unknown as Bench).render2Bench.timeRender(m, w, h, r), [
        mode,
        width,
        height,
        runs,
      ] as const),
    cacheFill: () => page.evaluate(() => (window as unknown as Bench).render2Bench.screenCacheFill()),
    close: () => browser.close(),
  };
}

async function webkitEngine(origin: string): Promise<Engine> {
  const page = await startSession(MINIBROWSER, { ...paintingLikeTheApp(), ...process.env });
  await page.navigate(`${origin}/?bare`);
  for (let i = 0; i < 200 && !(await page.execute<boolean>("return 'render2Bench' in window")); i++)
    await new Promise((done) => setTimeout(done, 100));
  return {
    name: "WebKitGTK",
    timeRender: (mode, width, height, runs) =>
      page.executeAsync<number[]>(
        "const done = arguments[arguments.length - 1]; window.render2Bench.timeRender(arguments[0], arguments[1], arguments[2], arguments[3]).then(done);",
        mode,
        width,
        height,
        runs,
      ),
    cacheFill: () => page.execute("return window.render2Bench.screenCacheFill();"),
    close: () => page.close(),
  };
}

it("tilted against upright devices, and the screen cache", async () => {
  const server = await serveFolder("dist-gallery");
  try {
    const lines: string[] = [];
    const engines = [await chromiumEngine(server.origin), await webkitEngine(server.origin)];
    lines.push('Milliseconds per renderSlide, median / 95th percentile. "tilted": the same turned and tilted');
    lines.push('phone every frame (an edit elsewhere); "dragged": its tilt changes every frame (both warps run).');
    lines.push("engine     size                  upright p50/p95    tilted p50/p95   dragged p50/p95   dragged/upright");
    for (const engine of engines) {
      for (const [label, width, height, runs] of SIZES) {
        const upright = await engine.timeRender("upright", width, height, runs);
        const tilted = await engine.timeRender("tilted", width, height, runs);
        const dragged = await engine.timeRender("dragged", width, height, runs);
        const pair = (t: number[]): string => `${ms(percentile(t, 0.5))}/${ms(percentile(t, 0.95)).trim()}`;
        const ratio = percentile(dragged, 0.5) / percentile(upright, 0.5);
        lines.push(
          `${engine.name.padEnd(10)} ${label.padEnd(20)} ${pair(upright)} ${pair(tilted)} ${pair(dragged)}   ${ratio.toFixed(2)}×`,
        );
        if (engine.name === "WebKitGTK" && width === 400) {
          lines.push(
            `           tilted preview p95: ${percentile(tilted, 0.95).toFixed(2)} ms same device, ${percentile(dragged, 0.95).toFixed(2)} ms while dragged (frame goal 16 ms)`,
          );
          for (const [what, times] of [
            ["same device", tilted],
            ["while dragged", dragged],
          ] as const) {
            const p95 = percentile(times, 0.95);
            reportBench(`tilted preview, ${what} (WebKitGTK)`, `p95 ${p95.toFixed(2)} ms`, "p95 under 16 ms", p95 < 16);
          }
        }
      }
    }
    for (const engine of engines) {
      const fill = await engine.cacheFill();
      lines.push(
        `${engine.name.padEnd(10)} screen cache after ${fill.screens} screens (14 kinds × 3 aspects): ${mib(fill.drawn)} MiB drawn, ${mib(fill.bytes)} MiB held, bound ${mib(fill.limit)} MiB`,
      );
      reportBench(
        `screen cache held (${engine.name})`,
        `${mib(fill.bytes)} MiB of ${mib(fill.drawn)} MiB drawn`,
        `at most ${mib(fill.limit)} MiB`,
        fill.bytes <= fill.limit,
      );
    }
    for (const engine of engines) await engine.close();
    console.log(lines.join("\n"));
  } finally {
    await server.close();
  }
});
