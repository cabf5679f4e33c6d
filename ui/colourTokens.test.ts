import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";

// Every colour of the interface's sheets is named once, in the tokens sheet; the other sheets
// use it through its variable, so that a colour changes in one place.
const UI = resolve(import.meta.dirname);
const TOKENS = "foundation/tokens.css";
const LITERAL = /#[0-9a-f]{3,8}\b|\b(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch|color)\(/gi;

function sheets(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sheets(path);
    return entry.name.endsWith(".css") ? [relative(UI, path)] : [];
  });
}

/** The literal colours of a sheet outside its comments, as "line: literal". */
function literalColours(text: string): string[] {
  const bare = text.replace(/\/\*[\s\S]*?\*\//g, (comment) => comment.replace(/[^\n]/g, " "));
  return bare.split("\n").flatMap((line, index) => [...line.matchAll(LITERAL)].map((match) => `${index + 1}: ${match[0]}`));
}

describe("colour tokens", () => {
  it("finds literal colours and ignores those in comments", () => {
    const sheet = "/* #fff */\na { color: #0b0b0f; }\nb { background: rgba(0, 0, 0, 0.5); border-color: var(--border); }\n";
    expect(literalColours(sheet)).toEqual(["2: #0b0b0f", "3: rgba("]);
  });

  it("no sheet but the tokens sheet writes a colour literally", () => {
    const found = sheets(UI)
      .filter((name) => name !== TOKENS)
      .flatMap((name) => literalColours(readFileSync(join(UI, name), "utf8")).map((hit) => `${name}:${hit}`));
    expect(found).toEqual([]);
  });
});
