import { describe, expect, it } from "vitest";
import { hexToHsl, hslToHex } from "../render/color";
import { contrastRatio, ensureContrast } from "./colorScience";

describe("contrastRatio", () => {
  it("spans 1 to 21 and ignores the order of its arguments", () => {
    expect(contrastRatio("#ffffff", "#000000")).toBe(21);
    expect(contrastRatio("#000000", "#ffffff")).toBe(21);
    expect(contrastRatio("#5b78ff", "#5b78ff")).toBe(1);
    expect(contrastRatio("#5b78ff", "#14121f")).toBeCloseTo(contrastRatio("#14121f", "#5b78ff"), 12);
  });

  it("gives the known ratios of black and white against mid grey", () => {
    expect(contrastRatio("#000000", "#888888")).toBeCloseTo(5.92, 2);
    expect(contrastRatio("#ffffff", "#888888")).toBeCloseTo(3.54, 2);
  });
});

describe("ensureContrast", () => {
  // The result must be exactly `steps` lightness steps away, and one step fewer must fall short.
  it.each([
    ["#5b78ff", "#ffffff", 4.5, "#4767ff", 2, -0.02],
    ["#888888", "#888888", 4.5, "#1d1d1d", 21, -0.02],
  ])("moves %s against %s to %s in the stated steps", (color, bg, target, expected, steps, step) => {
    const [h, s, l] = hexToHsl(color);
    const result = ensureContrast(color, bg, target);
    expect(result).toBe(expected);
    let g = l;
    for (let i = 0; i < steps - 1; i++) g = Math.min(1, Math.max(0, g + step));
    expect(contrastRatio(hslToHex(h, s, g), bg)).toBeLessThan(target);
    expect(hslToHex(h, s, Math.min(1, Math.max(0, g + step)))).toBe(expected);
  });

  it("ends at black when no lightness reaches the target", () => {
    expect(ensureContrast("#ff0000", "#888888", 7)).toBe("#000000");
  });

  it("returns a readable colour re-encoded in lower case", () => {
    expect(ensureContrast("#14121F", "#ffffff", 4.5)).toBe("#14121f");
  });

  it("goes toward white on a dark background whatever the colour", () => {
    const out = ensureContrast("#000000", "#101010", 4.5);
    expect(hexToHsl(out)[2]).toBeGreaterThan(0.4);
    expect(contrastRatio(out, "#101010")).toBeGreaterThanOrEqual(4.5);
  });
});
