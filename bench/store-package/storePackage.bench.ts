import { it } from "vitest";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { launchChromium } from "../../tests/support/chromium";
import { serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, paintingLikeTheApp, startSession } from "../../tests/support/webdriver";
import { TASK_PROBE } from "../support/taskProbe";

// The App Store package of two languages × (10 iPhone 6.9" slides + the banner), every device
// showing a picture, on the editors' test page in Chromium and WebKitGTK: the wall time until the
// archive is written whole (into a sink that counts its parts), beside drawing the same 22 images
// alone (nothing encoded, nothing saved) in the same run; and the peak resident memory of the
// page's processes during the package above their level just before it (the larger of two
// rounds); and the longest task of the page's thread during the package, seen as the longest
// gap between the turns of a message that the page posts to itself again (the better round), the
// same probe running beside the drawing alone. Goals: time at most 1.5 × drawing alone; peak
// memory growth at most 1.5 × the archive; no task over 50 ms.

interface Engine {
  name: string;
  /** Processes that may run the page (the engine's renderers). */
  pageProcesses(): number[];
  run<T>(script: string): Promise<T>;
  close(): Promise<void>;
}

// Every process below `root`, with its command line.
function descendants(root: number): { pid: number; command: string }[] {
  const parents = new Map<number, number[]>();
  const commands = new Map<number, string>();
  for (const name of readdirSync("/proc")) {
    const pid = Number(name);
    if (!Number.isInteger(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      parents.set(ppid, [...(parents.get(ppid) ?? []), pid]);
      commands.set(pid, readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " "));
    } catch {
      // The process ended while it was read.
    }
  }
  const found: { pid: number; command: string }[] = [];
  const walk = (pid: number) =>
    (parents.get(pid) ?? []).forEach((child) => {
      found.push({ pid: child, command: commands.get(child) ?? "" });
      walk(child);
    });
  walk(root);
  return found;
}

const statusKb = (pid: number, field: string) =>
  Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);

/** Resets each process's peak and gives its resident size now (kB). */
function resetPeaks(pids: number[]): Map<number, number> {
  return new Map(
    pids.map((pid) => {
      writeFileSync(`/proc/${pid}/clear_refs`, "5");
      return [pid, statusKb(pid, "VmRSS")];
    }),
  );
}

async function chromiumEngine(origin: string): Promise<Engine> {
  const browser = await launchChromium();
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(`${origin}/editors.html`);
  await page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  return {
    name: "Chromium",
    pageProcesses: () =>
      descendants(process.pid)
        .filter((p) => p.command.includes("--type=renderer"))
        .map((p) => p.pid),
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
    pageProcesses: () =>
      descendants(process.pid)
        .filter((p) => p.command.includes("WebKitWebProcess"))
        .map((p) => p.pid),
    // The work runs longer than a script may: start it, then ask for its result until it is there.
    run: async (script) => {
      await page.execute(
        `window.__bench = null; (async () => { ${script} })().then((ok) => (window.__bench = { ok }), (e) => (window.__bench = { error: String(e) })); return null;`,
      );
      for (;;) {
        const result = await page.execute<{ ok: unknown } | { error: string } | null>("return window.__bench");
        if (result && "error" in result) throw new Error(result.error);
        if (result) return result.ok as never;
        await new Promise((done) => setTimeout(done, 100));
      }
    },
    close: () => page.close(),
  };
}

const MB = 1024 * 1024;
const ROUNDS = 2;
const TASK_GOAL_MS = 50;

// The package and the drawing alone, each with the probe of the longest task beside it: the
// probe costs the two alike, so their times stay comparable.
const PACKAGE_WITH_TASKS = `${TASK_PROBE}
  const { result, longestTaskMs } = await measureTasks(() => window.gallery.benchStorePackage());
  return { ...result, longestTaskMs };`;
const DRAWING_WITH_TASKS = `${TASK_PROBE}
  const { result, longestTaskMs } = await measureTasks(() => window.gallery.benchDrawOnly());
  return { ...result, longestTaskMs };`;

