import { beforeEach, describe, expect, it } from "vitest";
import { createRenderEnv, type RenderEnv } from "./env";
import { RecordingContext } from "../../tests/support/recordingContext";
import { drawText, layerText, layoutTextLines, stripMarkup, textFont, tokenizeMarkup } from "./text";
import type { TextLayer } from "../document/scene/layers";

// The fake measures half the font size per character: at size 20 a character is 10 units wide.
function textLayer(fields: Partial<TextLayer> = {}): TextLayer {
  return {
    id: "t",
    type: "text",
    x: 0,
    y: 0,
    text: "",
    w: 200,
    font: "Inter Variable",
    weight: 700,
    size: 20,
    lh: 1.2,
    ls: 0,
    color: "#111111",
    accent: "#ff0000",
    ...fields,
  };
}

const compact = (text: string, upper = false) =>
  tokenizeMarkup(text, upper).map((t) => (t.lineBreak ? "⏎" : `${t.joined ? "+" : ""}${t.text}:${t.mode}`));

let env: RenderEnv;
beforeEach(() => {
  env = createRenderEnv();
});

describe("tokenizeMarkup", () => {
  it.each([
    ["Your _assistant_\nin your *pocket*", ["Your:0", "assistant:2", "⏎", "in:0", "your:0", "pocket:1"]],
    ["go*pro*", ["go:0", "+pro:1"]],
    ["*one _two_ three* after", ["one:1", "two:2", "three:0", "after:1"]],
    ["\n\nHi", ["⏎", "⏎", "Hi:0"]],
    ["  a   b  ", ["a:0", "b:0"]],
    ["tab\there", ["tab\there:0"]],
    ["", []],
  ])("splits %j", (text, expected) => {
    expect(compact(text)).toEqual(expected);
  });

  it("upper-cases with the full mapping", () => {
    expect(compact("straße", true)).toEqual(["STRASSE:0"]);
    expect(stripMarkup("*a* _b_")).toBe("a b");
  });
});

describe("layoutTextLines", () => {
  const widths = (layer: TextLayer, text: string) =>
    layoutTextLines(new RecordingContext(), layer, text).map((line) => [line.tokens.map((t) => t.text).join("|"), line.width]);

  it.each([
    ["two short words fit", "ab cd", 200, [["ab|cd", 50]]],
    [
      "a word that does not fit starts a line",
      "abcdefgh ijklmnop",
      150,
      [
        ["abcdefgh", 80],
        ["ijklmnop", 80],
      ],
    ],
    [
      "a joined token never starts a line",
      "abcdefgh ij*klmn*",
      100,
      [
        ["abcdefgh", 80],
        ["ij|klmn", 60],
      ],
    ],
    ["a word wider than the box stays whole", "abcdefghijklmnopqrstuvw", 100, [["abcdefghijklmnopqrstuvw", 230]]],
    [
      "two leading breaks give two empty lines",
      "\n\nab",
      200,
      [
        ["", 0],
        ["", 0],
        ["ab", 20],
      ],
    ],
    ["an empty text gives one empty line", "   ", 200, [["", 0]]],
  ])("%s", (_name, text, w, expected) => {
    expect(widths(textLayer({ w }), text)).toEqual(expected);
  });

  it("adds letter spacing per character and to the space, measured once", () => {
    const layer = textLayer({ ls: 0.1 });
    // Spacing 2 per character: "ab" is 24, the space 12, "cd" 24.
    expect(layoutTextLines(new RecordingContext(), layer, "ab cd")[0]!.width).toBe(60);
    const spacingMeasurer = new RecordingContext(100, 100, true);
    spacingMeasurer.letterSpacing = "2px";
    expect(layoutTextLines(spacingMeasurer, layer, "ab cd")[0]!.width).toBe(60);
  });

  it("measures the upper-case text", () => {
    expect(layoutTextLines(new RecordingContext(), textLayer({ upper: true }), "ß")[0]!.width).toBe(20);
  });
});

