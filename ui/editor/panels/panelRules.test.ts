import { describe, expect, it } from "vitest";
import { shadeHex } from "../../render/color";
import type { DeviceLayer, ShapeLayer, TextLayer } from "../../document/scene/layers";
import type { Background, SceneDocument, Slide } from "../../render/types";
import { harmonyPalette } from "../../generator/palettes";
import { backgroundEdit, convertBackground, nextGradientColor, replaceWith } from "./backgroundRules";
import { applyToAllDevices, isPresetOn, newDeviceLayer, sampleScreenRef, turnedFields } from "./deviceRules";
import { gradientFill, imageAsBackground, newBadgeLayer, newShapeLayer, shapeFillFields, targetDevice } from "./elementRules";
import { deviceAnglePresets, stickerEmoji } from "./panelTables";
import { detectedHarmony, paletteColorFields, themePaletteChoices } from "./paletteRules";
import { copyStyleToRole, localizedFields, newTextLayer, pickLabel, weightLabel } from "./textRules";

const ref = { w: 1000, h: 2173 };
const text = (id: string, fields: Partial<TextLayer> = {}): TextLayer => ({
  id,
  type: "text",
  x: 500,
  y: 300,
  w: 800,
  font: "Inter Variable",
  weight: 800,
  size: 100,
  lh: 1.1,
  ls: 0,
  color: "#ffffff",
  accent: "#ff0000",
  ...fields,
});
const device = (fields: Partial<DeviceLayer> = {}): DeviceLayer => ({
  id: "d1",
  type: "device",
  model: "iphone",
  screen: "",
  x: 500,
  y: 900,
  w: 300,
  ...fields,
});
const doc = (slides: Slide[], bg: Background = { type: "solid", color: "#111111" }): SceneDocument => ({
  theme: "t",
  palette: 0,
  bg,
  slides,
  ref,
});

describe("text panel", () => {
  it.each([
    [400, "Regular"],
    [500, "Medium"],
    [700, "Bold"],
    [900, "Black"],
    [450, "450"],
  ])("names weight %d %s", (weight, name) => {
    expect(weightLabel(weight)).toBe(name);
  });

  it("adds a default title to a slide without texts", () => {
    const layer = newTextLayer(doc([]), { id: "s", layers: [] }, "title", "n1");
    expect(layer).toEqual({
      id: "n1",
      type: "text",
      role: "title",
      x: 500,
      align: "center",
      font: "Inter Variable",
      color: "#ffffff",
      accent: "#9db4ff",
      text: "Your *highlight*\nhere",
      y: (2173 / 2) * 0.6,
      w: 860,
      weight: 800,
      size: 85,
      lh: 1.05,
      ls: -0.03,
    });
  });

  it("styles a new title and subtitle after the slide's own", () => {
    const slide = {
      id: "s",
      layers: [
        text("t", { role: "title", size: 120, weight: 700, accentFont: "Caveat" }),
        text("u", { role: "subtitle", color: "#abcdef" }),
      ],
    };
    const title = newTextLayer(doc([slide]), slide, "title", "n");
    expect([title.size, title.weight, title.accentFont]).toEqual([102, 700, "Caveat"]);
    expect(newTextLayer(doc([slide]), slide, "subtitle", "n").color).toBe("#abcdef");
    expect(newTextLayer(doc([slide]), slide, "label", "n")).toMatchObject({ text: "NEW", upper: true, color: "#ff0000" });
  });

  it("writes another language into i18n only, keeping the others", () => {
    const layer = text("t", { text: "Oi", i18n: { fr: { text: "Salut" } } });
    expect(localizedFields(layer, "text", "Hi", "en-US", "pt-BR")).toEqual({ i18n: { fr: { text: "Salut" }, "en-US": { text: "Hi" } } });
    expect(localizedFields(layer, "text", "Olá", "pt-BR", "pt-BR")).toEqual({ text: "Olá" });
  });

  it("labels a pick without markup, on one line, cut at 40", () => {
    expect(pickLabel(text("t", { text: "A *b*\n_c_ " + "x".repeat(50) }), "pt-BR")).toBe("A b c " + "x".repeat(34));
  });

  it("copies a subtitle's style to subtitles only, fields absent on it removed, texts kept", () => {
    const source = text("a", { role: "subtitle", font: "Syne", shadow: true });
    const other = text("b", { role: "subtitle", text: "keep", upper: true, align: "left" });
    const title = text("c", { role: "title" });
    const d = doc([
      { id: "s1", layers: [source, title] },
      { id: "s2", layers: [other] },
    ]);
    copyStyleToRole(source)(d);
    expect(d.slides[1]!.layers[0]).toEqual({
      ...other,
      font: "Syne",
      shadow: true,
      upper: undefined,
      align: undefined,
      accent: "#ff0000",
    } as never);
    expect("upper" in d.slides[1]!.layers[0]!).toBe(false);
    expect(d.slides[0]!.layers[1]).toEqual(title);
  });
});

