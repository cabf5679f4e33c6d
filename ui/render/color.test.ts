import { describe, expect, it } from "vitest";
import { hexAlpha, luma, mixHex, normalizeHex, roundRectPath, shadeHex, toRgba } from "./color";
import { RecordingContext } from "./recordingContext";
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
