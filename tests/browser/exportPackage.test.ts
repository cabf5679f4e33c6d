import type { Page } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, afterEach, describe, expect, it } from "vitest";
import { newScreenshotProject, type ScreenshotProject } from "../../ui/document/project";
import { packagePlan, type ExportFileFormat } from "../../ui/screenshots/export/packagePlan";
import { entryNamesOf } from "../../ui/render/zipArchive";
import { dataUrl, solidPng } from "../support/iconProbe";
import { checkPackage, pngFacts } from "../support/packageCheck";
import { generatedStoreProject } from "../support/storeProjects";
import { LIBRARY, openProjectFromHome } from "../support/screenshotEditorPage";
import { openPage, type OpenedPage } from "./harness";

// The screenshot editor on the product page in Chromium, its project seeded in storage: the
// store packages and single images it downloads, and the failures it shows instead.

const PICTURE = dataUrl("image/png", solidPng(24, 48, [20, 160, 90]));
let opened: OpenedPage | undefined;
afterEach(async () => {
  await opened?.close();
  opened = undefined;
});

async function openEditor(project: ScreenshotProject): Promise<Page> {
  opened = await openPage("dist", "/", {
    beforeLoad: (page) =>
      page.addInitScript(
        ([text, library]) => {
          localStorage.setItem("vesk-screenshots-project:default", text);
          localStorage.setItem("corvane-projects-v1", library);
        },
        [JSON.stringify(project), LIBRARY] as const,
      ),
  });
  await openProjectFromHome(opened.page);
  return opened.page;
}

const dialog = (page: Page) => page.getByRole("dialog", { name: "Export" });

async function openExport(page: Page, fileFormat: ExportFileFormat = "png") {
  await page.getByRole("button", { name: "Export", exact: true }).click();
  await dialog(page).getByRole("button", { name: fileFormat.toUpperCase(), exact: true }).click();
}

async function downloadPackage(page: Page): Promise<{ name: string; bytes: Uint8Array }> {
  const download = page.waitForEvent("download", { timeout: 200000 });
  await dialog(page).getByRole("button", { name: "Download ZIP package" }).click();
  const file = await download;
  return { name: file.suggestedFilename(), bytes: new Uint8Array(await readFile((await file.path())!)) };
}

const notice = (page: Page) => page.locator(".vq-notice").textContent();

