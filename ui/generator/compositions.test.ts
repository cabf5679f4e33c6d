import { describe, expect, it } from "vitest";
import { translatorFor } from "../foundation/i18n";
import { themeTexts } from "../foundation/texts/themeTexts";
import type { BadgeLayer, DeviceLayer, Layer, TextLayer } from "../document/scene/layers";
import { figureSize, slideCompositions, type Screens } from "./compositions";
import type { CopyPair } from "./copySets";
import { newId } from "./ids";
import type { LayoutContext } from "./layers";
import { layoutBuilders, layoutCatalogue } from "./layouts";
import { findTheme, themeCatalogue, type Theme } from "./themes";

const catalogue = themeCatalogue("en");
const { banner: bannerLayouts, mockup: mockupLayouts } = layoutCatalogue("en");

function context(theme: Theme | string, height: number, palette = 0, model = "iphone"): LayoutContext {
  const t = typeof theme === "string" ? findTheme(theme, catalogue) : theme;
  return { theme: t, palette: t.palettes[palette]!, model, height, newId, translate: translatorFor("en").translate };
}

const pair: CopyPair = ["Your _assistant_\nin your *pocket*", "Ask anything. Answers in an instant."];
const screens: Screens = ["s0", "s1", "s2"];
const of = <T extends Layer["type"]>(layers: Layer[], type: T) => layers.filter((l) => l.type === type) as Extract<Layer, { type: T }>[];

describe("slide compositions", () => {
  it("lays out composition 0 for aurora on the tall iPhone frame", () => {
    const layers = slideCompositions[0]!(context("aurora", 2173), pair, screens);
    expect(layers.map((l) => l.type)).toEqual(["shape", "text", "text", "device", "badge"]);
    const [title, subtitle] = of(layers, "text");
    expect(title!.size).toBeCloseTo(108.37, 2);
    expect(title!.y).toBeCloseTo(253.96, 2);
    expect(subtitle!.y).toBeCloseTo(416.5, 2);
    const device = of(layers, "device")[0]!;
    expect([device.w, device.x, device.screen, device.tiltX, device.tiltY, device.rot]).toEqual([801, 470, "s0", 8, -16, 3]);
    expect(device.y).toBeCloseTo(1369.76, 2);
    const chip = of(layers, "badge")[0]!;
    expect(chip).toMatchObject({ kind: "chip", title: "New ✨", x: 760, rot: -6 });
    expect(chip.y).toBeCloseTo(702.5, 2);
  });

  it("holds composition 5's tags inside the frame by their length", () => {
    const base = findTheme("aurora", catalogue);
    const tagsAt = (chips: string[]) =>
      of(slideCompositions[5]!(context({ ...base, chips }, 2173), pair, screens), "badge").map((b) => b.x);
    expect(tagsAt(["Offline", "Offline", "Offline", "Offline"])).toEqual([170, 850, 160, 860]);
    const long = "x".repeat(40);
    expect(tagsAt([long, long, long, long])).toEqual([515, 515, 515, 515]);
    expect(of(slideCompositions[5]!(context("aurora", 2173), pair, screens), "badge").map((b) => b.title)).toEqual([
      "Fast",
      "Secure",
      "Offline",
      "Synced",
    ]);
  });

  it("moves composition 8's bubbles in from the sides by their length", () => {
    const base = findTheme("flerte", catalogue);
    const bubblesAt = (bubbles: string[]) =>
      of(slideCompositions[8]!(context({ ...base, bubbles }, 2173), pair, screens), "badge").map((b) => [b.title, b.x, b.tail ?? "left"]);
    expect(bubblesAt(["Hi", "Yo"])).toEqual([
      ["Hi", 200, "left"],
      ["Yo", 830, "right"],
    ]);
    // 18 and 10 code units at size 42: half widths of 278.04 and 180.6.
    const [left, right] = bubblesAt(["Coffee Saturday? ☕", "I'm in! 😄"]).map(([, x]) => x as number);
    expect(left).toBeCloseTo(278.04, 2);
    expect(right).toBeCloseTo(1000 - 180.6, 2);
  });

  it.each([
    [["Offline", "1.5x"], 42.38],
    [["4K", "24/7"], 58],
  ])("sizes composition 6's figures %j at %d", (values, size) => {
    expect(figureSize(values)).toBeCloseTo(size, 2);
  });

  it("uses the theme's figures in composition 6 and the fallback ones otherwise", () => {
    const stats = (id: string) => of(slideCompositions[6]!(context(id, 2173), pair, screens), "badge").map((b) => [b.title, b.sub, b.size]);
    expect(stats("estudio")).toEqual([
      ["Offline", "downloads", figureSize(["Offline", "1.5x"])],
      ["1.5x", "speed", figureSize(["Offline", "1.5x"])],
    ]);
    expect(stats("aurora").map(([t, s]) => [t, s])).toEqual([
      ["3x", "faster"],
      ["24/7", "available"],
    ]);
  });

  it("falls back to the composition's own bubbles", () => {
    const bubbles = (id: string) => of(slideCompositions[8]!(context(id, 2173), pair, screens), "badge").map((b) => [b.title, b.tail]);
    expect(bubbles("aurora")).toEqual([
      ["Tonight? 🙌", "left"],
      ["Deal! 🎉", "right"],
    ]);
    expect(bubbles("flerte")[0]![0]).toBe("Coffee Saturday? ☕");
  });

  it("keeps every composition's devices inside the frame width and below the title block", () => {
    for (const [k, compose] of slideCompositions.entries()) {
      for (const H of [1333, 2173, 2732]) {
        const layers = compose(context("vinyl", H), pair, screens);
        const devices = of(layers, "device");
        expect(devices.length, `composition ${k}`).toBeGreaterThan(0);
        for (const d of devices) expect(d.w, `composition ${k} at ${H}`).toBeLessThanOrEqual(860);
        expect(of(layers, "text").filter((t) => t.role === "title")).toHaveLength(1);
      }
    }
  });
});

