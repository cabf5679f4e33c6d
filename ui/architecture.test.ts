import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

// The interface's folders depend on each other in one direction only; the gallery is a
// test-only page that the product never imports. Every folder must be listed here, so that a
// new folder takes its place in the order before it holds any code.
const ALLOWED: Record<string, string[]> = {
  foundation: [],
  // The layer kinds, a room of the document folder that lies under the renderer.
  "document/scene": ["foundation"],
  bridge: ["foundation"],
  render: ["foundation", "document/scene"],
  generator: ["foundation", "document/scene", "render"],
  document: ["foundation", "document/scene", "render", "generator"],
  // What both scene editors are made of: history, autosave, layer editing, canvas, dock, panels.
  editor: ["foundation", "document/scene", "render", "generator", "document"],
  icon: ["foundation", "document/scene", "render", "bridge"],
  // The store listing preview shows the project's icon with the icon editor's own renderer.
  screenshots: ["foundation", "document/scene", "render", "generator", "document", "editor", "icon", "bridge"],
  mockups: ["foundation", "document/scene", "render", "generator", "document", "editor", "bridge"],
  assistant: ["foundation", "bridge", "document/scene", "render", "generator", "document", "icon", "mockups"],
  install: ["foundation", "bridge"],
  library: ["foundation", "bridge", "document/scene", "render", "generator", "document", "editor", "icon", "mockups", "assistant"],
  // The app's frame: the header, the error boundary, and the view that mounts every editor.
  app: [
    "foundation",
    "bridge",
    "document/scene",
    "render",
    "generator",
    "document",
    "editor",
    "icon",
    "screenshots",
    "mockups",
    "assistant",
    "install",
    "library",
  ],
  // The test pages take the product's sheets whole, the frame's and the library's included.
  gallery: [
    "foundation",
    "document/scene",
    "render",
    "generator",
    "document",
    "editor",
    "screenshots",
    "icon",
    "mockups",
    "assistant",
    "install",
    "library",
    "app",
    "bridge",
    "assets",
  ],
  assets: [],
};

// The root file (main.tsx) mounts the app over every product folder; nothing below it may
// import it.
const ROOT = "the root view";
const ROOT_ALLOWED = Object.keys(ALLOWED).filter((folder) => folder !== "gallery");

// Folders whose modules run without a page: in Node, in workers, in exports. They import no
// React, and loading them touches no DOM.
const WITHOUT_DOM = ["document/scene", "render", "generator", "document"];

const UI = resolve(import.meta.dirname);
const PACKAGE = JSON.parse(readFileSync(resolve(UI, "../package.json"), "utf8")) as { dependencies: Record<string, string> };

interface Source {
  path: string;
  name: string;
  folder: string;
  test: boolean;
}

function sourceFiles(folder: string): Source[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    if (!/\.tsx?$/.test(name) || name.endsWith(".d.ts")) return [];
    return [{ path, name: relative(UI, path), folder: folderOf(path), test: /\.test\.tsx?$/.test(name) }];
  });
}

// A file directly in ui/ belongs to the root view; an import of a folder itself ("../install")
// lands in that folder; a room within a folder ("document/scene") is a folder of its own.
function folderOf(path: string): string {
  const inside = relative(UI, path).split(sep).join("/");
  const room = Object.keys(ALLOWED).find((folder) => folder.includes("/") && (inside === folder || inside.startsWith(`${folder}/`)));
  if (room !== undefined) return room;
  const isFolder = statSync(path, { throwIfNoEntry: false })?.isDirectory() ?? false;
  return inside.includes("/") || isFolder ? inside.split("/")[0]! : ROOT;
}

