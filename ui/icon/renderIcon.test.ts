import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordingContext } from "../../tests/support/recordingContext";
import { setPictureDecoder, type IconPicture } from "./pictures";
import { renderIcon, renderIconPng, roundedSquarePath } from "./renderIcon";
import { defaultIconSettings, type IconSettings } from "./settings";

function surface(context: RecordingContext | null = new RecordingContext(100, 100)) {
  return { width: 0, height: 0, getContext: () => context };
}

const icon = (fields: Partial<IconSettings>): IconSettings => ({ ...defaultIconSettings, ...fields });
const picture = (naturalWidth: number, naturalHeight: number) => ({ naturalWidth, naturalHeight }) as unknown as IconPicture;

beforeEach(() => {
  // Node has no Path2D; a glyph's path only needs to reach fill().
  vi.stubGlobal(
    "Path2D",
    class {
      constructor(readonly d: string) {}
    },
  );
});
afterEach(() => {
  vi.unstubAllGlobals();
  setPictureDecoder(null);
});

describe("roundedSquarePath", () => {
  const path = (radius: number) => {
    const ctx = new RecordingContext();
    roundedSquarePath(ctx, 100, radius);
    return ctx.ops;
  };

  it.each([
    [
      0,
      [
        "beginPath()",
        "moveTo(0,0)",
        "lineTo(100,0)",
        "quadraticCurveTo(100,0,100,0)",
        "lineTo(100,100)",
        "quadraticCurveTo(100,100,100,100)",
        "lineTo(0,100)",
        "quadraticCurveTo(0,100,0,100)",
        "lineTo(0,0)",
        "quadraticCurveTo(0,0,0,0)",
        "closePath()",
      ],
    ],
    [
      22,
      [
        "beginPath()",
        "moveTo(22,0)",
        "lineTo(78,0)",
        "quadraticCurveTo(100,0,100,22)",
        "lineTo(100,78)",
        "quadraticCurveTo(100,100,78,100)",
        "lineTo(22,100)",
        "quadraticCurveTo(0,100,0,78)",
        "lineTo(0,22)",
        "quadraticCurveTo(0,0,22,0)",
        "closePath()",
      ],
    ],
  ])("radius %i", (radius, ops) => {
    expect(path(radius)).toEqual(ops);
  });

  it("limits the radius to half the side, so 80 draws as 50", () => {
    expect(path(80)).toEqual(path(50));
    expect(path(50)).toContain("quadraticCurveTo(100,0,100,50)");
  });
});

