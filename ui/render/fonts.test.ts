import { describe, expect, it } from "vitest";
import { accentFontStyle, fontsOfDoc, loadFonts, nearestWeight } from "./fonts";
import type { TextLayer } from "../document/scene/layers";
import type { SceneDocument } from "./types";

describe("weights", () => {
  it.each([
    ["Nunito", 600, 500],
    ["Nunito", 650, 700],
    ["Syne", 400, 800],
    ["Inter Variable", 1000, 900],
    ["Unknown Sans", 650, 650],
  ])("nearestWeight(%s, %i) is %i", (family, wanted, expected) => {
    expect(nearestWeight(family, wanted)).toBe(expected);
  });

  it.each([
    ["Instrument Serif", "Inter Variable", 800, { weight: 400, italic: true }],
    ["Inter Variable", "Inter Variable", 800, { weight: 800, italic: false }],
    ["Caveat", "Anton", 400, { weight: 700, italic: false }],
    ["Unknown Serif", "Anton", 900, { weight: 400, italic: false }],
  ])("accentFontStyle(%s, %s, %i)", (accent, base, weight, expected) => {
    expect(accentFontStyle(accent, base, weight)).toEqual(expected);
  });
});

describe("fontsOfDoc and loadFonts", () => {
  const title: TextLayer = {
    id: "a",
    type: "text",
    x: 0,
    y: 0,
    text: "Hi",
    w: 100,
    font: "Anton",
    weight: 400,
    size: 40,
    lh: 1,
    ls: 0,
    color: "#fff",
    accent: "#f00",
    accentFont: "Instrument Serif",
  };
  const doc: SceneDocument = {
    theme: "t",
    palette: 0,
    bg: { type: "solid" },
    ref: { w: 1000, h: 2000 },
    slides: [{ id: "s", layers: [title, { id: "b", type: "badge", x: 0, y: 0, size: 20, font: "Nunito", color: "#fff" }] }],
  };

  it("lists text faces, badge weights and the screens' faces", () => {
    expect(fontsOfDoc(doc)).toEqual([
      { font: "Anton", weight: 400 },
      { font: "Instrument Serif", weight: 400, italic: true },
      ...[500, 700, 800, 900].map((weight) => ({ font: "Nunito", weight })),
      ...[500, 700, 800].map((weight) => ({ font: "Inter Variable", weight })),
    ]);
  });

  it("requests each distinct face once and settles even when some fail", async () => {
    const asked: string[] = [];
    await loadFonts([...fontsOfDoc(doc), { font: "Anton", weight: 400 }], async (font, sample) => {
      asked.push(`${font}|${sample}`);
      if (font.includes("Nunito")) throw new Error("missing");
    });
    expect(asked).toHaveLength(9);
    expect(asked.slice(0, 2)).toEqual(['400 40px "Anton"|Aa', 'italic 400 40px "Instrument Serif"|Aa']);
  });
});