it("store package against the single exports of its images", async () => {
  const server = await serveFolder("dist-gallery");
  const print = (line: string) => process.stdout.write(line + "\n");
  try {
    print(
      `load average ${loadavg()
        .map((value) => value.toFixed(2))
        .join(" ")}`,
    );
    print(
      "engine       images   drawing ms   package ms   (after last ms)   ratio   archive MB   peak growth MB   growth/archive   longest task ms (drawing alone)",
    );
    const only = { chromium: [chromiumEngine], webkit: [webkitEngine] }[process.env.BENCH_ENGINE ?? ""];
    const engines = only ?? [chromiumEngine, webkitEngine];
    for (const make of engines) {
      const engine = await make(server.origin);
      try {
        const count = await engine.run<number>("return window.gallery.prepareStoreBench()");
        // Two rounds, alternating, each figure its best round: the machine is shared, and a
        // single round of either side may be slowed by others' work.
        const drawings: { ms: number; longestTaskMs: number }[] = [];
        const packages: { ms: number; bytes: number; writeMs: number; longestTaskMs: number; growthKb: number }[] = [];
        for (let round = 0; round < ROUNDS; round++) {
          drawings.push(await engine.run<{ ms: number; longestTaskMs: number }>(DRAWING_WITH_TASKS));
          // Let the collector settle after the drawing, so that the level before is the page's own.
          await engine.run("await new Promise((resolve) => setTimeout(resolve, 1500)); return null");
          const pids = engine.pageProcesses();
          const before = resetPeaks(pids);
          const result = await engine.run<{ ms: number; bytes: number; writeMs: number; longestTaskMs: number }>(PACKAGE_WITH_TASKS);
          packages.push({ ...result, growthKb: Math.max(...pids.map((pid) => statusKb(pid, "VmHWM") - before.get(pid)!)) });
        }
        const drawing = { ms: Math.min(...drawings.map((d) => d.ms)), longestTaskMs: Math.min(...drawings.map((d) => d.longestTaskMs)) };
        const pack = {
          ms: Math.min(...packages.map((p) => p.ms)),
          bytes: packages[0]!.bytes,
          writeMs: Math.min(...packages.map((p) => p.writeMs)),
          longestTaskMs: Math.min(...packages.map((p) => p.longestTaskMs)),
        };
        const growthKb = Math.max(...packages.map((p) => p.growthKb));
        const ratio = pack.ms / drawing.ms;
        const growth = (growthKb * 1024) / pack.bytes;
        print(
          `${engine.name.padEnd(12)}${String(count).padStart(7)}${drawing.ms.toFixed(0).padStart(13)}${pack.ms.toFixed(0).padStart(13)}${pack.writeMs.toFixed(0).padStart(15)}${ratio.toFixed(2).padStart(8)}` +
            `${(pack.bytes / MB).toFixed(1).padStart(13)}${(growthKb / 1024).toFixed(1).padStart(17)}${growth.toFixed(2).padStart(17)}${pack.longestTaskMs.toFixed(0).padStart(18)}${`(${drawing.longestTaskMs.toFixed(0)})`.padStart(8)}`,
        );
        print(`BENCH store-package ${engine.name}|package time / drawing alone ${ratio.toFixed(2)}|≤ 1.5|${ratio <= 1.5 ? "yes" : "no"}`);
        print(`BENCH store-package ${engine.name}|peak memory growth / archive ${growth.toFixed(2)}|≤ 1.5|${growth <= 1.5 ? "yes" : "no"}`);
        const task = pack.longestTaskMs;
        print(
          `BENCH store-package ${engine.name}|longest page task during the package ${task.toFixed(0)} ms|≤ ${TASK_GOAL_MS} ms|${task <= TASK_GOAL_MS ? "yes" : "no"}`,
        );
      } finally {
        await engine.close();
      }
    }
  } finally {
    await server.close();
  }
}, 900_000);
