import { describe, expect, it } from "vitest";
import { warpGeometry } from "./tilt";

describe("warpGeometry", () => {
  it("leaves an untilted picture where it was, strip by strip", () => {
    const g = warpGeometry(100, 40, 50, 20, 0, "y");
    expect(g.alongSize).toBe(102);
    expect(g.acrossSize).toBe(42);
    expect([g.pivotAlong, g.pivotAcross]).toEqual([51, 21]);
    expect(g.strips[0]).toEqual({ along: 1, thickness: 1.8, across: 1, length: 40 });
    expect(g.strips[99]!.along).toBe(100);
  });

  it.each([
    ["y", 20],
    ["x", -20],
  ] as const)("axis %s at %d makes the high end recede (smaller, closer to the pivot)", (axis, angle) => {
    const N = 200;
    const g = warpGeometry(N, 100, 100, 50, angle, axis);
    expect(g.scale[N]!).toBeLessThan(1);
    expect(g.scale[0]!).toBeGreaterThan(1);
    expect(g.strips[N - 1]!.length).toBeLessThan(g.strips[0]!.length);
    // The near half is wider than the far half once projected.
    expect(g.pivotAlong).toBeGreaterThan(g.alongSize - g.pivotAlong);
  });

  it("mirrors a turn of −20 into a turn of 20", () => {
    const a = warpGeometry(120, 60, 60, 30, 20, "y");
    const b = warpGeometry(120, 60, 60, 30, -20, "y");
    for (let u = 0; u <= 120; u++) expect(b.scale[u]!).toBeCloseTo(a.scale[120 - u]!, 5);
    expect(b.alongSize).toBe(a.alongSize);
  });

  it("follows the projection formula with single-precision tables", () => {
    const g = warpGeometry(100, 50, 50, 25, 30, "y");
    const F = 160;
    const d = 100 - 50;
    const s = Math.fround(F / (F + d * Math.sin(Math.PI / 6)));
    expect(g.scale[100]).toBe(s);
    expect(g.pos[100]).toBe(Math.fround(d * Math.cos(Math.PI / 6) * s));
    const strip = g.strips[10]!;
    const step = g.pos[11]! - g.pos[10]!;
    expect(strip.thickness).toBeCloseTo(Math.abs(step) + 0.8, 9);
    expect(strip.length).toBeCloseTo(50 * ((g.scale[10]! + g.scale[11]!) / 2), 9);
    // Strips overlap: each begins before the previous one ends.
    for (let u = 1; u < 100; u++) expect(g.strips[u]!.along).toBeLessThan(g.strips[u - 1]!.along + g.strips[u - 1]!.thickness);
  });

  it("keeps a tilt of the top smaller than the bottom across the rows", () => {
    const g = warpGeometry(80, 40, 40, 20, 25, "x");
    expect(g.scale[0]!).toBeLessThan(g.scale[80]!);
  });
});
