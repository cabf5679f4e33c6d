import { it } from "vitest";
import { execFile } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { REPOSITORY, serveFolder } from "../../tests/support/staticServer";
import { MINIBROWSER } from "../../tests/support/webdriver";
import { reportBench } from "../report";

const RUNS = 7;
const GOAL = 1.2;
const FIRST_FRAME = join(REPOSITORY, "build/first_frame");

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

// Milliseconds from the process start to the first painted frame of its window that shows the
// settled start view, measured from outside by build/first_frame.
async function firstFrame(program: string[], dataHome: string): Promise<number> {
  const { stdout } = await promisify(execFile)(FIRST_FRAME, ["20000", ...program], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, XDG_CACHE_HOME: join(dataHome, ".cache") },
  });
  return Number(stdout.trim());
}

// What a user feels: the app against WebKitGTK's own MiniBrowser (full screen, so that no
// toolbar paints) opening the same built page from a loopback server, each started directly,
// without the automation driver, alternating in one run, each run with fresh data.
it("start-up to the first painted start view", async () => {
  const server = await serveFolder("dist");
  const app: number[] = [];
  const reference: number[] = [];
  try {
    for (let run = 0; run < RUNS; ++run) {
      app.push(await firstFrame([join(REPOSITORY, "build/quillary")], mkdtempSync(join(tmpdir(), "quillary-bench-"))));
      reference.push(
        await firstFrame([MINIBROWSER, "--full-screen", `${server.origin}/index.html`], mkdtempSync(join(tmpdir(), "quillary-bench-"))),
      );
    }
  } finally {
    await server.close();
  }
  const ours = median(app);
  const theirs = median(reference);
  console.log(
    `start-up to the first painted start view, median of ${RUNS}: Quillary ${ours.toFixed(0)} ms, MiniBrowser ${theirs.toFixed(0)} ms`,
  );
  reportBench(
    "start-up, first painted start view",
    `${ours.toFixed(0)} ms, MiniBrowser ${theirs.toFixed(0)} ms, ratio ${(ours / theirs).toFixed(2)}`,
    `ratio at most ${GOAL.toFixed(2)}`,
    ours / theirs <= GOAL,
  );
});
