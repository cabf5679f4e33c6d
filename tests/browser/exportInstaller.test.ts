import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { packagePlan } from "../../ui/screenshots/export/packagePlan";
import { generatedStoreProject } from "../support/storeProjects";
import { downloadPackage, openEditor, openExport, PICTURE } from "./exportSession";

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
