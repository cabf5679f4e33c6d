import { describe, expect, it } from "vitest";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import { ensureContrast } from "./colorScience";
import { generateDocument, newId } from "./generate";
import { paletteFromColors, type Palette } from "./palettes";
import { applyPalette, currentPalette } from "./recolor";
import { findTheme, themeCatalogue } from "./themes";

const catalogue = themeCatalogue("en");
const blankTheme = catalogue.blank;

const ofType = <T extends Layer["type"]>(doc: SceneDocument, type: T) =>
  doc.slides.flatMap((s) => s.layers).filter((l) => l.type === type) as Extract<Layer, { type: T }>[];

describe("currentPalette", () => {
  it("uses the theme's last palette past the end, without name, with the document's own bg", () => {
    const doc = generateDocument({ theme: "aurora", palette: 7, ref: { w: 1000, h: 2173 }, model: "iphone", newId, language: "en" });
    doc.bg = { type: "solid", color: "#123456" };
    const { name: _name, ...last } = findTheme("aurora", catalogue).palettes[2]!;
    expect(currentPalette(doc)).toEqual({ ...last, bg: doc.bg });
    expect(currentPalette(doc)).not.toHaveProperty("name");
  });

  it("reads a damaged negative index as the first palette", () => {
    const doc = generateDocument({ theme: "aurora", palette: 0, ref: { w: 1000, h: 2173 }, model: "iphone", newId, language: "en" });
    doc.palette = -2;
    expect(currentPalette(doc).screen).toBe(findTheme("aurora", catalogue).palettes[0]!.screen);
  });

  it("prefers the brand and serves unknown themes from the blank theme", () => {
    const brand = paletteFromColors("#5b78ff", "#5b78ff", false);
    const doc = generateDocument({ theme: "gone", palette: 1, ref: { w: 1000, h: 2173 }, model: "iphone", newId, language: "en" });
    expect(currentPalette(doc).screen).toBe(blankTheme.palettes[1]!.screen);
    doc.brand = brand;
    expect(currentPalette(doc)).toEqual({ ...brand, bg: doc.bg });
  });
});

describe("applyPalette", () => {
  const fresh = (theme = "vinyl", palette = 0, extra = {}) =>
    generateDocument({ theme, palette, ref: { w: 1000, h: 2173 }, model: "iphone", newId, language: "en", ...extra });

  it("re-colours every layer by its role and kind without moving anything", () => {
    const doc = fresh();
    const before = JSON.parse(JSON.stringify(doc)) as SceneDocument;
    const next = findTheme("vinyl", catalogue).palettes[2]!;
    applyPalette(doc, currentPalette(doc), next);
    expect(doc.bg).toEqual(next.bg);
    expect(doc.brand).toEqual(next);
    for (const t of ofType(doc, "text")) {
      expect(t.color).toBe(t.role === "title" ? next.text : t.role === "subtitle" ? next.sub : next.accent);
      expect(t.accent).toBe(next.accent);
    }
    for (const d of ofType(doc, "device")) {
      expect(d.finish).toBe(next.finish);
      expect(d.screen).toMatch(new RegExp(`^ph:[a-z]+:${next.screen}:l$`));
    }
    for (const b of ofType(doc, "badge").filter((b) => b.kind === "chip")) expect([b.color, b.bg]).toEqual([next.chipText, next.chipBg]);
    for (const s of ofType(doc, "shape")) expect(s.fill).toBe(next.accent);
    const positions = (d: SceneDocument) => d.slides.map((s) => s.layers.map((l) => [l.id, l.x, l.y]));
    expect(positions(doc)).toEqual(positions(before));
  });

  it("searches the stat number's contrast on the new chip", () => {
    const doc = fresh("campus");
    const next = findTheme("neural", catalogue).palettes[0]!;
    applyPalette(doc, currentPalette(doc), next);
    const stats = ofType(doc, "badge").filter((b) => b.kind === "stat");
    expect(stats.length).toBeGreaterThan(0);
    for (const s of stats) expect(s.accent).toBe(ensureContrast(next.screen, "#5eead4", 3));
  });

  it("keeps image backgrounds, pictures and hand-picked colours", () => {
    const doc = fresh();
    doc.bg = { type: "image", src: "up:1" };
    doc.slides[0]!.bg = { type: "image", src: "up:2" };
    doc.slides[1]!.bg = { type: "none" };
    doc.slides[2]!.bg = { type: "solid", color: "#000000" };
    const device = ofType(doc, "device")[0]!;
    device.screen = "up:shot";
    const old = currentPalette(doc);
    const shape = ofType(doc, "shape")[0]!;
    shape.fill = [old.accent.toUpperCase(), "rgba(255,255,255,0)"];
    const other = ofType(doc, "shape")[1]!;
    other.fill = "#010203";
    const next: Palette = paletteFromColors("#22aa55", "#22aa55", true);
    applyPalette(doc, old, next);
    expect(doc.bg).toEqual({ type: "image", src: "up:1" });
    expect(doc.slides.map((s) => s.bg?.type)).toEqual(["image", undefined, undefined, undefined, undefined]);
    expect(device.screen).toBe("up:shot");
    expect(shape.fill).toEqual([next.accent, "rgba(255,255,255,0)"]);
    expect(other.fill).toBe("#010203");
  });

  it("changes a device finish only when it was the old palette's", () => {
    const doc = generateDocument({
      theme: "aurora",
      palette: 0,
      ref: { w: 1000, h: 563 },
      model: "iphone",
      newId,
      language: "en",
      layout: "m-laptop-phone",
    });
    const [laptop, phone] = ofType(doc, "device");
    const old = currentPalette(doc);
    expect([laptop!.finish, phone!.finish, old.finish]).toEqual(["silver", "black", "black"]);
    applyPalette(doc, old, { ...old, finish: "blue" });
    expect([laptop!.finish, phone!.finish]).toEqual(["silver", "blue"]);
    applyPalette(doc, { ...old, finish: "silver" }, { ...old, finish: "natural" });
    expect(laptop!.finish).toBe("natural");
  });

  it("leaves review badges, laurel text on the palette text and sticker layers alone", () => {
    const doc = fresh("pulse");
    const next = findTheme("pulse", catalogue).palettes[2]!;
    const reviewsBefore = JSON.stringify(ofType(doc, "badge").filter((b) => b.kind === "review"));
    const stickersBefore = JSON.stringify(ofType(doc, "sticker"));
    applyPalette(doc, currentPalette(doc), next);
    expect(JSON.stringify(ofType(doc, "badge").filter((b) => b.kind === "review"))).toBe(reviewsBefore);
    expect(JSON.stringify(ofType(doc, "sticker"))).toBe(stickersBefore);
    for (const b of ofType(doc, "badge").filter((b) => b.kind === "laurel")) expect(b.color).toBe(next.text);
  });
});