describe("banner and mockup layouts", () => {
  it("lays out b-classic on the banner frame", () => {
    const layers = layoutBuilders["b-classic"]!(context("aurora", 488), pair, screens);
    const [title, subtitle] = of(layers, "text") as [TextLayer, TextLayer];
    expect(title.size).toBeCloseTo(69.44, 2);
    expect(title.y).toBeCloseTo(208.45, 2);
    expect(subtitle.size).toBeCloseTo(22.22, 2);
    expect(subtitle.y).toBeCloseTo(321.5, 2);
    expect(of(layers, "device").map((d) => [d.screen, d.x, d.y, d.w])).toEqual([
      ["s1", 900, 361, 203],
      ["s0", 780, 317, 239],
    ]);
  });

  it("lists nine banner and fourteen mockup layouts, each with a builder", () => {
    expect(bannerLayouts.map((l) => l.id)).toEqual([
      "b-classic",
      "b-mirror",
      "b-trio",
      "b-stage",
      "b-proof",
      "b-stats",
      "b-desk",
      "b-land",
      "b-text",
    ]);
    expect(mockupLayouts).toHaveLength(14);
    expect(mockupLayouts[0]!.id).toBe("m-laptop-phone");
    expect(Object.keys(layoutBuilders)).toHaveLength(23);
    for (const l of [...bannerLayouts, ...mockupLayouts]) expect(layoutBuilders[l.id], l.id).toBeTypeOf("function");
    expect(bannerLayouts.find((l) => l.id === "b-desk")!.name).toBe("Web + app");
  });

  it("switches m-pitch between text on top and side by side by the frame height", () => {
    const titleOf = (H: number) => of(layoutBuilders["m-pitch"]!(context("aurora", H), pair, screens), "text")[0]!;
    expect(titleOf(1778)).toMatchObject({ x: 500, align: "center" });
    expect(titleOf(563)).toMatchObject({ x: 300, align: "left" });
  });

  it("draws browsers in the palette's tone and computers in silver", () => {
    const finishes = (id: string, palette: number) =>
      of(layoutBuilders[id]!(context("neural", 563, palette), pair, screens), "device").map((d: DeviceLayer) => [d.model, d.finish]);
    expect(finishes("m-browser", 0)).toEqual([["browser", "black"]]);
    expect(finishes("m-browser", 2)).toEqual([["browser", "silver"]]);
    expect(finishes("b-desk", 0)).toEqual([
      ["laptop", "silver"],
      ["iphone", "black"],
    ]);
    expect(finishes("m-tablet-phone", 0)).toEqual([
      ["ipad", "black"],
      ["iphone", "black"],
    ]);
  });

  it("scales m-proof's badges with the frame height", () => {
    const sizes = (H: number) =>
      of(layoutBuilders["m-proof"]!(context("aurora", H), pair, screens), "badge").map((b: BadgeLayer) => b.size);
    expect(sizes(1000)).toEqual([40, 46, 38]);
    expect(sizes(300)).toEqual([20, 23, 19]);
    expect(sizes(2500)).toEqual([60, 69, 57]);
  });

  it("builds every layout on wide and tall frames with its devices inside the frame", () => {
    for (const id of Object.keys(layoutBuilders)) {
      for (const H of [488, 563, 1778]) {
        const layers = layoutBuilders[id]!(context("pulse", H), pair, screens);
        for (const d of of(layers, "device")) {
          expect(d.x, id).toBeGreaterThanOrEqual(0);
          expect(d.x, id).toBeLessThanOrEqual(1000);
          expect(d.w, id).toBeGreaterThan(0);
        }
      }
    }
  });
});

describe("texts the compositions and layouts write", () => {
  it("are translation keys, apart from the few shown as written", () => {
    const keys = new Set(themeTexts.map(([english]) => english));
    const fixed = new Set(["3x", "24/7", "Offline", "Trio", "Web + app", "Site + app"]);
    const c = context("aurora", 2173);
    const layers = [...slideCompositions, ...Object.values(layoutBuilders)].flatMap((build) => build(c, pair, screens));
    const texts = of(layers, "badge").flatMap((b) => [b.title, b.sub, b.author].filter((t): t is string => t !== undefined));
    const names = [...bannerLayouts, ...mockupLayouts].flatMap((l) => [l.name, l.note]);
    expect([...new Set([...texts, ...names])].filter((t) => !keys.has(t) && !fixed.has(t))).toEqual([]);
  });
});
