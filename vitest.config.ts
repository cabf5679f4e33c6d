import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { defineConfig } from "vitest/config";
import { workers } from "./tests/support/workers";

const INCLUDE = ["ui/**/*.test.ts", "ui/**/*.test.tsx", "scripts/**/*.test.ts"];

// The test files that run in a page's environment (a comment `@vitest-environment jsdom`) or
// change what modules see when they load: stubbed globals (a page's storage, its language),
// mocked or reloaded modules.
const PAGE_LIKE = /@vitest-environment jsdom|vi\.(stubGlobal|mock|doMock|resetModules)\(/;

function pageFiles(): string[] {
  const found: string[] = [];
  for (const root of ["ui", "scripts"])
    for (const entry of readdirSync(root, { recursive: true, encoding: "utf8" }))
      if (/\.test\.tsx?$/.test(entry) && PAGE_LIKE.test(readFileSync(join(root, entry), "utf8"))) found.push(join(root, entry));
  return found;
}
const PAGE_FILES = pageFiles();

// Interface logic: pure modules under Node, no browser. The limit leaves room for a busy or
// small machine, where this layer runs beside the others.
//
// Most of this layer's time went into loading modules again for every file. The files of pure
// logic share their workers' loaded modules, since what they test keeps no state of its own
// between calls; the files that run in a page's environment, or stub what one gives, keep theirs
// apart, since a page's settings (its language, its storage) are read once, when a module loads.
export default defineConfig({
  test: {
    environment: "node",
    testTimeout: 60000,
    // Half the cores: beside the other layers, more workers only wait longer to start (a
    // worker that has not started within a minute fails its file).
    maxWorkers: workers(0.5, 8),
    projects: [
      { extends: true, test: { name: "logic", include: INCLUDE, exclude: PAGE_FILES, isolate: false } },
      // Each page file gets a context of its own inside a worker that lives on, rather than a
      // process of its own: starting a process per file cost half this project's CPU, and on a
      // busy machine a process that has not answered within Vitest's fixed minute fails its file.
      {
        extends: true,
        test: { name: "page", include: PAGE_FILES, pool: "vmForks", setupFiles: ["tests/support/pageGlobals.ts"] },
      },
    ],
  },
});
