import { describe, expect, it } from "vitest";
import type { SceneDocument } from "../render/types";
import { missingFonts } from "./useRedrawSignals";

const doc = {
  slides: [
    {
      id: "s",
      layers: [
        { id: "a", type: "text", font: "Syne", weight: 800, accentFont: "Instrument Serif" },
        { id: "b", type: "text", font: "Syne", weight: 800 },
      ],
    },
  ],
} as unknown as SceneDocument;

describe("the font check", () => {
  it("asks with the 20-pixel font text, each face once, and skips faces once ready", () => {
    const asked: string[] = [];
    const ready = new Set<string>();
    const missing = missingFonts(doc, (font) => (asked.push(font), font.includes("Syne")), ready);
    expect(asked).toContain('800 20px "Syne"');
    expect(asked).toContain('italic 400 20px "Instrument Serif"');
    expect(asked.filter((font) => font === '800 20px "Syne"')).toHaveLength(1);
    expect(missing.map((request) => request.font)).toContain("Instrument Serif");
    expect(missing.map((request) => request.font)).not.toContain("Syne");
    asked.length = 0;
    missingFonts(doc, (font) => (asked.push(font), false), ready);
    expect(asked).not.toContain('800 20px "Syne"');
  });
});
