import { describe, expect, it } from "vitest";
import {
  channelsToHex,
  channelsToHsl,
  colorChannels,
  hexAlpha,
  hexChannels,
  hexToHsl,
  hslToHex,
  luma,
  mixHex,
  normalizeHex,
  roundRectPath,
  shadeHex,
  toRgba,
} from "./color";
import { RecordingContext } from "../../tests/support/recordingContext";
import { referenceSize } from "./types";

describe("referenceSize", () => {
  it.each([
    [1320, 2868, 2173],
    [1290, 2796, 2167],
    [1080, 1920, 1778],
    [1920, 1080, 563],
    [2064, 2752, 1333],
    [1024, 500, 488],
  ])("frames %i × %i as 1000 × %i", (width, height, h) => {
    expect(referenceSize(width, height)).toEqual({ w: 1000, h });
  });
});

describe("colour helpers", () => {
  it.each([
    ["#abc", 0, "#aabbcc"],
    ["#ABCDEF", 0, "#abcdef"],
    ["#000000", 0.86, "#dbdbdb"],
    ["#ffffff", -0.88, "#1f1f1f"],
    ["#808080", 2, "#ffffff"],
    ["#808080", -2, "#000000"],
    ["abc", 0, "#aabbcc"],
    ["ff8040", -0.5, "#804020"],
    ["#ff804080", 0, "#ff8040"],
  ])("shadeHex(%s, %d) is %s", (hex, t, expected) => {
    expect(shadeHex(hex, t)).toBe(expected);
  });

  it.each([
    ["#A1b2C3", "#A1b2C3"],
    ["#abc", "#aabbcc"],
    ["rgba(255,255,255,0.95)", "#ffffff"],
    ["rgb(10 20 30)", "#0a141e"],
    ["linear rgb( 1 , 2,3)", "#010203"],
    ["red", "#888888"],
    ["rgb(1.5,2,3)", "#888888"],
    ["#12345", "#888888"],
  ])("normalizeHex(%s) is %s", (color, expected) => {
    expect(normalizeHex(color)).toBe(expected);
  });

  // The two readings differ on purpose: shading keeps the hue of loose hex and of hex with
  // alpha, while the colour science reads only what normalizeHex accepts.
  it.each([
    ["#abc", [170, 187, 204], [170, 187, 204]],
    ["#AABBCC", [170, 187, 204], [170, 187, 204]],
    ["abc", [170, 187, 204], [136, 136, 136]],
    ["aabbcc", [170, 187, 204], [136, 136, 136]],
    ["#aabbccdd", [170, 187, 204], [136, 136, 136]],
    ["#aabbcc ", [170, 187, 204], [136, 136, 136]],
    ["abcdef rgb(1,2,3)", [171, 205, 239], [1, 2, 3]],
    ["rgba(1 2 3 / 5%)", [1, 2, 3], [1, 2, 3]],
    ["#abcd", [136, 136, 136], [136, 136, 136]],
    ["red", [136, 136, 136], [136, 136, 136]],
  ])("reads %s as %j loosely and %j strictly", (color, loose, strict) => {
    expect(hexChannels(color)).toEqual(loose);
    expect(colorChannels(color)).toEqual(strict);
  });

  it.each([
    ["#ffffff", 1],
    ["#000000", 0],
    ["red", 0.5333],
    ["#ff0000", 0.2126],
  ])("luma(%s) is %d", (color, expected) => {
    expect(luma(color)).toBeCloseTo(expected, 4);
  });

  it("mixes, adds alpha and passes through what it cannot read", () => {
    expect(mixHex("#000000", 0.5)).toBe("rgb(128,128,128)");
    expect(mixHex("#ff8040", 0.5, 0)).toBe("rgb(128,64,32)");
    expect(hexAlpha("#ff8040", 0.25)).toBe("rgba(255,128,64,0.25)");
    expect(toRgba("#f80", 0.5)).toBe("rgba(255,136,0,0.5)");
    expect(toRgba("rgb(10,20,30)", 0.5)).toBe("rgb(10,20,30)");
    expect(toRgba("", 0.5)).toBe("");
    expect(toRgba("#ff000080", 0.5)).toBe("rgba(255,0,0,0.5)");
    expect(toRgba(5 as unknown as string, 0.5)).toBe(5);
    expect(channelsToHex(-3, 255.4, 300)).toBe("#00ffff");
  });
});

describe("hexToHsl and hslToHex", () => {
  it.each([
    ["#abc", "#aabbcc"],
    ["rgb(170, 187, 204)", "#aabbcc"],
    ["#AABBCC", "#aabbcc"],
    ["transparent", "#888888"],
  ])("reads %s as %s", (text, hex) => {
    expect(hslToHex(...hexToHsl(text))).toBe(hex);
  });

  it("gives the HSL of a blue, a red and a grey", () => {
    const [h, s, l] = hexToHsl("#5b78ff");
    expect(h).toBeCloseTo(229.39, 2);
    expect(s).toBeCloseTo(1, 12);
    expect(l).toBeCloseTo(0.6784, 4);
    expect(channelsToHsl([255, 0, 0])).toEqual([0, 1, 0.5]);
    expect(hexToHsl("#777777")).toEqual([0, 0, 0x77 / 255]);
  });

  // Sixteen million conversions each way, on strings built from byte pairs: a few seconds on
  // an idle core, so the bound leaves room for a machine that is busy or small.
  it("round-trips every 24-bit colour", { timeout: 240000 }, () => {
    const pairs = Array.from({ length: 256 }, (_, byte) => byte.toString(16).padStart(2, "0"));
    const failures: string[] = [];
    for (let r = 0; r < 256; r++) {
      const red = "#" + pairs[r];
      for (let g = 0; g < 256; g++) {
        const redGreen = red + pairs[g];
        for (let b = 0; b < 256; b++) {
          const hex = redGreen + pairs[b];
          const [h, s, l] = hexToHsl(hex);
          if (hslToHex(h, s, l) !== hex && failures.push(hex) > 5) break;
        }
        if (failures.length > 5) break;
      }
      if (failures.length > 5) break;
    }
    expect(failures).toEqual([]);
  });
});

describe("roundRectPath", () => {
  it("clamps an oversized radius to a stadium", () => {
    const ctx = new RecordingContext();
    roundRectPath(ctx, 0, 0, 100, 40, 80);
    expect(ctx.ops).toEqual([
      "beginPath()",
      "moveTo(20,0)",
      "arcTo(100,0,100,40,20)",
      "arcTo(100,40,0,40,20)",
      "arcTo(0,40,0,0,20)",
      "arcTo(0,0,100,0,20)",
      "closePath()",
    ]);
  });
});
