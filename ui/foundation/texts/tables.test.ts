import { describe, expect, it } from "vitest";
import { namedTables, type TableName } from "./index";
import listedKeys from "./keys.json";
import { placeholderNames } from "../translator";

// Structural checks over all seven tables: a Portuguese text that lost a placeholder, an
// emphasis marker, a line break or an edge space would break the sentence it is set into,
// and a table that lost rows would leave its texts in English without anyone noticing.

const expected: Record<TableName, { entries: number; withPlaceholders: number }> = {
  libraryTexts: { entries: 122, withPlaceholders: 8 },
  editorTexts: { entries: 265, withPlaceholders: 22 },
  iconMockupTexts: { entries: 194, withPlaceholders: 7 },
  themeTexts: { entries: 536, withPlaceholders: 0 },
  assistantTexts: { entries: 33, withPlaceholders: 2 },
  screenPictureTexts: { entries: 8, withPlaceholders: 0 },
  hostMessageTexts: { entries: 88, withPlaceholders: 30 },
};

const count = (text: string, char: string) => text.split(char).length - 1;
const leading = (text: string) => /^\s*/.exec(text)![0];
const trailing = (text: string) => /\s*$/.exec(text)![0];

describe.each(namedTables)("$name", ({ name, table }) => {
  it("holds its rows, each key once", () => {
    expect(table).toHaveLength(expected[name].entries);
    expect(table.map(([key]) => key)).toEqual(listedKeys[name]);
    expect(new Set(table.map(([key]) => key)).size).toBe(table.length);
    expect(table.filter(([key]) => placeholderNames(key).length > 0)).toHaveLength(expected[name].withPlaceholders);
  });

  it("keeps placeholders, markup, line breaks and edge spaces in every text", () => {
    const faults: string[] = [];
    for (const [english, portuguese] of table) {
      const problems = [
        !english || !portuguese ? "empty" : "",
        [...new Set(placeholderNames(english))].sort().join() !== [...new Set(placeholderNames(portuguese))].sort().join()
          ? "placeholders"
          : "",
        ...["*", "_", "\n"].map((c) => (count(english, c) !== count(portuguese, c) ? `count of ${JSON.stringify(c)}` : "")),
        leading(english) !== leading(portuguese) || trailing(english) !== trailing(portuguese) ? "edge spaces" : "",
        english === portuguese && english !== "Zoom" ? "untranslated" : "",
      ].filter(Boolean);
      if (problems.length) faults.push(`${JSON.stringify(english)}: ${problems.join(", ")}`);
    }
    expect(faults).toEqual([]);
  });
});

describe("all tables", () => {
  it("list 1,246 keys, 1,193 of them distinct", () => {
    const keys = Object.values(listedKeys).flat();
    expect(keys).toHaveLength(1246);
    expect(new Set(keys).size).toBe(1193);
  });

  it("hold 1,246 entries with 1,193 distinct keys", () => {
    const keys = namedTables.flatMap(({ table }) => table.map(([key]) => key));
    expect(keys).toHaveLength(1246);
    expect(new Set(keys).size).toBe(1193);
  });

  // One Portuguese text serves several keys only where the wording really coincides; any
  // other repeat is a text pasted into the wrong row.
  it("share a Portuguese text between keys only in the eleven intended cases", () => {
    const keysOf = new Map<string, Set<string>>();
    for (const { table } of namedTables) {
      for (const [english, portuguese] of table) keysOf.set(portuguese, (keysOf.get(portuguese) ?? new Set()).add(english));
    }
    const shared = [...keysOf].filter(([, keys]) => keys.size > 1).map(([text, keys]) => [text, [...keys].sort()]);
    expect(Object.fromEntries(shared)).toEqual({
      Idioma: ["Language", "Phrase"],
      Começar: ["Start", "Start now"],
      "Aplicar ao app": ["Apply to app", "Apply to the app"],
      Destaque: ["Accent", "Showcase"],
      Espaçamento: ["Letter spacing", "Padding"],
      Nenhum: ["No pattern", "None"],
      Brilho: ["Gloss", "Shine", "Sparkle"],
      "Em destaque no Brasil": ["Featured in the US", "Featured worldwide"],
      Painel: ["Dashboard", "Panel"],
      Caixa: ["Box", "Ledger"],
      Dupla: ["Crew", "Duo"],
    });
  });

  it("give a key shared by several tables the same text in each", () => {
    const seen = new Map<string, { table: string; text: string }>();
    const faults: string[] = [];
    for (const { name, table } of namedTables) {
      for (const [english, portuguese] of table) {
        const earlier = seen.get(english);
        if (earlier && earlier.text !== portuguese) {
          faults.push(
            `${JSON.stringify(english)}: ${earlier.table} ${JSON.stringify(earlier.text)}, ${name} ${JSON.stringify(portuguese)}`,
          );
        }
        if (!earlier) seen.set(english, { table: name, text: portuguese });
      }
    }
    expect(faults).toEqual([]);
  });
});