describe("device panel", () => {
  it("turns an iPhone to landscape and back, keeping its long side", () => {
    const wide = turnedFields(device({ w: 300 }), true);
    expect(wide).toEqual({ land: true, w: 650 });
    expect(turnedFields(device({ w: 650, land: true }), false)).toEqual({ land: false, w: 300 });
  });

  it("marks a preset only on all three angles", () => {
    const left = deviceAnglePresets[1];
    expect(isPresetOn(device({ tiltX: 6, tiltY: 22, rot: -4 }), left)).toBe(true);
    expect(isPresetOn(device({ tiltX: 6, tiltY: 22 }), left)).toBe(false);
    expect(isPresetOn(device(), deviceAnglePresets[0])).toBe(true);
  });

  it("adds a device sized for the frame, and names sample screens dark on odd tiles", () => {
    expect(newDeviceLayer(doc([]), "iphone", false, "n")).toMatchObject({
      y: 2173 * 0.62,
      w: Math.round(2173 * 0.3 * 0.4616),
      shadow: 0.6,
    });
    expect([sampleScreenRef(0), sampleScreenRef(1)]).toEqual(["ph:feed:#6d4aff:l", "ph:chat:#6d4aff:d"]);
  });

  it("applies the finish, and the model only where asked", () => {
    const d = doc([{ id: "s", layers: [device({ id: "a", model: "ipad" }), device({ id: "b", finish: "white" })] }]);
    applyToAllDevices(device({ finish: "blue", model: "android" }), false)(d);
    expect(d.slides[0]!.layers.map((l) => [(l as DeviceLayer).model, (l as DeviceLayer).finish])).toEqual([
      ["ipad", "blue"],
      ["iphone", "blue"],
    ]);
    applyToAllDevices(device({ finish: "blue", model: "android" }), true)(d);
    expect((d.slides[0]!.layers[0] as DeviceLayer).model).toBe("android");
  });
});

describe("background panel", () => {
  it("converts keeping colours, grain and pattern", () => {
    const mesh: Background = { type: "mesh", base: "#101010", blobs: [{ x: 0, y: 0, r: 1, c: "#ff0000" }], grain: 0.3, pattern: "dots" };
    expect(convertBackground(mesh, "linear")).toEqual({
      type: "linear",
      colors: ["#101010", "#ff0000"],
      angle: 160,
      grain: 0.3,
      pattern: "dots",
    });
    expect(convertBackground(mesh, "none")).toEqual({ type: "none" });
    const shade = shadeHex("#f4efe6", 0.3);
    expect(convertBackground({ type: "solid", color: "#f4efe6" }, "mesh")).toEqual({
      type: "mesh",
      base: shadeHex("#f4efe6", -0.6),
      blobs: [
        { x: 0.15, y: 0.1, r: 0.9, c: "#f4efe6" },
        { x: 0.95, y: 0.55, r: 0.75, c: shade, a: 0.8 },
        { x: 0.3, y: 1, r: 0.8, c: shadeHex(shade, 0.3), a: 0.6 },
      ],
    });
    expect(convertBackground({ type: "none" }, "image")).toEqual({
      type: "image",
      src: null,
      color: "#111111",
      overlay: "#000000",
      overlayOpacity: 0.25,
      blur: 0,
    });
  });

  it("edits one slide's own copy, or the document's and drops every own background", () => {
    const d = doc([
      { id: "a", layers: [] },
      { id: "b", layers: [], bg: { type: "solid", color: "#222222" } },
    ]);
    backgroundEdit("slide", 0, (bg) => ((bg as { color: string }).color = "#333333"))(d);
    expect([d.bg, d.slides[0]!.bg]).toEqual([
      { type: "solid", color: "#111111" },
      { type: "solid", color: "#333333" },
    ]);
    backgroundEdit("all", 0, (bg) => (bg.grain = 0.2))(d);
    expect(d.bg).toEqual({ type: "solid", color: "#111111", grain: 0.2 });
    expect(d.slides.map((s) => "bg" in s)).toEqual([false, false]);
  });

  it("replaces by a copy of a record and shades the next gradient colour", () => {
    const bg: Background = { type: "solid", color: "#111111", grain: 0.2 };
    const preset: Background = { type: "linear", colors: ["#000000", "#ffffff"], angle: 10 };
    replaceWith(preset)(bg);
    expect(bg).toEqual(preset);
    expect(bg).not.toBe(preset);
    expect(nextGradientColor(["#000000", "#336699"])).toBe(shadeHex("#336699", 0.3));
  });
});

