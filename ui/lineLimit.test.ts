import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";

// No product source file grows beyond 500 lines: a file that does is split along its
// concerns. Data tables whose names say so (theme tables, text tables) are exempt.
const LIMIT = 500;
const REPOSITORY = resolve(import.meta.dirname, "..");

const PRODUCT = [
  { folder: "ui", source: /\.(tsx?|css)$/, test: /\.test\.tsx?$|\.d\.ts$/ },
  { folder: "host", source: /\.(cpp|h)$/, test: /_test\.cpp$|(^|\/)test_support\.(cpp|h)$/ },
];
const DATA_TABLE = /(Tables|Texts)\.ts$/;

function files(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    return entry.isDirectory() ? files(path) : [path];
  });
}

function lineCount(path: string): number {
  const text = readFileSync(path, "utf8");
  return text.split("\n").length - (text.endsWith("\n") ? 1 : 0);
}

describe("file length", () => {
  it.each(PRODUCT)("no product file under $folder/ is longer than 500 lines", ({ folder, source, test }) => {
    const long = files(join(REPOSITORY, folder))
      .map((path) => relative(REPOSITORY, path))
      .filter((name) => source.test(name) && !test.test(name) && !DATA_TABLE.test(name))
      .map((name) => ({ name, lines: lineCount(join(REPOSITORY, name)) }))
      .filter(({ lines }) => lines > LIMIT)
      .map(({ name, lines }) => `${name}: ${lines} lines`);
    expect(long).toEqual([]);
  });
});
