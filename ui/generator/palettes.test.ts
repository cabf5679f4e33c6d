import { describe, expect, it } from "vitest";
import { colorHarmonies, darkPalette, harmonyPalette, lightPalette, meshBackground, paletteFromColors } from "./palettes";

const paletteFields = ["bg", "text", "sub", "accent", "finish", "chipBg", "chipText", "dark", "screen"];

describe("palette constructors", () => {
  it("write the record's fields in order, with the name first", () => {
    const bg = { type: "solid" as const, color: "#000000" };
    expect(Object.keys(darkPalette("N", bg, "#111111", "#222222", "#333333"))).toEqual(["name", ...paletteFields]);
    expect(Object.keys(lightPalette("N", bg, "#111111", "#222222", "#333333", "#444444"))).toEqual(["name", ...paletteFields]);
  });

  it("take accent before sub in dark palettes and default light finishes to silver", () => {
    const bg = { type: "solid" as const, color: "#000000" };
    const dark = darkPalette("N", bg, "#aaaaaa", "#bbbbbb", "#cccccc");
    expect([dark.accent, dark.sub, dark.text, dark.chipBg, dark.chipText, dark.finish]).toEqual([
      "#aaaaaa",
      "#bbbbbb",
      "#fffffe",
      "rgba(255,255,255,0.95)",
      "#14121f",
      "black",
    ]);
    const light = lightPalette("N", bg, "#101010", "#202020", "#303030", "#404040");
    expect([light.finish, light.chipBg, light.chipText, light.dark]).toEqual(["silver", "#ffffff", "#101010", false]);
  });

  it("store a blob's alpha only when it is given", () => {
    expect(
      meshBackground("#000000", [
        [0.1, 0.2, 0.3, "#ffffff"],
        [0.4, 0.5, 0.6, "#000000", 0.8],
      ]).blobs,
    ).toEqual([
      { x: 0.1, y: 0.2, r: 0.3, c: "#ffffff" },
      { x: 0.4, y: 0.5, r: 0.6, c: "#000000", a: 0.8 },
    ]);
  });
});

describe("paletteFromColors", () => {
  it("builds a light palette on a pale gradient of the base", () => {
    expect(paletteFromColors("#5b78ff", "#5b78ff", false)).toEqual({
      bg: { type: "linear", colors: ["#e8ecff", "#ffffff"], angle: 180, grain: 0.2 },
      text: "#10162e",
      sub: "#666a78",
      accent: "#0029e6",
      finish: "silver",
      chipBg: "#ffffff",
      chipText: "#10162e",
      dark: false,
      screen: "#5b78ff",
    });
  });

  it("builds a dark palette that may search toward black at the white-text threshold", () => {
    const p = paletteFromColors("#5b78ff", "#5b78ff", true);
    expect(Object.keys(p)).toEqual(paletteFields);
    expect(p.bg).toMatchObject({ type: "mesh", base: "#0b0e1f", grain: 0.35 });
    expect(p.bg.type === "mesh" && p.bg.blobs?.[0]).toEqual({ x: 0.15, y: 0.1, r: 0.9, c: "#4767ff" });
    expect([p.sub, p.accent, p.text, p.finish, p.screen]).toEqual(["#000415", "#00198f", "#fffffe", "black", "#5b78ff"]);
  });

  it("searches toward white from a darker base", () => {
    const p = paletteFromColors("#6d4aff", "#6d4aff", true);
    expect([p.sub, p.accent]).toEqual(["#f5f2ff", "#cec2ff"]);
  });
});

describe("harmonyPalette", () => {
  // Glow and accent seed per harmony for the base #5b78ff.
  it.each([
    ["mono", "#002dfe", "#99abff"],
    ["analogous", "#905bff", "#5bcaff"],
    ["complementary", "#002dfe", "#ffe25b"],
    ["split", "#caff5b", "#ff905b"],
    ["triad", "#78ff5b", "#ff5b78"],
    ["tetrad", "#ff5bca", "#ffe25b"],
  ])("%s derives glow %s and seed %s", (id, glow, seed) => {
    for (const dark of [true, false]) {
      expect(JSON.stringify(harmonyPalette("#5b78ff", id, dark))).toBe(JSON.stringify(paletteFromColors("#5b78ff", glow, dark, seed)));
    }
  });

  it("falls back to the analogous harmony for an unknown id", () => {
    expect(harmonyPalette("#5b78ff", "nope", true)).toEqual(harmonyPalette("#5b78ff", "analogous", true));
  });

  it("ignores the glow in light palettes", () => {
    const mono = harmonyPalette("#5b78ff", "mono", false);
    const complementary = harmonyPalette("#5b78ff", "complementary", false);
    expect({ ...mono, accent: "" }).toEqual({ ...complementary, accent: "" });
    expect(mono.accent).not.toBe(complementary.accent);
  });

  it("normalises a short base colour", () => {
    expect(harmonyPalette("#abc", "triad", false).screen).toBe("#aabbcc");
  });

  it("lists the six harmonies in order", () => {
    expect(colorHarmonies("en").map((h) => [h.id, h.glow, h.accent])).toEqual([
      ["mono", 0, 0],
      ["analogous", 30, -30],
      ["complementary", 0, 180],
      ["split", 210, 150],
      ["triad", 240, 120],
      ["tetrad", 90, 180],
    ]);
  });
});