describe("elements and images panels", () => {
  it.each([
    [{ type: "solid", color: "#ffffff" }, "#16161a", "#6d8bff"],
    [{ type: "linear", colors: ["#101020", "#303060"], angle: 0 }, "#ffffff", "#101020"],
    [{ type: "mesh", base: "#eeeeee", blobs: [{ x: 0, y: 0, r: 1, c: "#abcdef" }] }, "#16161a", "#abcdef"],
  ] as const)("on %j a badge's text is %s and a shape %s", (bg, textColour, shapeColour) => {
    const d = doc([], bg as Background);
    expect(newBadgeLayer(d, "laurel", "n").color).toBe(textColour);
    expect(newShapeLayer(d, "circle", "n").fill).toBe(shapeColour);
  });

  it("fits the number badge to the background", () => {
    expect(newBadgeLayer(doc([], { type: "solid", color: "#ffffff" }), "stat", "n")).toMatchObject({
      title: "3x",
      accent: "#16161a",
      bg: "rgba(0,0,0,.07)",
    });
    expect(newBadgeLayer(doc([]), "stat", "n")).toMatchObject({ accent: "#ffffff", bg: "rgba(255,255,255,.1)" });
    expect(newShapeLayer(doc([]), "rect", "n").h).toBe(220);
  });

  it("changes one colour of a fill and switches the gradient", () => {
    const shape = { id: "s", type: "shape", shape: "circle", x: 0, y: 0, w: 1, fill: ["#000000", "#ffffff"] } as ShapeLayer;
    expect(shapeFillFields(shape, 1, "#123456")).toEqual({ fill: ["#000000", "#123456"] });
    expect(gradientFill(shape, false)).toEqual({ fill: "#000000" });
    expect(gradientFill({ ...shape, fill: "#336699" }, true)).toEqual({ fill: ["#336699", shadeHex("#336699", 0.35)] });
  });

  it("targets the selected device, else the first; sets an image background keeping the grain", () => {
    const slide = { id: "s", layers: [text("t"), device({ id: "a" }), device({ id: "b" })] };
    expect(targetDevice(slide, slide.layers[2]!)?.id).toBe("b");
    expect(targetDevice(slide, slide.layers[0]!)?.id).toBe("a");
    expect(targetDevice({ id: "s", layers: [] }, null)).toBeUndefined();
    const d = doc([{ id: "s", layers: [], bg: { type: "none" } }], { type: "solid", color: "#000000" });
    imageAsBackground("up:x")(d);
    expect(JSON.parse(JSON.stringify(d.bg))).toEqual(d.bg);
    expect(d.slides[0]!.bg).toBeUndefined();
  });

  it("has 24 stickers, each one grapheme", () => {
    expect(stickerEmoji).toHaveLength(24);
    expect(stickerEmoji[5]).toBe("\u2764\uFE0F");
  });
});

describe("palette panel", () => {
  it("lists every palette of every theme", () => {
    expect(themePaletteChoices).toHaveLength(102);
    expect(themePaletteChoices[0]!.brand).not.toHaveProperty("name");
  });

  it("recognises a harmony's palette, and no harmony after a hand change", () => {
    const brand = harmonyPalette("#3366cc", "triad", true);
    expect(detectedHarmony(brand)).toBe("triad");
    expect(detectedHarmony({ ...brand, accent: "#000001" })).toBeUndefined();
  });

  it("shows one field per gradient colour and per glow", () => {
    const brand = harmonyPalette("#3366cc", "mono", true);
    const linear = { ...brand, bg: { type: "linear", colors: ["#111111", "#222222", "#333333"], angle: 0 } as Background };
    expect(paletteColorFields(linear).map((f) => f.key)).toEqual([
      "bg0",
      "bg1",
      "bg2",
      "text",
      "sub",
      "accent",
      "chipBg",
      "chipText",
      "screen",
    ]);
    expect(paletteColorFields({ ...brand, bg: { type: "image" } }).map((f) => f.key)[0]).toBe("text");
    const changed = paletteColorFields(linear)[1]!.apply(linear, "#abcdef");
    expect(changed.bg).toEqual({ type: "linear", colors: ["#111111", "#abcdef", "#333333"], angle: 0 });
    expect(linear.bg).toEqual({ type: "linear", colors: ["#111111", "#222222", "#333333"], angle: 0 });
  });
});
