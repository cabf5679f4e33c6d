import { describe, expect, it } from "vitest";
import { colorChannels } from "../render/color";
import { clusterColors, collectColors, isVividColor, type ColorCount } from "./colors";

const collected = (text: string) => {
  const counts: ColorCount = new Map();
  collectColors(text, counts);
  return Object.fromEntries(counts);
};

describe("colour reading", () => {
  it.each([
    ["white as #FFF and as rgb()", "a{color:#FFF;background:rgb(255, 255, 255)}", {}],
    ["the three-digit form, expanded and lower-cased", "b{color:#E44}", { "#ee4444": 1 }],
    ["the space-separated rgba with alpha", "c{color:rgba(10 120 250 / 50%)}", { "#0a78fa": 1 }],
    ["four and eight digits, not matched", "d{color:#aabbccdd;fill:#abcd}", {}],
    ["a channel above 255, read as 255", "e{color:RGB(999,0,0)}", { "#ff0000": 1 }],
    ["each match counted, greys and near-black left out", "#ff0000 #FF0000 #808080 #0a0a0a", { "#ff0000": 2 }],
    ["commas and spaces in any run", "rgb(0,,  200 ,\t50)", { "#00c832": 1 }],
  ])("%s", (_, text, counts) => {
    expect(collected(text)).toEqual(counts);
  });

  it("keeps to the HSL limits of a vivid colour", () => {
    expect(isVividColor(colorChannels("#2e0000"))).toBe(false); // lightness under 0.18
    expect(isVividColor(colorChannels("#ffd1d1"))).toBe(false); // lightness over 0.82
    expect(isVividColor(colorChannels("#a05a5a"))).toBe(false); // saturation 0.28
    expect(isVividColor(colorChannels("#b04040"))).toBe(true);
  });

  it("scans a long hostile text in linear time", () => {
    const hostile = "rgb(" + "1 ".repeat(200_000) + "#" + "a".repeat(200_000);
    const started = performance.now();
    expect(collected(hostile)).toEqual({});
    expect(performance.now() - started).toBeLessThan(1000);
  });
});

describe("colour groups", () => {
  const count = (entries: [string, number][]): ColorCount => new Map(entries);

  it.each([
    [
      "strongest group first",
      [
        ["#ff0000", 1],
        ["#0000ff", 3],
      ],
      2,
      ["#0000ff", "#ff0000"],
    ],
    [
      "equal totals keep the order of first sight",
      [
        ["#00ff00", 2],
        ["#ff0000", 2],
      ],
      2,
      ["#00ff00", "#ff0000"],
    ],
    [
      "a group adds its colours; the most counted represents it",
      [
        ["#ff0000", 1],
        ["#fe0101", 2],
        ["#0000ff", 2],
      ],
      1,
      ["#fe0101"],
    ],
    [
      "within a group the first of two equal counts stays",
      [
        ["#ff0000", 2],
        ["#fe0101", 2],
      ],
      1,
      ["#ff0000"],
    ],
    ["n above the number of groups", [["#ff0000", 1]], 6, ["#ff0000"]],
  ] as const)("%s", (_, entries, n, result) => {
    expect(clusterColors(count(entries.map(([c, k]) => [c, k])), n)).toEqual(result);
  });
});
