import { beforeEach, describe, expect, it } from "vitest";
import { createRenderEnv, type RenderEnv } from "./env";
import { RecordingContext } from "../../tests/support/recordingContext";
import { drawCastingShadow, shadowReduction } from "./castShadow";
import { snapStrip, warpGeometry } from "./tilt";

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

describe("drawCastingShadow", () => {
  let env: RenderEnv;
  beforeEach(() => {
    env = createRenderEnv();
  });
  const picture = {} as CanvasImageSource;
  const shadow = { color: "rgba(0,0,0,0.3)", blur: 64, offsetY: 32 };
  const scratchCanvas = () => {
    const rec = new RecordingContext();
    return { width: 1, height: 1, rec, getContext: () => rec };
  };
  // The editor's preview: 0.4 output pixels per unit; the picture covers (160, 320)–(260, 520).
  const preview = (): RecordingContext => {
    const rec = new RecordingContext();
    rec.scale(0.4, 0.4);
    rec.translate(500, 1000);
    return rec;
  };

  it.each([
    [0, 1],
    [8, 1],
    [8.5, 2],
    [40, 8],
    [64, 8],
    [100, 16],
  ])("reduces the canvas of a blur of %d by %d", (blur, factor) => {
    expect(shadowReduction(blur)).toBe(factor);
  });

  it("blurs a wide shadow on the reduced canvas and enlarges it under the picture", () => {
    const rec = preview();
    const scratch = scratchCanvas();
    drawCastingShadow(rec, env, picture, -100, -200, 250, 500, shadow, scratch);
    // On the reduced canvas the picture lies off the canvas and only its shadow falls on it.
    const [cast] = scratch.rec.drawn;
    expect(scratch.rec.drawn).toHaveLength(1);
    expect(cast).toMatchObject({ shadowBlur: 8, shadowColor: "rgba(0,0,0,0.3)" });
    expect(cast!.box.x0).toBeGreaterThanOrEqual(scratch.width);
    expect(scratch.width * 8).toBeGreaterThanOrEqual(100 + 3 * 64);
    const [enlarged, sharp] = rec.drawn;
    expect(rec.drawn).toHaveLength(2);
    expect(enlarged!.shadowBlur).toBe(0);
    expect(enlarged!.box.x0).toBeLessThanOrEqual(160 - 96);
    expect(enlarged!.box.x1).toBeGreaterThanOrEqual(260 + 96);
    expect(enlarged!.box.y0).toBeLessThanOrEqual(320 + 32 - 96);
    expect(enlarged!.box.y1).toBeGreaterThanOrEqual(520 + 32 + 96);
    expect(sharp).toMatchObject({ shadowBlur: 0, box: { x0: 160, y0: 320, x1: 260, y1: 520 } });
    expect(rec.saveDepth).toBe(0);
    expect(rec.getTransform()).toMatchObject({ a: 0.4, e: 200, f: 400 });
  });

  it.each([
    ["a narrow blur", { ...shadow, blur: 6 }, true],
    ["no scratch canvas", shadow, false],
  ])("lets the context cast the shadow itself for %s", (_, cast, withScratch) => {
    const rec = preview();
    const scratch = scratchCanvas();
    drawCastingShadow(rec, env, picture, -100, -200, 250, 500, cast, withScratch ? scratch : undefined);
    expect(rec.drawn).toEqual([expect.objectContaining({ shadowBlur: cast.blur, box: { x0: 160, y0: 320, x1: 260, y1: 520 } })]);
    expect(rec.ops).toContain(`shadowOffsetY=${cast.offsetY}`);
    expect(scratch.rec.drawn).toEqual([]);
  });
});

describe("snapStrip", () => {
  it.each([
    ["y", 20],
    ["x", -35],
    ["y", 0],
  ] as const)("ends every strip of a %s warp by %d on whole pixels and keeps the picture in place", (axis, angle) => {
    const N = 120;
    const g = warpGeometry(N, 80, 60, 40, angle, axis);
    g.strips.forEach((strip, u) => {
      const span = snapStrip(strip, u, g.pos, N);
      const step = g.pos[u + 1]! - g.pos[u]!;
      // Source column u still lands where the strip put it.
      expect(span.along + (u - span.from) * step).toBeCloseTo(strip.along, 9);
      expect(span.thickness).toBeCloseTo(span.size * step, 9);
      expect(span.from).toBeLessThanOrEqual(u);
      expect(span.from + span.size).toBeGreaterThanOrEqual(u + 1 - 1e-9);
      if (span.from > 0) expect(span.along).toBeCloseTo(Math.round(span.along), 9);
      if (span.from + span.size < N) expect(span.along + span.thickness).toBeCloseTo(Math.round(span.along + span.thickness), 9);
    });
  });

  it("leaves a strip that runs backwards or has no length as it was", () => {
    const pos = new Float32Array([0, 0, 2]);
    const strip = { along: 1.3, thickness: 0.9, across: 1, length: 10 };
    expect(snapStrip(strip, 0, pos, 2)).toEqual({ from: 0, size: 1, along: 1.3, thickness: 0.9 });
  });
});