describe("renderIcon", () => {
  it("clips to the square, fills the background, adds the gloss, then turns and shadows the glyph", async () => {
    const ctx = new RecordingContext(100, 100);
    const target = surface(ctx);
    await renderIcon(target, icon({ gloss: 40, shadow: 50, rotation: 90, gradientAngle: 90 }), 100);
    expect([target.width, target.height]).toEqual([100, 100]);
    expect(ctx.only("clip", "fillRect", "fill(", "translate", "rotate", "scale", "shadow")).toEqual([
      "clip()",
      "fillRect(0,0,100,100) linear(0,50,100,50) 0:#8064f3 1:#3f36a8",
      "fillRect(0,0,100,100) radial(30,0,0,30,0,95) 0:rgba(255,255,255,0.2) 1:rgba(255,255,255,0)",
      "translate(50,50)",
      "rotate(1.571)",
      "shadowColor=rgba(0, 0, 0, 0.5)",
      "shadowBlur=10",
      "shadowOffsetX=0",
      "shadowOffsetY=5",
      "scale(2.667,2.667)",
      "translate(-12,-12)",
      "fill() #ffffff",
    ]);
    expect(ctx.saveDepth).toBe(0);
  });

  it.each([
    [0, "linear(50,100,50,0)"],
    [180, "linear(50,0,50,100)"],
  ])("runs a gradient of angle %i as CSS does", async (gradientAngle, line) => {
    const ctx = new RecordingContext();
    await renderIcon(surface(ctx), icon({ gradientAngle }), 100);
    expect(String(ctx.drawn.find((op) => op.op === "fillRect")!.style)).toContain(line);
  });

  it.each([
    ["a transparent background, without gloss", { background: "transparent", gloss: 40 }, ["fill() #ffffff"]],
    ["a solid background", { background: "solid", backgroundColor: "#123456" }, ["fillRect(0,0,100,100) #123456", "fill() #ffffff"]],
    [
      "the gloss with no foreground",
      { source: "none", gloss: 100 },
      ["fillRect(0,0,100,100) linear", "fillRect(0,0,100,100) radial(30,0,0,30,0,95) 0:rgba(255,255,255,0.5)"],
    ],
  ] as const)("paints %s", async (_, fields, fills) => {
    const ctx = new RecordingContext();
    await renderIcon(surface(ctx), icon(fields as Partial<IconSettings>), 100);
    const painted = ctx.only("fillRect", "fill(", "fillText", "drawImage");
    expect(painted).toHaveLength(fills.length);
    fills.forEach((fill, i) => expect(painted[i]).toContain(fill));
  });

  it.each([
    ["an unknown glyph id", { clipart: "rocket" }, "rocket"],
    ["a text", { source: "text", text: "Hello" }, "Hello"],
    ["an inherited name", { clipart: "constructor" }, "constructor"],
  ] as const)("writes %s in bold, centred in the box", async (_, fields, text) => {
    const ctx = new RecordingContext();
    await renderIcon(surface(ctx), icon({ ...fields, color: "#ff0000", padding: 25 }), 100);
    const drawn = ctx.drawn.find((op) => op.op === "fillText")!;
    expect(drawn).toMatchObject({ text, font: "700 40px system-ui, sans-serif", align: "center", style: "#ff0000" });
    expect(drawn.box.x0).toBe(50);
  });

  it.each([
    ["a wide picture to the box's width", picture(200, 100), { x0: 25, y0: 37.5, x1: 75, y1: 62.5 }],
    ["a picture without a size as the whole box", picture(0, 0), { x0: 25, y0: 25, x1: 75, y1: 75 }],
  ])("fits %s", async (_, decoded, box) => {
    setPictureDecoder(() => Promise.resolve(decoded));
    const ctx = new RecordingContext();
    await renderIcon(surface(ctx), icon({ source: "image", image: `data:image/png;base64,${box.y0}`, padding: 25 }), 100);
    expect(ctx.drawn.find((op) => op.op === "drawImage")!.box).toEqual(box);
  });

  it("draws only the background for a picture foreground without a picture", async () => {
    const ctx = new RecordingContext();
    await renderIcon(surface(ctx), icon({ source: "svg", image: "" }), 100);
    expect(ctx.drawn.map((op) => op.op)).toEqual(["clip", "fillRect"]);
  });

  it("fails before drawing anything when the picture cannot be decoded", async () => {
    setPictureDecoder(() => Promise.reject(new Error("broken")));
    const ctx = new RecordingContext();
    const target = surface(ctx);
    await expect(renderIcon(target, icon({ source: "image", image: "data:image/png;base64,AAAA" }), 64)).rejects.toThrow(
      /^Could not open the image\.$/,
    );
    expect(ctx.ops).toEqual([]);
    expect(target.width).toBe(64);
  });

  it("fails when the surface has no 2D context", async () => {
    await expect(renderIcon(surface(null), icon({}), 64)).rejects.toThrow(/^Canvas is not available on this device\.$/);
  });

  it("decodes a picture once for many drawings and tries a failed one again", async () => {
    const decode = vi.fn((url: string) => (url.endsWith("bad") ? Promise.reject(new Error("no")) : Promise.resolve(picture(10, 10))));
    setPictureDecoder(decode);
    for (let i = 0; i < 3; i++) await renderIcon(surface(), icon({ source: "image", image: "data:good" }), 64);
    for (let i = 0; i < 2; i++) await renderIcon(surface(), icon({ source: "image", image: "data:bad" }), 64).catch(() => undefined);
    expect(decode.mock.calls.map(([url]) => url)).toEqual(["data:good", "data:bad", "data:bad"]);
  });
});

describe("renderIconPng", () => {
  // A surface a foreign picture has tainted: drawing works, reading or encoding its pixels throws.
  class TaintedContext extends RecordingContext {
    override getImageData(): ImageData {
      throw new DOMException("The operation is insecure.", "SecurityError");
    }
  }
  const tainted = (width: number, height: number) => ({
    width,
    height,
    getContext: () => new TaintedContext(width, height),
    toBlob: () => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    },
  });

  it.each([false, true])("gives the PNG failure, never a file, when the pixels cannot be read (flattened: %s)", async (flatten) => {
    await expect(renderIconPng(icon({}), 64, flatten, tainted)).rejects.toThrow(/^Failed to create the 64 × 64 px PNG\.$/);
  });

  it("fails with the canvas text where the platform gives no surface", async () => {
    await expect(renderIconPng(icon({}), 64, false, () => null)).rejects.toThrow(/^Canvas is not available on this device\.$/);
  });
});
