import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { formatIds, storeFormats, type StorePlatform } from "../../ui/document/formats";
import { packageLayout } from "../../ui/foundation/packageLayout";
import { iconPackageFiles } from "../../ui/icon/iconPackage";
import { ZipArchive } from "../../ui/render/zipArchive";
import { packagePlan } from "../../ui/screenshots/export/packagePlan";
import { generatedStoreProject, setOf, storeProject, uploads } from "../support/storeProjects";
import { downloadPackage, openEditor, openExport, PICTURE } from "./exportSession";

const HOSTCMD = resolve(import.meta.dirname, "../../build/hostcmd");
const folder = mkdtempSync(join(tmpdir(), "quillary-install-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

type ProjectKind = "xcode" | "flutter" | "android-app" | "android-project";
const projects: Record<ProjectKind, (root: string) => void> = {
  xcode: (root) => mkdirSync(join(root, "App.xcodeproj"), { recursive: true }),
  flutter: (root) => {
    mkdirSync(root, { recursive: true });
    writeFileSync(join(root, "pubspec.yaml"), "name: app\n");
  },
  "android-app": (root) => {
    mkdirSync(join(root, "src/main"), { recursive: true });
    writeFileSync(join(root, "src/main/AndroidManifest.xml"), "<manifest/>");
  },
  "android-project": (root) => {
    mkdirSync(join(root, "app/src/main"), { recursive: true });
    writeFileSync(join(root, "app/src/main/AndroidManifest.xml"), "<manifest/>");
  },
};
const kinds = Object.keys(projects) as ProjectKind[];

function preview(archive: string, kind: ProjectKind) {
  const root = join(folder, kind);
  projects[kind](root);
  const env = { ...process.env, XDG_DATA_HOME: join(folder, "data") };
  const out = execFileSync(HOSTCMD, ["preview_export", JSON.stringify({ archivePath: archive, projectPath: root })], {
    encoding: "utf8",
    env,
  });
  return JSON.parse(out) as { projectKind: string; files: { source: string; target: string }[]; skipped: string[] };
}

// The package as the installer reads it: every file entry maps to its own path in any kind of
// project, except the App Store banner, which is skipped.
describe("the store package given to the installer's preview", () => {
  it.each([["ios"], ["android"]] as const)("maps the %s package's files into an Xcode and an Android project", async (platform) => {
    const project = generatedStoreProject(platform, PICTURE, { slides: 1, locales: ["en-US", "pt-BR"] });
    const page = await openEditor(project);
    await openExport(page);
    const archive = join(folder, `${platform}.zip`);
    writeFileSync(archive, (await downloadPackage(page)).bytes);
    const names = packagePlan(project, platform, "png").flatMap((step) => (step.kind === "file" ? [step.entry.name] : []));
    const skipped = names.filter((name) => name.startsWith("arte-promocional/"));
    expect(skipped).toHaveLength(platform === "ios" ? 2 : 0);
    for (const kind of ["xcode", "android-project"] as const) {
      const result = preview(archive, kind);
      expect(result.projectKind).toBe(kind);
      expect(result.files.map((file) => [file.source, file.target])).toEqual(
        names.filter((name) => !skipped.includes(name)).map((name) => [name, name]),
      );
      expect(result.skipped).toEqual(skipped);
    }
  });
});

// Every name that the page plans, in every format, file type and slide number, and for codes
// near the edge of what a store language may be: each store file lands at its own path in
// every kind of project, and each half of the icon package in the kinds that take it. Only the
// App Store banner is left out.
describe("every name the page plans, given to the installer's preview", () => {
  const languages = ["en", "pt-BR", "zh-Hans-CN", `${"a".repeat(16)}-${"b".repeat(18)}`, "pt_BR", "a".repeat(36), "-x", "x-"];
  const exportable = languages.slice(0, 4);

  function storeNames(platform: StorePlatform): string[] {
    const names = new Set<string>();
    for (const id of formatIds.filter((format) => storeFormats[format]!.platform === platform)) {
      const { device, maxScreenshots } = storeFormats[id]!;
      const sets = { [`${platform}-phone`]: setOf(uploads(maxScreenshots)), [`${platform}-tablet`]: setOf(uploads(maxScreenshots)) };
      for (const locale of languages)
        for (const ext of ["png", "jpg"] as const) {
          const project = storeProject({ sets, profileFormats: { [`${platform}-${device}`]: id }, locales: [locale] });
          for (const step of packagePlan(project, platform, ext)) if (step.kind === "file") names.add(step.entry.name);
        }
    }
    for (const locale of exportable) expect([...names].some((name) => name.includes(`/${locale}/`))).toBe(true);
    return [...names];
  }

  const { appStore, icons } = packageLayout;
  const packages: [string, () => string[], (name: string, kind: ProjectKind) => boolean][] = [
    ["App Store", () => storeNames("ios"), (name) => !name.startsWith(appStore.promotionalArt)],
    ["Google Play", () => storeNames("android"), () => true],
    [
      "icon",
      () => iconPackageFiles().map((file) => file.name),
      (name, kind) => kind === "flutter" || name.startsWith(icons.iosSet) === (kind === "xcode"),
    ],
  ];

  it.each(packages)("maps the %s package's files in every kind of project", async (label, plannedNames, lands) => {
    const names = plannedNames();
    const zip = new ZipArchive();
    for (const name of names) zip.addFile(name, "x");
    const archive = join(folder, `${label}.zip`);
    writeFileSync(archive, await zip.bytes());
    for (const kind of kinds) {
      const result = preview(archive, kind);
      expect(result.projectKind).toBe(kind);
      expect(result.skipped, kind).toEqual(names.filter((name) => !lands(name, kind)));
      const files = result.files.map((file) => file.source);
      expect(files, kind).toEqual(names.filter((name) => lands(name, kind)));
      if (label !== "icon") expect(result.files.every((file) => file.target === file.source)).toBe(true);
    }
  });
});