describe("the store package in Chromium", () => {
  it.each([
    ["App Store", generatedStoreProject("ios", PICTURE, { slides: 2, locales: ["en-US", "pt-BR"] }), "ios", "png"],
    ["App Store in JPG", generatedStoreProject("ios", PICTURE, { slides: 2 }), "ios", "jpg"],
    [
      "Google Play, landscape phone",
      generatedStoreProject("android", PICTURE, { slides: 2, locales: ["pt-BR", "en-US"], phoneFormat: "android-phone-landscape" }),
      "android",
      "png",
    ],
  ] as const)("saves the %s package as planned and checked by unzip, zipfile and pngcheck", async (_, project, platform, ext) => {
    const page = await openEditor(project);
    await openExport(page, ext);
    const saved = await downloadPackage(page);
    expect(saved.name).toBe("assets-da-loja.zip");
    expect(await dialog(page).count()).toBe(0);
    expect(await page.locator(".vq-notice").count()).toBe(0);

    const files = packagePlan(project, platform, ext).flatMap((step) => (step.kind === "file" ? [step.entry] : []));
    const entries = checkPackage(saved.bytes);
    expect(entries.map((entry) => entry.name)).toEqual(entryNamesOf(files.map((file) => file.name)));
    expect(entries.every((entry) => entry.method === 0 && entry.madeBy === 0)).toBe(true);
    for (const file of files) {
      const data = entries.find((entry) => entry.name === file.name)!.data;
      if (ext === "jpg") {
        expect([...data.subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);
        continue;
      }
      expect(pngFacts(data)).toEqual({
        width: file.width,
        height: file.height,
        bitDepth: 8,
        colourType: 2,
        chunks: ["IHDR", "IDAT", "IEND"],
      });
    }
    if (platform === "android")
      expect(files.find((file) => file.name.endsWith("phoneScreenshots/01.png"))).toMatchObject({ width: 1920, height: 1080 });
  });

  it("shows a failing check nested in the package notice and downloads nothing", async () => {
    const page = await openEditor(newScreenshotProject());
    let downloads = 0;
    page.on("download", () => (downloads += 1));
    await openExport(page);
    expect(await dialog(page).locator(".vq-plan li").first().getAttribute("class")).toBe("miss");
    await dialog(page).getByRole("button", { name: "Download ZIP package" }).click();
    await expect
      .poll(() => notice(page))
      .toBe("Could not export the package. iPhone: slide 1, 2, 3, 4, 5 still uses a sample screen. Add the real app screenshot.");
    expect(await dialog(page).getByRole("button", { name: "Download ZIP package" }).isEnabled()).toBe(true);
    await page.waitForTimeout(500);
    expect(downloads).toBe(0);
  });

  it("names single exports of a slide and of the banner, and keeps the dialog open", async () => {
    const page = await openEditor(generatedStoreProject("ios", PICTURE, { locales: ["pt-BR"] }));
    await page.getByRole("button", { name: "Open slide 3" }).first().click();
    await openExport(page, "png");
    const single = async () => {
      const download = page.waitForEvent("download");
      await dialog(page).getByRole("button", { name: "This slide only" }).click();
      return (await download).suggestedFilename();
    };
    expect(await single()).toBe("screenshot-03-pt-BR.png");
    expect(await dialog(page).count()).toBe(1);
    await dialog(page).getByRole("button", { name: "JPG", exact: true }).click();
    // A press on the backdrop closes the dialog; the file format stays chosen.
    await dialog(page).click({ position: { x: 5, y: 5 } });
    expect(await dialog(page).count()).toBe(0);
    await page.getByRole("tab", { name: /Banner/ }).click();
    await page.getByRole("button", { name: "Export", exact: true }).click();
    expect(await single()).toBe("banner-01-pt-BR.jpg");
  });
});

// The package as the installer reads it: every file entry maps to its own path in any kind of
// project, except the App Store banner and the languages written with "_", which are skipped.
describe("the store package given to the installer's preview", () => {
  const HOSTCMD = resolve(import.meta.dirname, "../../build/hostcmd");
  const folder = mkdtempSync(join(tmpdir(), "quillary-install-"));
  afterAll(() => rmSync(folder, { recursive: true, force: true }));
  const projects: Record<string, (root: string) => void> = {
    xcode: (root) => mkdirSync(join(root, "App.xcodeproj"), { recursive: true }),
    "android-project": (root) => {
      mkdirSync(join(root, "app/src/main"), { recursive: true });
      writeFileSync(join(root, "app/src/main/AndroidManifest.xml"), "<manifest/>");
    },
  };

  function preview(archive: string, kind: string) {
    const root = join(folder, kind);
    projects[kind]!(root);
    const env = { ...process.env, XDG_DATA_HOME: join(folder, "data") };
    const out = execFileSync(HOSTCMD, ["preview_export", JSON.stringify({ archivePath: archive, projectPath: root })], {
      encoding: "utf8",
      env,
    });
    return JSON.parse(out) as { projectKind: string; files: { source: string; target: string }[]; skipped: string[] };
  }

  it.each([["ios"], ["android"]] as const)("maps the %s package's files into an Xcode and an Android project", async (platform) => {
    const project = generatedStoreProject(platform, PICTURE, { slides: 1, locales: ["en-US", "pt_BR"] });
    const page = await openEditor(project);
    await openExport(page);
    const archive = join(folder, `${platform}.zip`);
    writeFileSync(archive, (await downloadPackage(page)).bytes);
    const names = packagePlan(project, platform, "png").flatMap((step) => (step.kind === "file" ? [step.entry.name] : []));
    const skipped = names.filter((name) => name.startsWith("arte-promocional/") || name.includes("/pt_BR/"));
    expect(skipped.length).toBeGreaterThan(0);
    for (const kind of Object.keys(projects)) {
      const result = preview(archive, kind);
      expect(result.projectKind).toBe(kind);
      expect(result.files.map((file) => [file.source, file.target])).toEqual(
        names.filter((name) => !skipped.includes(name)).map((name) => [name, name]),
      );
      expect(result.skipped).toEqual(skipped);
    }
  });
});

describe("an export while the project cannot be stored", () => {
  it("keeps the storage notice after a successful export until a write succeeds", async () => {
    const page = await openEditor(generatedStoreProject("ios", PICTURE, { slides: 2 }));
    await page.waitForFunction(() => localStorage.getItem("vesk-screenshots-project:default") !== null);
    // Fill the origin's storage to within a few hundred characters of its limit.
    await page.evaluate(() => {
      let size = 1 << 23;
      let kept = 0;
      for (; size >= 64; size >>= 1) {
        try {
          localStorage.setItem("filler", "x".repeat(kept + size));
          kept += size;
        } catch {
          // Too large: try half as much on top of what fitted.
        }
      }
    });
    await page.getByRole("button", { name: "Duplicate slide" }).first().click();
    const full = "Could not save locally. Storage may be full; remove large images in Images.";
    await expect.poll(() => notice(page)).toBe(full);

    await openExport(page);
    const download = page.waitForEvent("download");
    await dialog(page).getByRole("button", { name: "This slide only" }).click();
    await download;
    await page.waitForTimeout(200);
    expect(await notice(page)).toBe(full);

    await page.evaluate(() => localStorage.removeItem("filler"));
    await dialog(page).getByRole("button", { name: "Close", exact: true }).click();
    await page.getByRole("button", { name: "Delete slide" }).first().click();
    await expect.poll(() => page.locator(".vq-notice").count()).toBe(0);
  });
});
