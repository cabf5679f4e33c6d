import { describe, expect, it } from "vitest";
import { menuOptions, sliderValue } from "./controls";

describe("menuOptions", () => {
  const caption = (value: string) => `<${value}>`;

  it("lists the values in order when the current one is among them", () => {
    expect(menuOptions([64, 128], 128, caption)).toEqual([
      ["64", "<64>", false],
      ["128", "<128>", false],
    ]);
  });

  it("shows a current value that is none of them first, without letting it be chosen", () => {
    expect(menuOptions(["ios", "android"], "windows", caption)).toEqual([
      ["windows", "<windows>", true],
      ["ios", "<ios>", false],
      ["android", "<android>", false],
    ]);
  });
});

describe("sliderValue", () => {
  it.each([
    [undefined, 0],
    [null, 0],
    [40, 40],
    ["12", 12],
    ["wide", 0],
    [Number.NaN, 0],
  ])("shows %j as %j", (value, shown) => {
    expect(sliderValue(value)).toBe(shown);
  });
});