describe("textFont", () => {
  it.each([
    [{}, 0, '700 20px "Inter Variable"'],
    [{}, 2, '700 20px "Inter Variable"'],
    [{ accentFont: "Instrument Serif" }, 2, 'italic 400 22px "Instrument Serif"'],
    [{ accentFont: "Caveat", accentScale: 1.5 }, 2, '700 30px "Caveat"'],
    [{ accentFont: "Caveat" }, 1, '700 20px "Inter Variable"'],
  ] as const)("%j in mode %i is %s", (fields, mode, expected) => {
    expect(textFont(textLayer(fields), mode)).toBe(expected);
  });
});

describe("layerText", () => {
  it.each([
    [{ text: "base" }, "base"],
    [{ text: "base", i18n: { "pt-BR": { text: "outro" } } }, "outro"],
    [{ text: "base", i18n: { "pt-BR": { text: "" } } }, ""],
    [{ text: "base", i18n: { "es-ES": { text: "otro" } } }, "base"],
    [{ text: undefined }, ""],
  ])("%j reads %j", (fields, expected) => {
    expect(layerText(textLayer(fields), "text", "pt-BR")).toBe(expected);
  });
});

describe("drawText", () => {
  const draw = (layer: TextLayer, locale = "en-US") => {
    const ctx = new RecordingContext();
    const box = drawText(ctx, env, layer, locale, true);
    return { box, texts: ctx.only("fillText"), ctx };
  };

  it("draws emphasised words in the accent colour and font, on two lines", () => {
    const { box, texts } = draw(textLayer({ text: "Your _assistant_\nin your *pocket*", accentFont: "Instrument Serif", align: "center" }));
    expect(box).toEqual({ w: 200, h: 48 });
    expect(texts).toEqual([
      'fillText("Your",-74.5,-11.4) 700 20px "Inter Variable" #111111',
      'fillText("assistant",-24.5,-11.4) italic 400 22px "Instrument Serif" #ff0000',
      'fillText("in",-70,12.6) 700 20px "Inter Variable" #111111',
      'fillText("your",-40,12.6) 700 20px "Inter Variable" #111111',
      'fillText("pocket",10,12.6) 700 20px "Inter Variable" #ff0000',
    ]);
  });

  it.each([
    ["right", "ab", 80],
    ["center", "ab", -10],
    ["center", "abcdefghijklmnopqrstuvwxyz", -130],
    ["left", "ab", -100],
    ["justify", "ab", -100],
  ])("aligns %s", (align, text, x) => {
    const { texts } = draw(textLayer({ text, align }));
    expect(texts[0]).toContain(`,${x},`);
  });

  it("draws nothing for an empty text or a hidden translation, but keeps one line of height", () => {
    expect(draw(textLayer({ text: "  " }))).toMatchObject({ box: { h: 24 }, texts: [] });
    expect(draw(textLayer({ text: "base", i18n: { "pt-BR": { text: "" } } }), "pt-BR").texts).toEqual([]);
    expect(drawText(new RecordingContext(), env, textLayer({ text: "\n\nx" }), "en-US", false)).toEqual({ w: 200, h: 72 });
  });

  it("sets the shadow in output pixels", () => {
    const { ctx } = draw(textLayer({ text: "a", shadow: true }));
    expect(ctx.only("shadow")).toEqual([
      "shadowColor=rgba(0,0,0,.4)",
      "shadowBlur=3.5999999999999996",
      "shadowOffsetY=1.2",
      "shadowOffsetX=0",
    ]);
  });

  it("uses the engine's letter spacing where it works and places glyphs itself where not", () => {
    env.setCapabilities({ filterBlur: false, letterSpacing: true, shadowBlur: true, seamlessStrips: true });
    const own = draw(textLayer({ text: "abc d", ls: 0.1 }));
    expect(own.ctx.only("letterSpacing=2px")).toHaveLength(1);
    expect(own.texts.map((t) => t.split(" ")[0])).toEqual(['fillText("abc",-100,0.6)', 'fillText("d",-52,0.6)']);

    env.setCapabilities({ filterBlur: false, letterSpacing: false, shadowBlur: true, seamlessStrips: true });
    const placed = draw(textLayer({ text: "abc d", ls: 0.1 }));
    expect(placed.ctx.only("letterSpacing=2px")).toEqual([]);
    expect(placed.texts.map((t) => t.split(" ")[0])).toEqual([
      'fillText("a",-100,0.6)',
      'fillText("b",-88,0.6)',
      'fillText("c",-76,0.6)',
      'fillText("d",-52,0.6)',
    ]);
  });
});
