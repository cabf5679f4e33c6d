import { describe, expect, it } from "vitest";
import { glyphOf, iconGlyphs } from "./glyphs";
import { defaultIconSettings } from "./settings";
import { applyIconTemplate, iconCategories, iconTemplates, makeIconTemplate } from "./templates";

describe("iconGlyphs", () => {
  it("lists the 30 glyph ids in the order the assistant offers them", () => {
    expect(Object.keys(iconGlyphs)).toEqual(
      "sparkle bolt star heart check play home pin plane mountain sun moon cloud drop flame leaf cup bag box coin lock chat camera music book pencil clock bell gamepad diamond".split(
        " ",
      ),
    );
  });

  it("finds no glyph under a name every object inherits", () => {
    expect(glyphOf("constructor")).toBeUndefined();
    expect(glyphOf("toString")).toBeUndefined();
    expect(glyphOf(7)).toBeUndefined();
    expect(glyphOf("play")?.label).toBe("Play");
  });
});

describe("iconTemplates", () => {
  it("are 24 with distinct ids, each makeIconTemplate of its own row and a known glyph", () => {
    expect(iconTemplates).toHaveLength(24);
    expect(new Set(iconTemplates.map((t) => t.id)).size).toBe(24);
    for (const t of iconTemplates) {
      const { clipart, backgroundColor, gradientColor, color } = t.settings;
      expect(makeIconTemplate(t.id, t.name, t.category, t.note, clipart, backgroundColor, gradientColor, color)).toEqual(t);
      expect(glyphOf(clipart)).toBeDefined();
    }
  });

  it("draw a glyph on a top-to-bottom gradient with padding 23, shadow 28 and gloss 40, the rest from the defaults", () => {
    const { settings } = makeIconTemplate("x", "X", "Travel", "n", "sun", "#111111", "#222222");
    expect(settings).toEqual({
      ...defaultIconSettings,
      source: "clipart",
      clipart: "sun",
      color: "#ffffff",
      background: "gradient",
      backgroundColor: "#111111",
      gradientColor: "#222222",
      gradientAngle: 180,
      padding: 23,
      shadow: 28,
      gloss: 40,
    });
  });

  it("cover every category, Health and fitness the most", () => {
    const counts = new Map(iconCategories.map((category) => [category, 0]));
    for (const t of iconTemplates) counts.set(t.category, counts.get(t.category)! + 1);
    expect(counts.size).toBe(14);
    expect([...counts.values()].every((count) => count > 0)).toBe(true);
    expect(counts.get("Health and fitness")).toBe(4);
    expect(Math.max(...counts.values())).toBe(4);
  });

  it("cannot be changed by a caller", () => {
    expect(() => {
      (iconTemplates[0]!.settings as { padding: number }).padding = 1;
    }).toThrow(TypeError);
  });
});

describe("applyIconTemplate", () => {
  it("takes the template's look and keeps the platform, size, corners, text and picture", () => {
    const current = {
      ...defaultIconSettings,
      radius: 0,
      platform: "android" as const,
      size: 192,
      text: "Hi",
      image: "data:x",
      rotation: 45,
    };
    const template = iconTemplates.find((t) => t.id === "cafeina")!;
    expect(applyIconTemplate(current, template)).toEqual({
      ...template.settings,
      radius: 0,
      platform: "android",
      size: 192,
      text: "Hi",
      image: "data:x",
    });
  });
});
