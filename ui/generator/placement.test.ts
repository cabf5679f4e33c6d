import { describe, expect, it } from "vitest";
import { translatorFor } from "../foundation/i18n";
import type { DeviceLayer, StickerLayer } from "../document/scene/layers";
import { newId } from "./ids";
import type { LayoutContext } from "./layers";
import { fitTitleSize, layoutDecorations, placeStickers, themeDecorations, titleBlock } from "./placement";
import { findTheme, themeCatalogue, type Theme } from "./themes";

const catalogue = themeCatalogue("en");

function context(theme: Theme | string, height: number, palette = 0, model = "iphone"): LayoutContext {
  const t = typeof theme === "string" ? findTheme(theme, catalogue) : theme;
  return { theme: t, palette: t.palettes[palette]!, model, height, newId, translate: translatorFor("en").translate };
}

const auroraTitle = "Your _assistant_\nin your *pocket*";

describe("title fitting", () => {
  it.each([
    [2173, 880, 108.37],
    [1333, 880, 100.8],
  ])("fits the aurora title on a frame of height %i", (H, w, size) => {
    const c = context("aurora", H);
    const cap = c.theme.size * (H < 1500 ? 0.9 : 1);
    expect(fitTitleSize(c, auroraTitle, w, cap)).toBeCloseTo(size, 2);
  });

  it("measures with the theme's title font factor and counts emoji as two code units", () => {
    const cinema = context("cinema", 2173);
    expect(fitTitleSize(cinema, "ABCDEFGHIJ", 500, 999)).toBeCloseTo(100, 9);
    expect(fitTitleSize(context("aurora", 2173), "😀😀", 232, 999)).toBeCloseTo(100, 9);
    expect(fitTitleSize(cinema, "", 500, 77)).toBe(77);
    expect(fitTitleSize(cinema, "**__", 500, 77)).toBe(77);
  });

  it("estimates a 36-character subtitle at one line", () => {
    const { layers, bottom } = titleBlock(context("aurora", 2173), [auroraTitle, "Ask anything. Answers in an instant."]);
    expect(layers[0]!.y).toBeCloseTo(253.96, 2);
    expect(layers[1]!.y).toBeCloseTo(416.5, 2);
    expect(bottom).toBeCloseTo(442.5, 2);
    expect(layers.map((l) => [l.role, l.w])).toEqual([
      ["title", 880],
      ["subtitle", 792],
    ]);
  });

  it("places a left-aligned block by its width and honours a top of 0", () => {
    const { layers } = titleBlock(context("aurora", 2173), ["One", ""], { align: "left", w: 760, top: 0 });
    expect(layers[0]).toMatchObject({ x: 450, align: "left" });
    expect(layers[0]!.y).toBeCloseTo((112 * 1.02) / 2, 9);
  });
});

describe("decorations", () => {
  it.each([
    [3, 880, 0.72],
    [4, 140, 0.5],
  ])("orbs of index %i sit at x %i", (index, x, fy) => {
    const [orb] = themeDecorations(context("aurora", 1000), index);
    expect(orb).toMatchObject({ shape: "circle", x, y: fy * 1000, opacity: 0.22, fill: ["#c4b5fd", "rgba(255,255,255,0)"] });
  });

  it("make each kind's layers and none for the plain kind", () => {
    const kinds = (id: string) => themeDecorations(context(id, 1000), 1).map((l) => l.shape);
    expect(kinds("neural")).toEqual(["ring"]);
    expect(kinds("pulse")).toEqual(["blob"]);
    expect(kinds("stream")).toEqual(["sparkle", "sparkle"]);
    expect(kinds("cinema")).toEqual([]);
    expect(themeDecorations(context("pulse", 1000), 3)[0]!.rot).toBe(120);
  });

  it("keep layout decorations inside the frame's height", () => {
    const c = context("neural", 488);
    expect(themeDecorations(c, 0)[0]!.y).toBeCloseTo(292.8, 9);
    const low = { ...c, theme: { ...c.theme, decor: "orbs" } };
    expect(layoutDecorations(low, 1)[0]!.y).toBeCloseTo(351.36, 9);
    const tiny = { ...c, height: 10 };
    expect(layoutDecorations(tiny, 0).every((l) => l.y <= 10)).toBe(true);
  });
});

describe("placeStickers", () => {
  const device = (x: number, y: number, w: number): DeviceLayer => ({ type: "device", id: "d", model: "iphone", screen: "", x, y, w });

  it("pins stickers to the devices' outer edges by the composition's slots", () => {
    const c = context("pulse", 2000);
    const stickers = placeStickers(c, 1, 0, [device(500, 1000, 400)]);
    const h = 400 / 0.4616;
    expect(stickers.map((s: StickerLayer) => [s.char, s.x, s.y, s.size, s.rot])).toEqual([
      [c.theme.stickers![2], 300, Math.round(1000 - h / 2 + 0.3 * h), 170, -12],
      [c.theme.stickers![3], 700, Math.round(1000 - h / 2 + 0.62 * h), 170, 12],
    ]);
  });

  it("adds none for composition 5, for themes without stickers or slides without devices", () => {
    expect(placeStickers(context("pulse", 2000), 0, 5, [device(500, 1000, 400)])).toEqual([]);
    expect(placeStickers(context("aurora", 2000), 0, 0, [device(500, 1000, 400)])).toEqual([]);
    expect(placeStickers(context("pulse", 2000), 0, 0, [])).toEqual([]);
  });

  it("holds stickers above the bottom edge and edges within 85..915", () => {
    const stickers = placeStickers(context("pulse", 2000), 0, 1, [device(40, 2200, 300)]);
    expect(stickers.map((s) => s.y)).toEqual([1880, 1880]);
    expect(stickers.map((s) => s.x)).toEqual([190, 85]);
    expect(placeStickers(context("pulse", 2000), 0, 1, [device(980, 1000, 300)])[0]!.x).toBe(915);
  });
});