function specifiers(file: string): string[] {
  const text = readFileSync(file, "utf8");
  return [...text.matchAll(/(?:\bfrom|\bimport)\s*\(?\s*["']([^"']+)["']/g)].map((match) => match[1]!);
}

/** The interface folder a relative import lands in, or "<outside>". */
function targetFolder(file: string, specifier: string): string {
  const target = resolve(dirname(file), specifier.replace(/\?.*$/, ""));
  return relative(UI, target).startsWith("..") ? "<outside>" : folderOf(target);
}

/** The package a bare import names: "react" for "react-dom/client" is "react-dom". */
function packageOf(specifier: string): string {
  const parts = specifier.split("/");
  return specifier.startsWith("@") ? parts.slice(0, 2).join("/") : parts[0]!;
}

function allowedFor(folder: string): string[] | undefined {
  return folder === ROOT ? ROOT_ALLOWED : ALLOWED[folder];
}

/** Every import of `file` that breaks the rules, as "file -> what: why". */
function offences(source: Source): string[] {
  const allowed = allowedFor(source.folder) ?? [];
  return specifiers(source.path).flatMap((specifier) => {
    const offence = (why: string) => [`${source.name} -> ${specifier}: ${why}`];
    if (specifier.startsWith(".")) {
      const target = targetFolder(source.path, specifier);
      if (target === source.folder) return [];
      if (target === "<outside>") return source.test ? [] : offence("outside the interface");
      if (target === ROOT) return offence("imports the root view");
      return allowed.includes(target) ? [] : offence(`${source.folder} may not import ${target}`);
    }
    const name = packageOf(specifier);
    if (WITHOUT_DOM.includes(source.folder) && (name === "react" || name === "react-dom"))
      return offence("React in a folder that runs without a page");
    if (source.test) return [];
    return Object.hasOwn(PACKAGE.dependencies, name) ? [] : offence("not a run-time dependency of the product");
  });
}

/** The file a relative import names: the module itself, or a folder's index. */
function resolveModule(file: string, specifier: string): string | undefined {
  const target = resolve(dirname(file), specifier.replace(/\?.*$/, ""));
  const candidates = [target, `${target}.ts`, `${target}.tsx`, join(target, "index.ts"), join(target, "index.tsx")];
  return candidates.find((path) => statSync(path, { throwIfNoEntry: false })?.isFile() === true);
}

/** Every cycle of imports between files, type-only imports included, as "a -> b -> a". */
function fileCycles(files: Source[]): string[] {
  const edges = new Map(
    files.map((source) => [
      source.path,
      specifiers(source.path)
        .filter((specifier) => specifier.startsWith("."))
        .map((specifier) => resolveModule(source.path, specifier))
        .filter((path): path is string => path !== undefined && /\.tsx?$/.test(path)),
    ]),
  );
  const cycles: string[] = [];
  const state = new Map<string, "open" | "done">();
  const trail: string[] = [];
  const visit = (path: string): void => {
    state.set(path, "open");
    trail.push(path);
    for (const next of edges.get(path) ?? []) {
      if (state.get(next) === "open") cycles.push([...trail.slice(trail.indexOf(next)), next].map((p) => relative(UI, p)).join(" -> "));
      else if (!state.has(next)) visit(next);
    }
    trail.pop();
    state.set(path, "done");
  };
  for (const path of edges.keys()) if (!state.has(path)) visit(path);
  return cycles;
}

describe("module boundaries", () => {
  const files = sourceFiles(UI);

  it("lists every folder of the interface", () => {
    const folders = readdirSync(UI).filter((name) => statSync(join(UI, name)).isDirectory());
    const unlisted = folders.filter((folder) => !Object.hasOwn(ALLOWED, folder));
    expect(unlisted, `folders missing from the table in ui/architecture.test.ts: ${unlisted.join(", ")}`).toEqual([]);
  });

  it("keeps the table free of cycles", () => {
    const cycles: string[] = [];
    const reaches = (from: string, to: string, seen = new Set<string>()): boolean =>
      (ALLOWED[from] ?? []).some((next) => next === to || (!seen.has(next) && (seen.add(next), reaches(next, to, seen))));
    for (const folder of Object.keys(ALLOWED)) if (reaches(folder, folder)) cycles.push(folder);
    expect(cycles).toEqual([]);
  });

  it("has no cycle of imports between files, type-only imports included", () => {
    expect(fileCycles(files)).toEqual([]);
  });

  it.each([...Object.keys(ALLOWED), ROOT])("%s imports only what lies below it, tests included", (folder) => {
    expect(files.filter((file) => file.folder === folder).flatMap(offences)).toEqual([]);
  });

  it.each(WITHOUT_DOM)("%s loads without a page", async (folder) => {
    expect(typeof document).toBe("undefined");
    const modules = files.filter((file) => file.folder === folder && !file.test);
    const failures: string[] = [];
    for (const file of modules) {
      await import(/* @vite-ignore */ pathToFileURL(file.path).href).catch((error: unknown) =>
        failures.push(`${file.name}: ${String(error)}`),
      );
    }
    expect(failures).toEqual([]);
  });
});

describe("the scene editors' pure modules", () => {
  it.each(["editor", "screenshots"])("no .ts file of %s whose name does not begin with use imports React", (name) => {
    const folder = join(UI, name);
    const offending = readdirSync(folder)
      .filter((file) => /\.ts$/.test(file) && !file.startsWith("use"))
      .filter((file) => /from\s+"react(-dom)?(\/[^"]*)?"/.test(readFileSync(join(folder, file), "utf8")));
    expect(offending).toEqual([]);
  });
});
