import { it } from "vitest";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { generatedStoreProject } from "../../tests/support/storeProjects";
import { AUTOMATION_BINARY, freshFolder, startApp, waitFor } from "../../tests/window/harness";
import { reportBench } from "../report";

// The same store package (two languages × the banner and ten iPhone 6.9" slides) saved through
// the save dialog in the real window, written by the host in parts: the host's resident memory
// a few seconds after the save against its level just before it (goal: back to that level,
// within 8 MB), with the wall time and the archive's size.

// The picture is made in the page, of noise: a flat colour or a gradient would make an archive of
// almost nothing, which would not show what the host keeps of a large one.
const PICTURE = "__PICTURE__";
const base = generatedStoreProject("ios", PICTURE, {
  slides: 10,
  locales: ["en-US", "pt-BR"],
});
const PROJECT = {
  ...base,
  profiles: { "ios-phone": base.profiles["ios-phone"]! },
  profileFormats: { "ios-phone": base.profileFormats!["ios-phone"]! },
};
const LIBRARY = JSON.stringify([{ id: "default", name: "Bench", favorite: false, updated: 0 }]);
const GOAL_MB = 8;

// The program this benchmark started (others may be running theirs on the same machine).
function hostPid(): number {
  const parent = (pid: string) => {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]!;
  };
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (!readFileSync(`/proc/${name}/cmdline`, "utf8").startsWith(AUTOMATION_BINARY)) continue;
      for (let at = parent(name); at !== "0" && at !== "1"; at = parent(at)) if (Number(at) === process.pid) return Number(name);
    } catch {
      // Gone while read.
    }
  }
  throw new Error("the program is not running");
}

const residentMb = (pid: number) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024;
const settle = (ms: number) => new Promise((done) => setTimeout(done, ms));

it("store package saved in the real window: the host's memory afterwards", async () => {
  const target = join(freshFolder("bench-package"), "assets.zip");
  const app = await startApp({ dialogAnswers: [target] });
  try {
    await app.execute(
      `const canvas = document.createElement('canvas');
       canvas.width = 400;
       canvas.height = 866;
       const ctx = canvas.getContext('2d');
       const pixels = ctx.createImageData(400, 866);
       for (let i = 0; i < pixels.data.length; i++) pixels.data[i] = i % 4 === 3 ? 255 : (Math.random() * 256) | 0;
       ctx.putImageData(pixels, 0, 0);
       __quillaryRecords.write('corvane-projects-v1', arguments[0]);
       __quillaryRecords.write('vesk-screenshots-project:default', arguments[1].replace(arguments[2], canvas.toDataURL('image/png')));
       __quillaryRecords.flush();
       location.reload();
       return null;`,
      LIBRARY,
      JSON.stringify(PROJECT),
      PICTURE,
    );
    await waitFor(app, "return document.querySelector('.project-open') !== null");
    await app.execute("document.querySelector('.project-open').click(); return null");
    await waitFor(app, "return !!document.querySelector('.vq-app')");
    const press = (label: string) =>
      `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)}).click(); return true;`;
    await app.execute(press("Export"));
    await waitFor(app, "return !!document.querySelector('.vq-modal')");
    await settle(3000);
    const pid = hostPid();
    const before = residentMb(pid);
    const start = Date.now();
    await app.execute(press("Download ZIP package"));
    await waitFor(app, "return !document.querySelector('.vq-modal') || !!document.querySelector('.vq-notice')", 600000);
    const seconds = (Date.now() - start) / 1000;
    const notice = await app.execute<string>("return document.querySelector('.vq-notice')?.textContent ?? ''");
    if (notice || !existsSync(target)) throw new Error(`the package was not saved: ${notice}`);
    await settle(3000);
    const after = residentMb(pid);
    process.stdout.write(
      `real window: ${(statSync(target).size / 1024 / 1024).toFixed(1)} MB archive in ${seconds.toFixed(1)} s; host ${before.toFixed(1)} MB before, ${after.toFixed(1)} MB after\n`,
    );
    reportBench(
      "store-package",
      `real window: host memory after the save ${(after - before).toFixed(1)} MB above before`,
      `≤ ${GOAL_MB} MB`,
      after - before <= GOAL_MB,
    );
  } finally {
    await app.close();
  }
}, 900_000);
