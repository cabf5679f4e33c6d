import { describe, expect, it } from "vitest";
import { contrastRatio, ensureContrast, hexToHsl, hslToHex } from "./colorScience";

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

describe("hexToHsl and hslToHex", () => {
  it.each([
    ["#abc", "#aabbcc"],
    ["rgb(170, 187, 204)", "#aabbcc"],
    ["#AABBCC", "#aabbcc"],
    ["transparent", "#888888"],
  ])("reads %s as %s", (text, hex) => {
    expect(hslToHex(...hexToHsl(text))).toBe(hex);
  });

  it("gives the HSL of a blue and of a grey", () => {
    const [h, s, l] = hexToHsl("#5b78ff");
    expect(h).toBeCloseTo(229.39, 2);
    expect(s).toBeCloseTo(1, 12);
    expect(l).toBeCloseTo(0.6784, 4);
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
