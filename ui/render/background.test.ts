import { beforeEach, describe, expect, it } from "vitest";
import {
  backgroundBaseColor,
  backgroundCss,
  backgroundSteps,
  bandTops,
  grainPixels,
  paintBackground,
  paintBackgroundCached,
} from "./background";
import type { ScratchCanvas } from "./context";
import { createRenderEnv, type RenderEnv } from "./env";
import { getImage, setUploads, type ImageLoader } from "./images";
import { fakeCanvas, fakePicture, RecordingContext } from "../../tests/support/recordingContext";
import type { Background } from "./types";

function paint(bg: Background, W = 360, H = 720): string[] {
  const ctx = new RecordingContext(W, H);
  paintBackground(ctx, env, W, H, bg);
  return ctx.ops;
}

let env: RenderEnv;
// The canvases the environment makes pass through here, so that a test can watch them.
let watch: ((width: number, height: number, canvas: ScratchCanvas) => void) | null;
const makeEnv = (imageLoader?: ImageLoader): RenderEnv =>
  createRenderEnv({
    canvasFactory: (w, h): ScratchCanvas => {
      const canvas = fakeCanvas(w, h);
      watch?.(w, h, canvas);
      return canvas;
    },
    imageLoader,
  });
beforeEach(() => {
  watch = null;
  env = makeEnv();
});

describe("grain", () => {
  it("starts with the generator's first grey levels, opaque", () => {
    const pixels = grainPixels();
    expect([0, 1, 2, 3, 4, 5].map((i) => pixels[i * 4])).toEqual([61, 233, 156, 237, 12, 219]);
    expect([pixels[1], pixels[2], pixels[3]]).toEqual([61, 61, 255]);
    expect(pixels.length).toBe(192 * 192 * 4);
  });

  it("is laid with overlay compositing at 0.16 × strength", () => {
    expect(paint({ type: "solid", color: "#123456", grain: 0.5 }).slice(2)).toEqual([
      "save()",
      "globalAlpha=0.08",
      "globalCompositeOperation=overlay",
      "fillStyle=pattern(repeat)",
      "fillRect(0,0,360,720) pattern(repeat)",
      "restore()",
    ]);
  });
});

