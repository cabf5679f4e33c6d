import { it } from "vitest";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { REPOSITORY, serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER, startSession, type DrivenPage } from "../../tests/support/webdriver";

const RUNS = 10;

async function mounted(page: DrivenPage): Promise<void> {
  for (;;) {
    if (await page.execute<boolean>("return document.documentElement.dataset.mounted === 'true'")) return;
    await new Promise((done) => setTimeout(done, 5));
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

// From the start of the process (the session request that launches it) to the root view
// mounted, for the app and for WebKitGTK's own MiniBrowser opening the same built page. Both
// go through WebKitWebDriver, so its own cost stands on both sides.
it("start-up to the mounted root view", async () => {
  const server = await serveFolder("dist");
  const app: number[] = [];
  const reference: number[] = [];
  for (let run = 0; run < RUNS; ++run) {
    const dataHome = mkdtempSync(join(tmpdir(), "quillary-bench-"));
    let started = performance.now();
    const ours = await startSession(join(REPOSITORY, "build/quillary-automation"), { ...process.env, XDG_DATA_HOME: dataHome });
    await mounted(ours);
    app.push(performance.now() - started);
    await ours.close();

    started = performance.now();
    const theirs = await startSession(MINIBROWSER, { ...process.env });
    await theirs.navigate(`${server.origin}/index.html`);
    await mounted(theirs);
    reference.push(performance.now() - started);
    await theirs.close();
  }
  await server.close();
  const ours = median(app);
  const theirs = median(reference);
  console.log(
    `start-up, median of ${RUNS}: Quillary ${ours.toFixed(0)} ms, MiniBrowser ${theirs.toFixed(0)} ms, ratio ${(ours / theirs).toFixed(2)} (goal: at most 1.20)`,
  );
});
