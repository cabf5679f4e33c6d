import { describe, expect, it } from "vitest";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { freshFolder, processesOn, startApp, type AppSession } from "./harness";

// Posts one raw script message, as any script of the page can, and gives the envelope that
// comes back. The text is built in the page: `value` is repeated `times` times between
// `head` and `tail`.
const POST_RAW = `
  const [head, value, times, tail, done] = arguments;
  const text = head + value.repeat(times) + tail;
  window.webkit.messageHandlers.quillary.postMessage(text).then(
    (answer) => done(JSON.parse(answer)),
    (error) => done({ thrown: String(error) }),
  );`;

const CALL = `
  const [name, args, done] = arguments;
  window.__quillary.invoke(name, args).then((value) => done({ value }), (error) => done({ rejected: String(error) }));`;

// Each command with the argument it reads first, and members that make the rest readable.
const COMMANDS: [string, string, string][] = [
  ["ai_status", "extra", ""],
  ["ai_set_key", "provider", ',"key":"k"'],
  ["ai_fetch", "url", ',"binary":false'],
  ["ai_generate", "schema", ',"provider":"claude","system":"s","prompt":"p"'],
  ["preview_export", "archivePath", ',"projectPath":"/nonexistent"'],
  ["apply_export", "request", ',"extra":1'],
  ["undo_last_apply", "extra", ""],
];

const UNREADABLE = { ok: false, error: "The call could not be read" };
const FLAT = 100_000_000;

function statusKilobytes(pid: string, field: string): number {
  const line = readFileSync(`/proc/${pid}/status`, "utf8").match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"));
  return Number(line?.[1] ?? NaN);
}

async function stillWorks(app: AppSession): Promise<void> {
  expect(await app.executeAsync(CALL, "plugin:app|name", {})).toEqual({ value: "Quillary" });
  expect(await app.execute("return document.documentElement.dataset.mounted")).toBe("true");
}

describe("hostile input in the real window", () => {
  it("answers raw messages 512, 513 and 200,000 deep and with a 100 MB string for every command, and keeps working", async () => {
    const app = await startApp({ env: { PATH: freshFolder("no-tools") + ":/usr/bin:/bin" } });
    const pid = String(processesOn(app.dataHome)[0]);
    // The depth counts the message and its arguments: 512 is the deepest text that is read.
    const cases: [string, number, boolean][] = [
      ["512 deep", 512, true],
      ["513 deep", 513, false],
      ["200,000 deep", 200000, false],
    ];
    for (const [name, key, rest] of COMMANDS) {
      for (const [label, depth, read] of cases) {
        const arrays = depth - 2;
        const answer = await app.executeAsync<Record<string, unknown>>(
          POST_RAW,
          `{"name":"${name}","args":{"${key}":` + "[".repeat(arrays),
          "]",
          arrays,
          `${rest}},"headers":{}}`,
        );
        if (read) {
          expect(answer, `${name}, ${label}`).toHaveProperty("ok");
          expect(answer, `${name}, ${label}`).not.toEqual(UNREADABLE);
        } else {
          expect(answer, `${name}, ${label}`).toEqual(UNREADABLE);
        }
      }
      const before = statusKilobytes(pid, "VmRSS");
      writeFileSync(`/proc/${pid}/clear_refs`, "5");
      const answer = await app.executeAsync<Record<string, unknown>>(
        POST_RAW,
        `{"name":"${name}","args":{"${key}":"`,
        "a",
        FLAT,
        `"${rest}},"headers":{}}`,
      );
      const growth = (statusKilobytes(pid, "VmHWM") - before) * 1024;
      const kept = (statusKilobytes(pid, "VmRSS") - before) * 1024;
      console.log(
        `${name}, 100 MB string: host peak growth ${(growth / FLAT).toFixed(2)} × the message, ` +
          `${(kept / FLAT).toFixed(2)} × kept after the answer`,
      );
      expect(answer, `${name}, 100 MB string`).toHaveProperty("ok");
      expect(answer, `${name}, 100 MB string`).not.toEqual(UNREADABLE);
      // WebKit alone holds about 2.9 × the message (its transfer and the script value) by the
      // time the host sees it; the host's own reading adds the arguments, once, and a worker's
      // arena may still hold a freed copy when the peak is read.
      expect(growth, `${name}, 100 MB string`).toBeLessThan(4 * FLAT);
      expect(kept, `${name}, 100 MB string`).toBeLessThan(1.5 * FLAT);
    }
    await stillWorks(app);
    await app.close();
  }, 600_000);

  it("keeps drawing frames while a 200 MB package is previewed and applied", async () => {
    const folder = freshFolder("big-package");
    const project = join(folder, "project");
    mkdirSync(project);
    writeFileSync(join(project, "pubspec.yaml"), "name: app\n");
    const archive = join(folder, "package.zip");
    // Ten stored entries of 20 MB each, of bytes that do not compress.
    execFileSync("python3", [
      "-c",
      `import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    for i in range(10):
        z.writestr("fastlane/screenshots/en-US/%02d.png" % (i + 1), os.urandom(20 * 1024 * 1024))`,
      archive,
    ]);
    const app = await startApp();
    const outcome = await app.executeAsync<{ idle: number[]; gaps: number[]; applied?: unknown; rejected?: string }>(
      `
      const [archivePath, projectPath, done] = arguments;
      // Collects the gaps between frames until \`running()\` turns false.
      const frames = (gaps, running) =>
        new Promise((settled) => {
          let last = 0;
          const tick = (time) => {
            if (last) gaps.push(time - last);
            last = time;
            if (running()) requestAnimationFrame(tick);
            else settled();
          };
          requestAnimationFrame(tick);
        });
      (async () => {
        // Idle moments before and after: what this machine gives without any host work.
        const idle = [];
        const until = performance.now() + 1500;
        await frames(idle, () => performance.now() < until);
        const gaps = [];
        let working = true;
        const counted = frames(gaps, () => working);
        try {
          const preview = await window.__quillary.invoke("preview_export", { archivePath, projectPath });
          const request = { archivePath, projectPath, archiveSha256: preview.archiveSha256, files: preview.files };
          const applied = await window.__quillary.invoke("apply_export", { request });
          working = false;
          await counted;
          // As long an idle stretch after it: a busy machine's stalls come at random, and the
          // longest of many frames is longer than the longest of a few.
          const worked = gaps.reduce((sum, gap) => sum + gap, 0);
          const after = performance.now() + Math.min(worked, 15000);
          await frames(idle, () => performance.now() < after);
          done({ idle, gaps, applied });
        } catch (error) {
          working = false;
          done({ idle, gaps, rejected: String(error) });
        }
      })();`,
      archive,
      project,
    );
    expect(outcome.rejected).toBeUndefined();
    expect(typeof outcome.applied).toBe("string");
    expect(readFileSync(join(project, "fastlane/screenshots/en-US/10.png")).length).toBe(20 * 1024 * 1024);
    const longest = Math.max(...outcome.gaps);
    const idle = Math.max(...outcome.idle);
    console.log(
      `preview and apply of 200 MB: ${outcome.gaps.length} frames, longest gap ${longest.toFixed(1)} ms ` +
        `(idle before and after: ${idle.toFixed(1)} ms)`,
    );
    expect(outcome.gaps.length).toBeGreaterThan(10);
    // 100 ms, unless the machine alone already stalls the frames longer while idle.
    expect(longest).toBeLessThan(Math.max(100, idle + 50));
    await stillWorks(app);
    await app.close();
  });
});
