import { describe, expect, it } from "vitest";
import { createRenderEnv } from "./env";
import { getImage } from "./images";
import { drawBadge, drawImageLayer, drawRatingStars, drawShape, drawSticker, wrapWords } from "./shapes";
import { RecordingContext, fakePicture, fontPx, type FakePaint } from "../../tests/support/recordingContext";
import type { BadgeLayer, ImageLayer, ShapeLayer } from "../document/scene/layers";

// Titles measure 200 units whatever their font; other texts half an em per character.
const measure = (text: string, font: string): number => (text === "TITLE" ? 200 : [...text].length * fontPx(font) * 0.5);

const badge = (extra: Partial<BadgeLayer>): BadgeLayer => ({
  id: "b",
  type: "badge",
  x: 0,
  y: 0,
  size: 40,
  font: "Inter",
  color: "#111",
  title: "TITLE",
  ...extra,
});

function box(layer: BadgeLayer): { w: number; h: number } {
  return drawBadge(new RecordingContext(100, 100, measure), layer, "en", false);
}

describe("badge boxes", () => {
  it.each([
    ["chip", {}, 260, 78],
    ["chip with an icon", { icon: "🔥" }, 310, 78],
    ["bubble", { kind: "bubble" }, 260, 78],
    ["laurel", { kind: "laurel" }, 200 + 3.8 * 40, 3.4 * 40],
    ["laurel with a subtitle", { kind: "laurel", sub: "ab" }, 200 + 3.8 * 40, 3.6 * 40],
    ["rating", { kind: "rating" }, 240, 92],
    ["review with an empty body", { kind: "review" }, 440, 3.95 * 40],
    ["review with body and author", { kind: "review", sub: "one two three", author: "Ana" }, 440, (3.95 + 1.2 + 1.2) * 40],
    ["stat", { kind: "stat" }, 200 + 1.9 * 40, 3.8 * 40],
    ["misspelled kind", { kind: "stta", sub: "x" }, 200 + 1.9 * 40, 4.7 * 40],
  ] as const)("%s", (_name, extra, w, h) => {
    const kind = "kind" in extra ? {} : { kind: "chip" };
    const size = box(badge({ ...kind, ...extra }));
    expect(size.w).toBeCloseTo(w, 9);
    expect(size.h).toBeCloseTo(h, 9);
  });

  it("draws the same box it measures, and a misspelled kind as a stat in its accent", () => {
    const rec = new RecordingContext(100, 100, measure);
    const layer = badge({ kind: "stta", accent: "#ff0000", sub: "users" });
    expect(drawBadge(rec, layer, "en", true)).toEqual(box(layer));
    const title = rec.drawn.find((o) => o.text === "TITLE")!;
    expect(title).toMatchObject({ style: "#ff0000", font: '900 76px "Inter"' });
    expect(rec.drawn.find((o) => o.op === "fill")).toMatchObject({ style: "rgba(255,255,255,.1)", shadowBlur: 22 });
    expect(rec.drawn.filter((o) => o.op === "fillText").every((o) => o.shadowBlur === 0)).toBe(true);
    expect(rec.saveDepth).toBe(0);
  });

  it.each(["laurel", "chip", "review", "rating", "stat"])("a %s of size −10 or 0 draws without an exception", (kind) => {
    for (const size of [-10, 0])
      expect(() => drawBadge(new RecordingContext(100, 100, measure), badge({ kind, size, sub: "a" }), "en", true)).not.toThrow();
  });

  it("draws a review's body lines and its signature", () => {
    const rec = new RecordingContext(100, 100, measure);
    drawBadge(rec, badge({ kind: "review", sub: "a b", author: "Ana" }), "en", true);
    expect(rec.texts()).toEqual(["TITLE", "a b", "— Ana"]);
  });

  it("takes per-language texts, an empty one included", () => {
    const rec = new RecordingContext(100, 100, measure);
    drawBadge(rec, badge({ kind: "chip", i18n: { pt: { title: "" } } }), "pt", true);
    expect(rec.texts()).toEqual([""]);
  });
});

describe("wrapWords", () => {
  // Every character is 10 units wide.
  const ctx = new RecordingContext(100, 100, (text) => text.length * 10);
  it.each([
    ["", 100, []],
    ["   ", 100, []],
    ["one two three", 70, ["one two", "three"]],
    ["one  two\tthree", 200, ["one two three"]],
    ["extraordinarily long", 50, ["extraordinarily", "long"]],
  ])("%j in %i", (text, max, lines) => {
    expect(wrapWords(ctx, text, max)).toEqual(lines);
  });
});

