import { describe, expect, it } from "vitest";
import type { BadgeLayer, Layer, TextLayer } from "../document/scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import { brandCarryOver, cachedDocument, copyTitles, generateDocument, newId, type GenerateOptions } from "./generate";
import { paletteFromColors } from "./palettes";
import { findTheme, themeCatalogue } from "./themes";

const catalogue = themeCatalogue("en");
const blankTheme = catalogue.blank;

const tall = { w: 1000, h: 2173 };
const base: GenerateOptions = { theme: "aurora", palette: 0, ref: tall, model: "iphone", newId, language: "en" };
const layersOf = (doc: SceneDocument) => doc.slides.flatMap((s) => s.layers);
const ofType = <T extends Layer["type"]>(layers: Layer[], type: T) =>
  layers.filter((l) => l.type === type) as Extract<Layer, { type: T }>[];
const titles = (doc: SceneDocument) => doc.slides.map((s) => ofType(s.layers, "text").find((t) => t.role === "title")!.text);

describe("generateDocument", () => {
  it("writes the result's keys in order and only the optional ones that apply", () => {
    expect(Object.keys(generateDocument(base))).toEqual(["theme", "palette", "bg", "slides", "ref"]);
    const brand = paletteFromColors("#5b78ff", "#5b78ff", true);
    const doc = generateDocument({ ...base, layout: "b-classic", brand, plain: true, tags: ["a"] });
    expect(Object.keys(doc)).toEqual(["theme", "palette", "bg", "slides", "ref", "layout", "brand", "plain"]);
    expect(doc.brand).toEqual(brand);
    expect(doc.brand).not.toBe(brand);
    expect(doc.bg).toEqual(brand.bg);
    expect(doc.bg).not.toBe(brand.bg);
  });

  it("gives an unknown theme the blank theme's look", () => {
    const doc = generateDocument({ ...base, theme: "gone" });
    expect(doc.theme).toBe("blank");
    expect(doc.bg).toEqual(blankTheme.palettes[0]!.bg);
    expect(titles(doc)).toEqual(blankTheme.copy.map(([t]) => t));
    const layers = layersOf(doc);
    expect(ofType(layers, "device").every((d) => d.screen === "")).toBe(true);
    expect(ofType(layers, "shape")).toEqual([]);
    expect(ofType(layers, "sticker")).toEqual([]);
  });

  it("uses the last palette for an index past the end and records the index as passed", () => {
    const doc = generateDocument({ ...base, palette: 5 });
    expect(doc.palette).toBe(5);
    expect(doc.bg).toEqual(findTheme("aurora", catalogue).palettes[2]!.bg);
  });

  it("makes one slide for a known layout and ignores the count", () => {
    const doc = generateDocument({ ...base, layout: "m-trio", count: 7 });
    expect(doc.slides).toHaveLength(1);
    expect(doc.layout).toBe("m-trio");
    const screens = ofType(doc.slides[0]!.layers, "device").map((d) => d.screen.split(":")[1]);
    expect(screens).toEqual(["feed", "progress", "chat"]);
  });

  it.each(["m-nothing", "constructor", "toString", "__proto__"])("treats the layout %s, which has no builder, as absent", (layout) => {
    const doc = generateDocument({ ...base, layout, count: 3 });
    expect(doc.slides).toHaveLength(3);
    expect(doc).not.toHaveProperty("layout");
    expect(doc.slides.every((s) => Array.isArray(s.layers) && s.layers.some((l) => l.type === "device"))).toBe(true);
  });

  it.each([
    [899, true],
    [900, false],
  ])("treats a frame of height %i as wide: %s", (h, wide) => {
    const doc = generateDocument({ ...base, theme: "pulse", ref: { w: 1000, h } });
    expect(doc.slides).toHaveLength(5);
    const layers = layersOf(doc);
    expect(ofType(layers, "sticker").length === 0).toBe(wide);
    if (wide) {
      const devices = doc.slides.map((s) => ofType(s.layers, "device").map((d) => d.x));
      expect(devices.every((xs) => xs.join() === "900,780")).toBe(true);
      const blobs = doc.slides.map((s) => ofType(s.layers, "shape")[0]!.x);
      expect(blobs).toEqual([120, 860, 120, 860, 120]);
    }
  });

  it("takes the caller's pair only when it has a title", () => {
    const theme = findTheme("aurora", catalogue);
    const doc = generateDocument({
      ...base,
      copy: [
        ["", "ignored"],
        ["Mine", ""],
      ],
      count: 4,
    });
    const subtitles = doc.slides.map((s) => ofType(s.layers, "text").find((t) => t.role === "subtitle")!.text);
    expect(titles(doc)).toEqual([theme.copy[0]![0], "Mine", theme.copy[2]![0], "Mine"]);
    expect(subtitles).toEqual([theme.copy[0]![1], "", theme.copy[2]![1], ""]);
  });

  it("uses the theme's texts for an empty copy list", () => {
    expect(titles(generateDocument({ ...base, copy: [] }))).toEqual(findTheme("aurora", catalogue).copy.map(([t]) => t));
  });

  it.each([
    [{ palette: -1 }, 0, 5],
    [{ palette: Number.NaN }, 0, 5],
    [{ palette: 1.7 }, 1, 5],
    [{ count: 0 }, 0, 1],
    [{ count: -3 }, 0, 1],
  ])("still builds a drawable document from the out-of-range options %j", (extra, palette, slides) => {
    const doc = generateDocument({ ...base, ...extra });
    expect(doc.bg).toEqual(findTheme("aurora", catalogue).palettes[palette]!.bg);
    expect(doc.slides).toHaveLength(slides);
  });

  it("replaces a slide's first screen with a kept one", () => {
    const doc = generateDocument({ ...base, keepScreens: ["up:abc", ""] });
    expect(ofType(doc.slides[0]!.layers, "device")[0]!.screen).toBe("up:abc");
    expect(ofType(doc.slides[1]!.layers, "device").at(-1)!.screen).toBe("ph:feed:#8b6dff:d");
  });

  it("in plain mode keeps only chips, showing the tags in turn inside the width", () => {
    // Slides 1 and 3 of spark use compositions 5 and 3: four tags and one "Free" chip.
    const tags = ["t1", "t2", "x".repeat(30)];
    const doc = generateDocument({ ...base, theme: "spark", plain: true, tags });
    const chips = doc.slides.map((s) => ofType(s.layers, "badge").map((b: BadgeLayer) => b.title));
    expect(chips).toEqual([["t1"], ["t2", "x".repeat(30), "t1", "t2"], [], [tags[2]], []]);
    const badges = ofType(layersOf(doc), "badge");
    expect(badges.every((b) => b.kind === "chip" && !("icon" in b))).toBe(true);
    expect(ofType(layersOf(doc), "sticker")).toEqual([]);
    for (const chip of badges.filter((b) => b.title === tags[2])) {
      expect(chip.x).toBeGreaterThanOrEqual(404);
      expect(chip.x).toBeLessThanOrEqual(596);
    }
  });

  it("in plain mode without tags leaves no badge at all", () => {
    const doc = generateDocument({ ...base, theme: "flerte", plain: true });
    expect(ofType(layersOf(doc), "badge")).toEqual([]);
    expect(doc.plain).toBe(true);
  });

  it("gives the same document for the same options and id function, in the language asked for", () => {
    const counting = () => {
      let n = 0;
      return () => `id${++n}`;
    };
    const options = { ...base, theme: "spark", newId: counting() };
    const first = generateDocument(options);
    expect(generateDocument({ ...options, newId: counting() })).toEqual(first);
    const pt = generateDocument({ ...options, newId: counting(), language: "pt" });
    expect(titles(pt)).toEqual(
      themeCatalogue("pt")
        .themes.find((theme) => theme.id === "spark")!
        .copy.map(([t]) => t),
    );
    expect(titles(pt)).not.toEqual(titles(first));
  });

  it("draws fresh ids for every slide and layer", () => {
    const doc = generateDocument(base);
    const ids = [...doc.slides.map((s) => s.id), ...layersOf(doc).map((l) => l.id)];
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.every((id) => /^[0-9a-z]{1,8}$/.test(id))).toBe(true);
    expect(generateDocument(base).slides[0]!.id).not.toBe(doc.slides[0]!.id);
  });
});

