import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";

// The interface's folders depend on each other in one direction only; the gallery is a
// test-only page that the product never imports.
const ALLOWED: Record<string, string[]> = {
  foundation: [],
  bridge: ["foundation"],
  render: ["foundation"],
  generator: ["foundation", "render"],
  document: ["foundation", "render", "generator"],
  screenshots: ["foundation", "render", "generator", "document", "bridge"],
  icon: ["foundation", "render", "bridge"],
  mockups: ["foundation", "render", "generator", "document", "screenshots", "bridge"],
  assistant: ["foundation", "bridge", "render", "generator", "document", "icon", "mockups"],
  install: ["foundation", "bridge"],
  library: ["foundation", "bridge", "render", "generator", "document", "icon", "screenshots", "mockups", "assistant", "install"],
  gallery: ["foundation", "render", "generator", "document", "screenshots", "icon", "mockups", "bridge", "assets"],
};

const UI = resolve(import.meta.dirname);

function sourceFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

function folderOf(path: string): string {
  const inside = relative(UI, path);
  return inside.includes(sep) ? inside.split(sep)[0]! : "";
}

function importedFolders(file: string): string[] {
  const text = readFileSync(file, "utf8");
  const specifiers = [...text.matchAll(/(?:from|import)\s*\(?\s*"(\.[^"]+)"/g)].map((match) => match[1]!);
  return specifiers.map((specifier) => {
    const target = resolve(dirname(file), specifier);
    return relative(UI, target).startsWith("..") ? "<outside>" : folderOf(target);
  });
}

describe("module boundaries", () => {
  const files = sourceFiles(UI);

  it.each(Object.keys(ALLOWED))("%s imports only what lies below it", (folder) => {
    const offending = files
      .filter((file) => folderOf(file) === folder)
      .flatMap((file) =>
        importedFolders(file)
          .filter((target) => target !== folder && !ALLOWED[folder]!.includes(target))
          .map((target) => `${relative(UI, file)} -> ${target}`),
      );
    expect(offending).toEqual([]);
  });

  it("the document model imports no React", () => {
    const offending = files
      .filter((file) => folderOf(file) === "document")
      .filter((file) => /(?:from|import)\s*\(?\s*"react(?:-dom)?(?:\/[^"]*)?"/.test(readFileSync(file, "utf8")))
      .map((file) => relative(UI, file));
    expect(offending).toEqual([]);
  });

  it("no product module imports the gallery or anything outside the interface", () => {
    const offending = files
      .filter((file) => folderOf(file) !== "gallery")
      .flatMap((file) =>
        importedFolders(file)
          .filter((target) => target === "gallery" || target === "<outside>")
          .map((target) => `${relative(UI, file)} -> ${target}`),
      );
    expect(offending).toEqual([]);
  });
});

describe("the screenshot editor's pure modules", () => {
  it("no .ts file of screenshots whose name does not begin with use imports React", () => {
    const folder = join(UI, "screenshots");
    const offending = readdirSync(folder)
      .filter((name) => /\.ts$/.test(name) && !name.startsWith("use"))
      .filter((name) => /from\s+"react(-dom)?(\/[^"]*)?"/.test(readFileSync(join(folder, name), "utf8")));
    expect(offending).toEqual([]);
  });
});