describe("shapes", () => {
  const shape = (extra: Partial<ShapeLayer>): ShapeLayer => ({
    id: "s",
    type: "shape",
    x: 0,
    y: 0,
    shape: "circle",
    w: 300,
    fill: "#f00",
    ...extra,
  });
  const drawn = (layer: ShapeLayer) => {
    const rec = new RecordingContext();
    drawShape(rec, layer);
    return rec.drawn;
  };

  it.each([
    ["circle", 300, 100, -150, -50],
    ["rect", 300, 100, -150, -50],
    ["burst", 300, 100, -50, -50],
    ["sparkle", 100, 300, -50, -50],
    ["blob", 200, 200, -100 * 0.96, -86],
  ])("%s %i × %i reaches (%d, %d)", (kind, w, h, x0, y0) => {
    const [op] = drawn(shape({ shape: kind, w, h }));
    expect(op!.op).toBe("fill");
    expect(op!.box.y0).toBeCloseTo(y0, 0);
    expect(op!.box.x0).toBeGreaterThanOrEqual(x0 - 1e-9);
  });

  it("a burst 300 × 100 is a 14-point star of outer radius 50", () => {
    const [op] = drawn(shape({ shape: "burst", w: 300, h: 100 }));
    expect(op!.box.y0).toBeCloseTo(-50, 9);
    expect(op!.box.x1).toBeLessThanOrEqual(50);
    expect(op!.box.x1).toBeGreaterThan(48.7);
  });

  it("strokes rings and arcs with the thickness of the shorter side", () => {
    const [ring] = drawn(shape({ shape: "ring", w: 200, h: 100 }));
    expect(ring!.op).toBe("stroke");
    expect(ring!.lineWidth).toBeCloseTo(14, 9);
    expect(ring!.box.y0).toBeCloseTo(-43, 9);
    const [arc] = drawn(shape({ shape: "arc", w: 200, thick: 0.2 }));
    expect(arc).toMatchObject({ op: "stroke", lineWidth: 40 });
    // The arc spans the lower half turned clockwise: it reaches the bottom, not the top.
    expect(arc!.box.y1).toBeCloseTo(80, 0);
    expect(arc!.box.y0).toBeGreaterThan(-80 * Math.sin(0.15 * Math.PI) - 1);
  });

  it("fills a two-colour list corner to corner, treats h 0 as w, and skips unknown shapes", () => {
    const [op] = drawn(shape({ shape: "rect", w: 200, h: 0, fill: ["#ff5ca8", "#ff8a3d"] }));
    const g = op!.style as FakePaint;
    expect(g.coords).toEqual([-100, -100, 100, 100]);
    expect(g.stops).toEqual([
      [0, "#ff5ca8"],
      [1, "#ff8a3d"],
    ]);
    expect(drawn(shape({ shape: "hexagon" }))).toEqual([]);
  });

  // Gradients that refuse a colour they cannot read with an exception, as browsers do.
  it.each([
    [
      ["#ff5ca8", "oops"],
      [
        [0, "#ff5ca8"],
        [1, "#ff5ca8"],
      ],
    ],
    [
      ["", "#ff8a3d"],
      [
        [0, "#ff8a3d"],
        [1, "#ff8a3d"],
      ],
    ],
    [["x", "y"], []],
  ])("a fill %j with an unreadable colour draws as %j without an exception", (fill, stops) => {
    const rec = new RecordingContext();
    const make = rec.createLinearGradient.bind(rec);
    rec.createLinearGradient = (...args: number[]) => {
      const paint = make(...args);
      const add = paint.addColorStop.bind(paint);
      paint.addColorStop = (offset: number, colour: string) => {
        if (!/^#[0-9a-f]{6}$/i.test(colour)) throw new SyntaxError(`bad colour ${colour}`);
        add(offset, colour);
      };
      return paint;
    };
    drawShape(rec, shape({ shape: "circle", fill }));
    expect((rec.drawn[0]!.style as FakePaint).stops).toEqual(stops);
  });
});

describe("stars and stickers", () => {
  it("centres a row of stars and returns its width", () => {
    const rec = new RecordingContext();
    expect(drawRatingStars(rec, 0, 0, 10, "#ffc83d", 3)).toBe(36);
    const centres = rec.drawn.map((o) => (o.box.x0 + o.box.x1) / 2);
    expect(centres[0]).toBeCloseTo(-12, 0);
    expect(centres[2]).toBeCloseTo(12, 0);
    expect(rec.drawn[0]!.box.y0).toBeCloseTo(-5.8, 9);
  });

  it("draws a sticker in the emoji fonts", () => {
    const rec = new RecordingContext();
    drawSticker(rec, { id: "k", type: "sticker", x: 0, y: 0, char: "🎉", size: 100 });
    expect(rec.drawn[0]).toMatchObject({ text: "🎉", font: '100px "Apple Color Emoji","Noto Color Emoji",sans-serif', style: "#000" });
    expect(rec.drawn[0]!.box.y0).toBe(5);
  });
});

describe("image layers", () => {
  const image = (src: string, radius?: number): ImageLayer => ({ id: "i", type: "image", x: 0, y: 0, w: 200, src, radius });

  it("draws a picture at its own proportions, clipped to rounded corners when asked, and nothing until it loads", async () => {
    const env = createRenderEnv({
      imageLoader: async (url) => {
        if (url === "data:broken") throw new Error("broken");
        return fakePicture(400, 100);
      },
    });
    const drawn = (layer: ImageLayer) => {
      const rec = new RecordingContext();
      drawImageLayer(rec, env, layer);
      // The corner radius is a fraction of the width.
      if (layer.radius) expect(rec.ops).toContain("moveTo(-80,-25)");
      return rec.drawn.map((o) => [o.op, o.box]);
    };
    expect(drawn(image("data:wide"))).toEqual([]);
    expect(drawn(image("data:broken"))).toEqual([]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(getImage(env, "data:wide")).toBeDefined();
    const box = { x0: -100, y0: -25, x1: 100, y1: 25 };
    expect(drawn(image("data:wide"))).toEqual([["drawImage", box]]);
    expect(drawn(image("data:wide", 0.1))).toEqual([
      ["clip", box],
      ["drawImage", box],
    ]);
    expect(drawn(image("data:broken"))).toEqual([]);
  });
});
