import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { packagePlan } from "../../ui/screenshots/export/packagePlan";
import { dataUrl, solidPng } from "../support/iconProbe";
import { checkPackage, pngFacts } from "../support/packageCheck";
import { generatedStoreProject } from "../support/storeProjects";
import { DEFAULT_LIBRARY, freshFolder, pressButton, startApp, waitFor, type AppSession } from "./harness";

// The store package in the real window (WebKitGTK): saved through the native save dialog, whose
// answers the test gives, and written by the shell's file service.

const PROJECT = generatedStoreProject("android", dataUrl("image/png", solidPng(24, 48, [20, 160, 90])), {
  slides: 1,
  locales: ["en-US", "pt-BR"],
});

// Seeds the project, opens it from the home view, and presses the package button.
async function exportFromEditor(app: AppSession, seed: boolean): Promise<void> {
  // The library and the project are stored before the page loads again, and the project is
  // opened from the home view.
  if (seed) {
    await waitFor(app, "return document.documentElement.dataset.mounted === 'true'");
    await app.execute(
      "__quillaryRecords.write('corvane-projects-v1', arguments[0]); __quillaryRecords.write('vesk-screenshots-project:default', arguments[1]); location.reload(); return null",
      DEFAULT_LIBRARY,
      JSON.stringify(PROJECT),
    );
    await waitFor(app, "return document.querySelector('.project-open') !== null");
    await app.execute("document.querySelector('.project-open').click(); return null");
  }
  // The seeded project is a Google Play one; the default project is not.
  await waitFor(app, "return !!document.querySelector('.vq-store[aria-label=\"Google Play preview\"]')");
  await app.execute(pressButton("Export"));
  await waitFor(app, "return !!document.querySelector('.vq-modal')");
  await app.execute(pressButton("Download ZIP package"));
}

const dialogClosed = "return !document.querySelector('.vq-modal')";
const notice = "return document.querySelector('.vq-notice')?.textContent ?? ''";

describe("the store package in the real window", () => {
  it("closes without a notice on a cancelled save dialog, then saves a sound archive of RGB pictures", async () => {
    const target = join(freshFolder("package"), "assets.zip");
    const app = await startApp({ dialogAnswers: ["", target] });
    await exportFromEditor(app, true);
    await waitFor(app, dialogClosed, 120000);
    expect(await app.execute(notice)).toBe("");
    expect(existsSync(target)).toBe(false);

    await exportFromEditor(app, false);
    await waitFor(app, dialogClosed, 120000);
    expect(await app.execute(notice)).toBe("");
    const entries = checkPackage(new Uint8Array(readFileSync(target)));
    const files = packagePlan(PROJECT, "android", "png").flatMap((step) => (step.kind === "file" ? [step.entry] : []));
    expect(entries.filter((entry) => !entry.name.endsWith("/")).map((entry) => entry.name)).toEqual(files.map((file) => file.name));
    for (const file of files) {
      const facts = pngFacts(entries.find((entry) => entry.name === file.name)!.data);
      expect([file.name, facts.width, facts.height, facts.colourType]).toEqual([file.name, file.width, file.height, 2]);
    }
    await app.close();
  });
});
