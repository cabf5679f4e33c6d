import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import listedKeys from "./keys.json";

// Every literal text that the interface passes to translate() must be a key of the tables:
// a key typed with a straight apostrophe, a missing ellipsis or a lost edge space would
// otherwise stay English for ever without anyone noticing.

const uiRoot = fileURLToPath(new URL("../..", import.meta.url));

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "node_modules" ? [] : sourceFiles(path);
    return /\.(ts|tsx)$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const escapes: Record<string, string> = { n: "\n", t: "\t", r: "\r", b: "\b", f: "\f", v: "\v", "0": "\0" };

/** The value of a JavaScript string literal's body (quotes removed). */
function literalValue(body: string): string {
  return body.replace(/\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|\r?\n|[\s\S])/g, (_, e: string) => {
    if (e.startsWith("u{")) return String.fromCodePoint(parseInt(e.slice(2, -1), 16));
    if (/^[ux]/.test(e) && e.length > 1) return String.fromCharCode(parseInt(e.slice(1), 16));
    if (e === "\n" || e === "\r\n") return "";
    return escapes[e] ?? e;
  });
}

// A call of the function itself (not a method of another object) whose first argument is a
// plain literal; template literals with substitutions are built at run time and skipped.
const call = /(?<![.\w$])translate\(\s*(?:"((?:[^"\\\n]|\\.)*)"|'((?:[^'\\\n]|\\.)*)'|`((?:[^`\\$]|\\.|\$(?!\{))*)`)\s*[,)]/g;

function literalKeys(source: string): string[] {
  return Array.from(source.matchAll(call), (m) => literalValue(m[1] ?? m[2] ?? m[3] ?? ""));
}

describe("literal keys", () => {
  it.each([
    [`translate("Save")`, ["Save"]],
    [`translate('Let\\'s go 🙌', { n })`, ["Let's go 🙌"]],
    ["translate(`Your *highlight*\\nhere`)", ["Your *highlight*\nhere"]],
    [`translate("Could not open \\"{name}\\".", { name })`, ['Could not open "{name}".']],
    ['translate(`${a} b`); t.translate("x"); translate(key)', []],
    [`translate(\n  " · sample screen on {slides}",\n  { slides })`, [" · sample screen on {slides}"]],
  ])("reads %j", (source, keys) => {
    expect(literalKeys(source)).toEqual(keys);
  });

  it("are keys of the tables in every interface source", () => {
    // The key list, not the tables, so that the check holds while a table is being written.
    const known = new Set(Object.values(listedKeys).flat());
    const unknown = sourceFiles(uiRoot).flatMap((file) =>
      literalKeys(readFileSync(file, "utf8"))
        .filter((key) => !known.has(key))
        .map((key) => `${relative(uiRoot, file)}: ${JSON.stringify(key)}`),
    );
    expect(unknown).toEqual([]);
  });
});
