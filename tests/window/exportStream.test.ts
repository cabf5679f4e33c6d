import { mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { packagePlan } from "../../ui/screenshots/export/packagePlan";
import { dataUrl, solidPng } from "../support/iconProbe";
import { checkPackage } from "../support/packageCheck";
import { generatedStoreProject } from "../support/storeProjects";
import { DEFAULT_LIBRARY, freshFolder, pressButton, startApp, waitFor, type AppSession } from "./harness";

// The store package written in parts by the shell's file service in the real window: the
// chosen file appears only whole, and a write that fails on the way leaves no file behind.

const PROJECT = generatedStoreProject("android", dataUrl("image/png", solidPng(24, 48, [20, 160, 90])), {
  slides: 1,
  locales: ["en-US", "pt-BR"],
});

async function exportPackage(app: AppSession): Promise<void> {
  await app.execute(
    "__quillaryRecords.write('corvane-projects-v1', arguments[0]); __quillaryRecords.write('vesk-screenshots-project:default', arguments[1]); __quillaryRecords.flush(); location.reload(); return null",
    DEFAULT_LIBRARY,
    JSON.stringify(PROJECT),
  );
  await waitFor(app, "return document.querySelector('.project-open') !== null");
  await app.execute("document.querySelector('.project-open').click(); return null");
  await waitFor(app, "return !!document.querySelector('.vq-store[aria-label=\"Google Play preview\"]')");
  await app.execute(pressButton("Export"));
  await waitFor(app, "return !!document.querySelector('.vq-modal')");
  await app.execute(pressButton("Download ZIP package"));
}

async function until(check: () => boolean, timeoutMs = 60000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error("timed out");
    await new Promise((done) => setTimeout(done, 10));
  }
}

const notice = "return document.querySelector('.vq-notice')?.textContent ?? ''";

describe("the streamed store package in the real window", () => {
  it("writes the chosen file whole through a hidden temporary file, and leaves nothing when the last step fails", async () => {
    const folder = freshFolder("stream");
    const target = join(folder, "assets.zip");
    const blocked = join(folder, "blocked.zip");
    const app = await startApp({ dialogAnswers: [target, blocked] });

    await exportPackage(app);
    // While the package is made, its parts gather in one hidden file beside the target.
    await until(() => readdirSync(folder).some((name) => name.startsWith(".assets.zip.")));
    expect(readdirSync(folder).includes("assets.zip")).toBe(false);
    await waitFor(app, "return !document.querySelector('.vq-modal')", 120000);
    expect(await app.execute(notice)).toBe("");
    expect(readdirSync(folder)).toEqual(["assets.zip"]);
    const names = packagePlan(PROJECT, "android", "png").flatMap((step) => (step.kind === "file" ? [step.entry.name] : []));
    const entries = checkPackage(new Uint8Array(readFileSync(target)));
    expect(entries.filter((entry) => !entry.name.endsWith("/")).map((entry) => entry.name)).toEqual(names);

    // A folder takes the chosen name while the package is made: the final rename fails, the
    // notice says why, and the hidden file is gone.
    await exportPackage(app);
    await until(() => readdirSync(folder).some((name) => name.startsWith(".blocked.zip.")));
    mkdirSync(join(blocked, "inside"), { recursive: true });
    await waitFor(app, "return (document.querySelector('.vq-notice')?.textContent ?? '') !== ''", 120000);
    expect(await app.execute(notice)).toBe(`Could not export the package. Could not write ${blocked}: Is a directory`);
    expect(readdirSync(folder).sort()).toEqual(["assets.zip", "blocked.zip"]);
    await app.close();
    // Two packages and two starts of the editor: a busy machine takes minutes.
  }, 300_000);
});
