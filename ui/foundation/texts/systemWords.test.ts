import { describe, expect, it } from "vitest";
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { namedTables } from "./index";
import hostMessages from "./hostMessages.json";

// Every text the user reads, in both languages, and the host's own sentences: none may name
// another desktop system's places or programs, which a user of this one cannot find. The
// site fetcher's User-Agent is no text for the user and is not checked.

const FOREIGN = /\b(Mac|macOS|OS X|Finder|Explorer|Windows|Keychain|Spotlight|iCloud|Dock)\b|\b(the|no) Terminal\b|⌘/;

function hostHeaders(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return hostHeaders(path);
    return entry.name === "messages.h" ? [path] : [];
  });
}

describe("texts for this system", () => {
  it("no translation table names another system's places or programs", () => {
    const found = namedTables.flatMap(({ name, table }) =>
      table.flatMap(([english, portuguese]) =>
        [english, portuguese].filter((text) => FOREIGN.test(text)).map((text) => `${name}: ${text}`),
      ),
    );
    expect(found).toEqual([]);
  });

  it("nor does any host message, in the shared list or in the host's own headers", () => {
    const shared = hostMessages.flatMap(({ en, pt }) => [en, pt]).filter((text) => FOREIGN.test(text));
    const headers = hostHeaders(resolve(import.meta.dirname, "../../../host")).flatMap((path) =>
      [...readFileSync(path, "utf8").matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((match) => match[1]!).filter((text) => FOREIGN.test(text)),
    );
    expect([...shared, ...headers]).toEqual([]);
  });
});