describe("cachedDocument", () => {
  it("returns the first document of a key, whatever the later texts", () => {
    // The cache lives as long as the module, which other test files in the worker may share:
    // a height no other caller asks for makes the key this test's own.
    const options = { ...base, theme: "wave", count: 3, ref: { w: 1000, h: 2171 } };
    const first = cachedDocument({ ...options, copy: [["X", "x"]] });
    const second = cachedDocument({ ...options, copy: [["Y", "y"]] });
    expect(second).toBe(first);
    expect(titles(first)).toEqual(["X", "X", "X"]);
    expect(cachedDocument({ ...options, palette: 1 })).not.toBe(first);
    expect(cachedDocument({ ...options, brand: paletteFromColors("#5b78ff", "#5b78ff", false) })).not.toBe(first);
  });

  it("hands out a read-only document", () => {
    const doc = cachedDocument({ ...base, theme: "campus" });
    expect(() => {
      (doc.slides[0]!.layers[0] as TextLayer).x = 1;
    }).toThrow(TypeError);
    expect(() => doc.slides.push({ id: "x", layers: [] })).toThrow(TypeError);
  });
});

describe("brandCarryOver and copyTitles", () => {
  it("carries nothing from a document without brand", () => {
    expect(brandCarryOver(generateDocument(base))).toEqual({});
  });

  it("carries brand, texts and, in plain mode, every chip title in order", () => {
    const brand = paletteFromColors("#6d4aff", "#6d4aff", true);
    const doc = generateDocument({ ...base, theme: "spark", brand, plain: true, tags: ["a", "b", "c"] });
    const carried = brandCarryOver(doc);
    expect(carried.brand).toBe(doc.brand);
    expect(carried.copy).toHaveLength(5);
    expect(carried.copy![0]![0]).toBe(titles(doc)[0]);
    expect(carried.plain).toBe(true);
    expect(carried.tags).toEqual(["a", "b", "c", "a", "b", "c"]);
    const again = generateDocument({ ...base, theme: "spark", ...carried });
    expect(titles(again)).toEqual(titles(doc));
  });

  it("carries empty texts for a slide without them and no plain fields otherwise", () => {
    const doc = generateDocument({ ...base, brand: paletteFromColors("#6d4aff", "#6d4aff", true), count: 2 });
    doc.slides[1]!.layers = [];
    const carried = brandCarryOver(doc);
    expect(carried.copy![1]).toEqual(["", ""]);
    expect(carried).not.toHaveProperty("plain");
  });

  const text = (role: string, value: string, i18n?: Record<string, Record<string, string>>): TextLayer => ({
    type: "text",
    id: newId(),
    role,
    text: value,
    x: 0,
    y: 0,
    w: 1,
    font: "f",
    weight: 1,
    size: 1,
    lh: 1,
    ls: 0,
    color: "#000",
    accent: "#000",
    ...(i18n ? { i18n } : {}),
  });

  it("copies titles and subtitles with their translations where both slides have them", () => {
    const from: Slide = { id: "a", layers: [text("title", "T", { "pt-BR": { text: "Tp" } }), text("subtitle", "S")] };
    const to: Slide = { id: "b", layers: [text("title", "old", { "pt-BR": { text: "velho" } })] };
    copyTitles(from, to);
    expect(to.layers).toHaveLength(1);
    expect(to.layers[0]).toMatchObject({ text: "T", i18n: { "pt-BR": { text: "Tp" } } });
    const keeps: Slide = { id: "c", layers: [text("title", "old", { "pt-BR": { text: "velho" } })] };
    copyTitles({ id: "d", layers: [text("title", "New")] }, keeps);
    expect(keeps.layers[0]).toMatchObject({ text: "New", i18n: { "pt-BR": { text: "velho" } } });
  });
});