describe("paintBackground", () => {
  it("paints nothing at all for none, pattern and grain included", () => {
    expect(paint({ type: "none", pattern: "dots", grain: 0.5 })).toEqual([]);
  });

  it("treats a negative grain as none", () => {
    expect(paint({ type: "solid", color: "#000", grain: -0.5 })).toEqual(["fillStyle=#000", "fillRect(0,0,360,720) #000"]);
  });

  it.each([
    [{ type: "linear", colors: ["#abcdef"] }, "linear(180,720,180,0) 0:#abcdef"],
    [{ type: "linear", colors: ["#000000", "#ffffff"], angle: 0 }, "linear(180,720,180,0) 0:#000000 1:#ffffff"],
    [{ type: "linear", colors: ["#000000", "#808080", "#ffffff"], angle: 90 }, "linear(0,360,360,360) 0:#000000 0.5:#808080 1:#ffffff"],
    [{ type: "linear" }, "linear(180,720,180,0) 0:#222 1:#444"],
    [{ type: "linear", colors: ["#000000"], angle: 160 }, "linear(43.242,-15.739,316.758,735.739) 0:#000000"],
    [{ type: "linear", colors: ["#000000"], angle: "steep" }, "linear(43.242,-15.739,316.758,735.739) 0:#000000"],
    [{ type: "solid" }, "#111"],
  ] as const)("fills %j", (bg, fill) => {
    const ops = paint({ angle: 0, ...bg } as Background);
    expect(ops.at(-1)).toBe(`fillRect(0,0,360,720) ${fill}`);
  });

  it("lays mesh blobs over the base (a hex blob only over its square), a non-hex blob colour without alpha", () => {
    const ops = paint({
      type: "mesh",
      base: "#101010",
      blobs: [
        { x: 0.5, y: 0, r: 1, c: "#f00", a: 0.5 },
        { x: 0, y: 1, r: 0.5, c: "rgb(10,20,30)" },
      ],
    });
    expect(ops.filter((op) => op.startsWith("fillRect"))).toEqual([
      "fillRect(0,0,360,720) #101010",
      "fillRect(0,0,360,504) radial(180,0,0,180,0,504) 0:rgba(255,0,0,0.5) 1:rgba(255,0,0,0)",
      "fillRect(0,0,360,720) radial(0,720,0,0,720,252) 0:rgb(10,20,30) 1:rgb(10,20,30)",
    ]);
  });

  it("leaves out gradient stops that the surface cannot read instead of losing the slide", () => {
    // Like the real surface, this one throws on a colour stop that is not a colour.
    const ctx = new RecordingContext(360, 720);
    for (const make of ["createLinearGradient", "createRadialGradient"] as const) {
      const original = ctx[make].bind(ctx);
      ctx[make] = (...args: number[]) => {
        const gradient = (original as (...a: number[]) => CanvasGradient)(...args);
        const add = gradient.addColorStop.bind(gradient);
        gradient.addColorStop = (offset, color) => {
          if (!/^(#|rgba?\()/.test(String(color))) throw new SyntaxError(`unreadable colour ${color}`);
          add(offset, color);
        };
        return gradient;
      };
    }
    paintBackground(ctx, env, 360, 720, { type: "linear", colors: [null as unknown as string, "#444444"], angle: 0 });
    paintBackground(ctx, env, 360, 720, { type: "mesh", base: "#101010", blobs: [{ x: 0.5, y: 0.5, r: 1, c: "bluish" }] });
    expect(ctx.ops.filter((op) => op.startsWith("fillRect"))).toEqual([
      "fillRect(0,0,360,720) linear(180,720,180,0) 1:#444444",
      "fillRect(0,0,360,720) #101010",
      "fillRect(0,0,360,720) radial(180,360,0,180,360,504)",
    ]);
  });

  it.each([
    ["#eef1f6", "rgba(0,0,0,.09)"],
    ["#1a1a1a", "rgba(255,255,255,.11)"],
  ])("draws a grid on %s in %s", (color, line) => {
    const ops = paint({ type: "solid", color, pattern: "grid" });
    expect(ops).toContain(`strokeStyle=${line}`);
    expect(ops.filter((op) => op.startsWith("moveTo"))).toHaveLength(19 + 37);
    expect(ops).toContain("moveTo(360,0)");
    expect(ops.filter((op) => op.startsWith("stroke("))).toHaveLength(1);
  });

  it("draws 18 dots per row", () => {
    const ops = paint({ type: "solid", color: "#000", pattern: "dots" }, 360, 40);
    expect(ops.filter((op) => op.startsWith("arc("))).toEqual(
      Array.from({ length: 18 }, (_, i) => `arc(${10 + 20 * i},10,1.091,0,6.283)`).concat(
        Array.from({ length: 18 }, (_, i) => `arc(${10 + 20 * i},30,1.091,0,6.283)`),
      ),
    );
  });

  it("shows colour and overlay before the picture arrives, the picture under the overlay after", async () => {
    env = makeEnv(async () => fakePicture(100, 100));
    setUploads(env, { p: "data:photo" });
    const bg: Background = { type: "image", src: "up:p", color: "#333", overlay: "#000", overlayOpacity: 0.4 };
    expect(paint(bg)).toEqual([
      "fillStyle=#333",
      "fillRect(0,0,360,720) #333",
      "fillStyle=rgba(0,0,0,0.4)",
      "fillRect(0,0,360,720) rgba(0,0,0,0.4)",
    ]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const after = paint(bg);
    expect(after.slice(2, 5)).toEqual(["save()", "drawImage(·,25,0,50,100,0,0,360,720)", "restore()"]);
    expect(after.at(-1)).toBe("fillRect(0,0,360,720) rgba(0,0,0,0.4)");
  });

  it("blurs with the engine's filter where it works and with its own blur where not", async () => {
    env = makeEnv(async () => fakePicture(100, 100));
    const bg: Background = { type: "image", src: "data:photo", blur: 10 };
    getImage(env, "data:photo");
    await new Promise((resolve) => setTimeout(resolve, 0));
    env.setCapabilities({ filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: true });
    expect(paint(bg, 500, 1000)).toContain("drawImage(·,24.51,0,50.98,100,-10,-10,520,1020) filter=blur(5px)");
    env.setCapabilities({ filterBlur: false, letterSpacing: true, shadowBlur: true, seamlessStrips: true });
    const ops = paint(bg, 500, 1000);
    expect(ops).toContain("drawImage(·,-10,-10,520,1020)");
    expect(ops.some((op) => op.includes("filter="))).toBe(false);
    expect(paint({ ...bg, blur: -10 }, 500, 1000)).toContain("drawImage(·,25,0,50,100,0,0,500,1000)");
  });
});

describe("paintBackgroundCached", () => {
  const cached = (bg: Background, W = 40, H = 80) => {
    const ctx = new RecordingContext(W, H);
    paintBackgroundCached(ctx, env, W, H, bg);
    return ctx.ops;
  };

  it("copies a background painted before at the same size, and repaints what changed", () => {
    const bg: Background = { type: "mesh", base: "#202020", grain: 0.3 };
    expect(cached(bg)).toEqual(["drawImage(·,0,0)"]);
    const copies: string[] = [];
    watch = (w, h) => {
      if (w !== 192) copies.push(`${w}x${h}`);
    };
    expect(cached({ ...bg })).toEqual(["drawImage(·,0,0)"]);
    expect(cached({ ...bg, base: "#303030" })).toEqual(["drawImage(·,0,0)"]);
    expect(cached(bg, 41, 80)).toEqual(["drawImage(·,0,0)"]);
    env.setCapabilities({ ...env.capabilities(), filterBlur: !env.capabilities().filterBlur });
    expect(cached(bg, 41, 80)).toEqual(["drawImage(·,0,0)"]);
    expect(copies).toEqual(["40x80", "41x80", "41x80"]);
  });

  it("keeps the pixels of the last six backgrounds only, and still copies the newest", () => {
    const made: ScratchCanvas[] = [];
    watch = (w, h, canvas) => {
      if (w === 40 && h === 80) made.push(canvas);
    };
    for (let i = 0; i < 9; i++) cached({ type: "solid", color: `#00000${i}` });
    expect(made.map((canvas) => canvas.width * canvas.height > 0)).toEqual([false, false, false, true, true, true, true, true, true]);
    expect(cached({ type: "solid", color: "#000008" })).toEqual(["drawImage(·,0,0)"]);
    expect(made).toHaveLength(9);
  });

  it("paints export-sized canvases directly", () => {
    expect(cached({ type: "solid", color: "#123456" }, 1320, 2868)).toEqual(["fillStyle=#123456", "fillRect(0,0,1320,2868) #123456"]);
  });
});

describe("backgroundSteps", () => {
  const bg: Background = { type: "mesh", base: "#202020", blobs: [{ x: 0.2, y: 0.3, r: 0.5, c: "#ff0000" }], grain: 0.3 };
  // The ops of each step, the painting before the first stop included.
  const steps = (W: number, H: number): string[][] => {
    const ctx = new RecordingContext(W, H);
    const ops: string[][] = [];
    let from = 0;
    for (const _ of backgroundSteps(ctx, env, W, H, bg)) (ops.push(ctx.ops.slice(from)), (from = ctx.ops.length));
    ops.push(ctx.ops.slice(from));
    return ops;
  };

  it("paints an export-sized background in bands of whole rows that cover it once, each the whole painting clipped", () => {
    const bands = steps(1320, 2868);
    const rows = Math.ceil(100_000 / 1320);
    expect(bands).toHaveLength(Math.ceil(2868 / rows));
    const whole = paint(bg, 1320, 2868);
    bands.forEach((ops, i) => {
      const top = i * rows;
      expect(ops).toEqual(["save()", "beginPath()", `rect(0,${top},1320,${Math.min(rows, 2868 - top)})`, "clip()", ...whole, "restore()"]);
    });
  });

  it.each([
    [1320, 2868, "dots"],
    [1242, 2688, "grid"],
    [2064, 2752, "dots"],
  ])("never cuts a dot or a line of the pattern at %i × %i over %s", (W, H, pattern) => {
    const tops = bandTops(W, H, { ...bg, pattern });
    const step = W / 18;
    // Dots lie on rows step/2 + k·step, lines on k·step: a band's edge keeps a quarter step away.
    const away = (y: number, from: number) => Math.abs((y - from) / step - Math.round((y - from) / step)) * step;
    expect(tops.length).toBeGreaterThan(3);
    tops.forEach((top, i) => {
      expect(Number.isInteger(top) && top > (tops[i - 1] ?? 0) && top < H).toBe(true);
      expect(Math.min(away(top, step / 2), away(top, 0))).toBeGreaterThan(step / 4 - 1);
    });
  });

  it("paints a background that is kept, or has a fractional size, at once as the cached painting does", () => {
    expect(steps(360, 720)).toEqual([["drawImage(·,0,0)"]]);
    expect(steps(1320.5, 2868)).toEqual([paint(bg, 1320.5, 2868)]);
  });
});

describe("backgroundBaseColor and backgroundCss", () => {
  it.each([
    [{ type: "solid", color: "#eef1f6" }, "#eef1f6"],
    [{ type: "linear", colors: ["#010203", "#fff"] }, "#010203"],
    [{ type: "mesh", base: "#202020" }, "#202020"],
    [{ type: "image", color: "#303030" }, "#303030"],
    [{ type: "linear" }, "#111111"],
    [undefined, "#111111"],
  ])("base colour of %j is %s", (bg, expected) => {
    expect(backgroundBaseColor(bg as Background)).toBe(expected);
  });

  it.each([
    [undefined, "#111"],
    [{ type: "none" }, "repeating-conic-gradient(#2b2b33 0% 25%, #1d1d23 0% 50%) 50% / 16px 16px"],
    [{ type: "solid", color: "#abcdef" }, "#abcdef"],
    [{ type: "solid" }, "#111"],
    [{ type: "linear", colors: ["#000", "#fff"] }, "linear-gradient(160deg,#000,#fff)"],
    [{ type: "linear", angle: 0 }, "linear-gradient(0deg,)"],
    [
      {
        type: "mesh",
        base: "#101010",
        blobs: [
          { x: 0.125, y: 0.5, r: 0.5, c: "#ff0000" },
          { x: 1.1, y: -0.1, r: 1, c: "#00f", a: 0.3 },
        ],
      },
      "radial-gradient(circle at 13% 50%,rgba(255,0,0,1) 0%,transparent 35%),radial-gradient(circle at 110% -10%,rgba(0,0,255,0.3) 0%,transparent 70%),#101010",
    ],
    [{ type: "image", src: "data:image/png;base64,AAA" }, 'center/cover url("data:image/png;base64,AAA")'],
    [{ type: "image", src: 'x"y' }, 'center/cover url("x%22y")'],
    [{ type: "image", src: "up:missing", color: "#444" }, "#444"],
    [{ type: "image" }, "#222"],
    [{ type: "other", color: "#555" }, "#555"],
  ])("CSS of %j", (bg, expected) => {
    expect(backgroundCss(env, bg as Background)).toBe(expected);
  });
});
