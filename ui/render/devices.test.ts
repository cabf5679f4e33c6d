import { beforeEach, describe, expect, it } from "vitest";
import {
  deviceFinishes,
  deviceHeight,
  deviceModels,
  deviceSize,
  drawDevice,
  isComputerModel,
  screenAspect,
  setDeviceScreen,
  tiltScale,
} from "./devices";
import { fittedRect } from "./deviceScreen";
import type { CanvasFactory } from "./context";
import { createRenderEnv, type RenderEnv } from "./env";
import { RecordingContext } from "../../tests/support/recordingContext";
import type { DeviceLayer } from "../document/scene/layers";

const device = (extra: Partial<DeviceLayer>): DeviceLayer => ({
  id: "d",
  type: "device",
  x: 0,
  y: 0,
  model: "iphone",
  screen: "",
  w: 400,
  ...extra,
});

describe("device tables", () => {
  it("lists the models and finishes in picker order", () => {
    expect(Object.keys(deviceModels)).toEqual(["iphone", "android", "ipad", "tablet", "frameless", "laptop", "desktop", "browser"]);
    expect(Object.keys(deviceFinishes)).toEqual(["black", "silver", "natural", "blue", "white"]);
    expect(["laptop", "desktop", "browser", "iphone"].map(isComputerModel)).toEqual([true, true, true, false]);
  });

  it.each([
    [{ model: "iphone", w: 400 }, 400, 866.55],
    [{ model: "iphone", w: 866, land: true }, 866, 399.7],
    [{ model: "laptop", w: 700, land: true }, 700, 400],
    [{ model: "ipad", w: 300 }, 300, 400],
    [{ model: "tablet", w: 500, land: true }, 500, 312.5],
    [{ model: "nonesuch", w: 300 }, 300, 300],
  ])("deviceSize of %o is %d × %d", (layer, w, h) => {
    const size = deviceSize(device(layer));
    expect(size.w).toBe(w);
    expect(size.h).toBeCloseTo(h, 1);
  });

  it("deviceHeight is the upright height", () => {
    expect(deviceHeight("desktop", 1430)).toBeCloseTo(1000, 9);
  });

  it("setDeviceScreen starts the new picture centred, covering, at zoom 1", () => {
    const layer = device({ screen: "up:1", fit: "contain", zoom: 2, panX: 1, panY: -1, shadow: 0.6 });
    setDeviceScreen(layer, "ph:chat");
    expect(layer).toEqual(device({ screen: "ph:chat", shadow: 0.6 }));
  });
});

describe("fittedRect", () => {
  // A 200 × 100 picture in a 100 × 100 screen at the origin.
  it.each([
    [{}, { x: -50, y: 0, w: 200, h: 100 }],
    [{ fit: "contain" }, { x: 0, y: 25, w: 100, h: 50 }],
    [
      { fit: "contain", zoom: 0.5 },
      { x: 25, y: 37.5, w: 50, h: 25 },
    ],
    [
      { fit: "contain", zoom: 0.5, panX: 1 },
      { x: 25, y: 37.5, w: 50, h: 25 },
    ],
    [{ panX: 1 }, { x: 0, y: 0, w: 200, h: 100 }],
    [{ panX: -1 }, { x: -100, y: 0, w: 200, h: 100 }],
    [{ panY: 1 }, { x: -50, y: 0, w: 200, h: 100 }],
    [
      { zoom: 2, panY: 0.5 },
      { x: -150, y: -25, w: 400, h: 200 },
    ],
    [{ zoom: 0.05 }, { x: 30, y: 40, w: 40, h: 20 }],
    [{ zoom: 0 }, { x: -50, y: 0, w: 200, h: 100 }],
  ])("%o", (layer, rect) => {
    expect(fittedRect(200, 100, 0, 0, 100, 100, layer)).toEqual(rect);
  });
});

describe("drawDevice", () => {
  // Probes would draw on the fake canvases: the engine is taken as one that needs no help.
  let env: RenderEnv;
  beforeEach(() => {
    env = createRenderEnv({ capabilities: { filterBlur: true, letterSpacing: true, shadowBlur: true, seamlessStrips: true } });
  });
  // A fresh environment whose canvases come from the factory, with the capabilities set so far.
  const withCanvases = (factory: CanvasFactory): void => {
    env = createRenderEnv({ capabilities: env.capabilities(), canvasFactory: factory });
  };

  const installCanvases = (): void =>
    withCanvases((width, height) => {
      const rec = new RecordingContext();
      return { width, height, getContext: () => rec };
    });

  it("insets an iPhone's screen by its bezel with the clamped radius", () => {
    installCanvases();
    const rec = new RecordingContext();
    drawDevice(rec, env, device({}));
    const clip = rec.drawn.find((o) => o.op === "clip")!;
    expect(clip.box.x0).toBeCloseTo(-200 + 10.8, 6);
    expect(clip.box.y0).toBeCloseTo(-866.55 / 2 + 10.8, 1);
    const frameless = new RecordingContext();
    drawDevice(frameless, env, device({ model: "frameless" }));
    expect(frameless.drawn.find((o) => o.op === "clip")!.box.x0).toBeCloseTo(-200, 6);
  });

  it("lays an iPhone on its side with the island on the left and the picture upright, panned in the slide's axes", () => {
    installCanvases();
    const rec = new RecordingContext();
    drawDevice(rec, env, device({ w: 866, land: true, screen: "ph:feed", zoom: 2, panX: 1 }));
    const picture = rec.drawn.find((o) => o.op === "drawImage")!.box;
    const screen = rec.drawn.find((o) => o.op === "clip")!.box;
    expect(picture.x1 - picture.x0).toBeGreaterThan(picture.y1 - picture.y0);
    // Panned fully right along the slide's axis: the picture's left edge meets the screen's.
    expect(picture.x0).toBeCloseTo(screen.x0, 6);
    expect(picture.x1).toBeGreaterThan(screen.x1);
    expect((picture.y0 + picture.y1) / 2).toBeCloseTo((screen.y0 + screen.y1) / 2, 6);
    const island = rec.drawn.filter((o) => o.op === "fill" && o.style === "#000").at(-1)!.box;
    expect(island.x1).toBeLessThan(-300);
    expect(island.y1 - island.y0).toBeGreaterThan(island.x1 - island.x0);
  });

  it.each([
    ["an upload that is still loading", "up:missing", 0],
    ["a screen that is not a text", 5, 1],
  ])("shows %s on the dark screen under the glare", (_name, screen, pictures) => {
    installCanvases();
    const rec = new RecordingContext();
    drawDevice(rec, env, device({ screen: screen as string }));
    expect(rec.drawn.filter((o) => o.op === "drawImage")).toHaveLength(pictures);
    expect(rec.drawn.filter((o) => o.op === "fillRect").map((o) => String(o.style))).toEqual([
      "#0c0c10",
      expect.stringContaining("0:rgba(255,255,255,.07) 0.45:rgba(255,255,255,0)"),
    ]);
  });

  it.each([
    ["iphone", undefined, "linear(-200,0,200,0) 0:#3b3b42 0.5:#16161a 1:#4a4a52"],
    ["android", "gold", "linear(-200,0,200,0) 0:#3b3b42"],
    ["laptop", undefined, "linear(-200,0,200,0) 0:#f2f2f5 0.5:#bfc0c8 1:#ffffff"],
    ["desktop", "natural", "linear(-200,0,200,0) 0:#cdc6b8"],
    ["browser", "blue", "#1f1f26"],
    ["browser", undefined, "#f0f0f4"],
  ])("%s in the finish %s paints its frame in %s", (model, finish, paint) => {
    installCanvases();
    const rec = new RecordingContext();
    drawDevice(rec, env, device({ model, finish }));
    const body = rec.drawn.find((o) => o.op === "fill" && o.box.x1 - o.box.x0 > 300)!;
    expect(String(body.style)).toContain(paint);
  });

  it("casts a shadow only when shadow is above 0, tilted or not", () => {
    installCanvases();
    for (const layer of [device({}), device({ shadow: 0 }), device({ tiltY: 20 }), device({ model: "laptop", shadow: 0 })]) {
      const rec = new RecordingContext();
      drawDevice(rec, env, layer);
      expect(rec.drawn.filter((o) => o.shadowBlur! > 0)).toEqual([]);
    }
    // At full size a blur this wide is the renderer's own, drawn under the frame as a picture.
    const shadowed = new RecordingContext();
    drawDevice(shadowed, env, device({ shadow: 0.6 }));
    expect(shadowed.drawn[0]).toMatchObject({ op: "drawImage", shadowBlur: 0 });
    expect(shadowed.drawn[1]).toMatchObject({ op: "fill", style: "#000", shadowBlur: 0 });
  });

  it("draws a tilted device from a flat canvas warped once per axis, pivot on the position", () => {
    const made: Array<{ width: number; height: number; rec: RecordingContext }> = [];
    withCanvases((width, height) => {
      const rec = new RecordingContext();
      const canvas = { width, height, rec, getContext: () => rec };
      made.push(canvas);
      return canvas;
    });
    const rec = new RecordingContext();
    rec.scale(0.5, 0.5);
    drawDevice(rec, env, device({ tiltY: 20, tiltX: 10, screen: "up:missing" }));
    const [flat, turned, tilted] = made;
    expect(made).toHaveLength(3);
    expect([flat!.width, flat!.height]).toEqual([204, Math.ceil(866.55 * 0.5) + 4]);
    const strips = (c: RecordingContext): number => c.drawn.filter((o) => o.op === "drawImage").length;
    expect(strips(turned!.rec)).toBe(flat!.width);
    expect(strips(tilted!.rec)).toBe(turned!.height);
    const image = rec.drawn.find((o) => o.op === "drawImage")!;
    expect(image.box.x1 - image.box.x0).toBeCloseTo(tilted!.width, 6);
    expect(image.box.x0).toBeLessThan(0);
    expect(image.box.x1).toBeGreaterThan(0);
  });

  it("reuses the warped picture of an unchanged device and warps again after a change", () => {
    let made = 0;
    withCanvases((width, height) => {
      made++;
      const rec = new RecordingContext();
      return { width, height, getContext: () => rec };
    });
    const layer = device({ tiltY: 20, screen: "up:missing" });
    drawDevice(new RecordingContext(), env, layer);
    expect(made).toBe(2);
    drawDevice(new RecordingContext(), env, { ...layer });
    expect(made).toBe(2);
    // A new tilt warps the kept flat picture again.
    drawDevice(new RecordingContext(), env, { ...layer, tiltY: 21 });
    expect(made).toBe(3);
    drawDevice(new RecordingContext(), env, { ...layer, finish: "blue" });
    expect(made).toBe(5);
    const half = new RecordingContext();
    half.scale(0.5, 0.5);
    drawDevice(half, env, layer);
    expect(made).toBe(7);
  });

  it("keeps the turned picture while only the tilt changes, and turns again after a new turn", () => {
    const made: RecordingContext[] = [];
    withCanvases((width, height) => {
      const rec = new RecordingContext();
      made.push(rec);
      return { width, height, getContext: () => rec };
    });
    const strips = (rec: RecordingContext): number => rec.drawn.filter((o) => o.op === "drawImage").length;
    const layer = device({ tiltY: 20, tiltX: 10, screen: "up:missing" });
    drawDevice(new RecordingContext(), env, layer);
    const turned = made[1]!;
    const turns = strips(turned);
    drawDevice(new RecordingContext(), env, { ...layer, tiltX: 11 });
    expect(made).toHaveLength(4);
    expect(strips(turned)).toBe(turns);
    // The tilted picture of the second draw was made from the kept turn.
    expect(strips(made[3]!)).toBe(strips(made[2]!));
    drawDevice(new RecordingContext(), env, { ...layer, tiltY: 21, tiltX: 11 });
    expect(strips(turned)).toBe(2 * turns);
  });

  // At the preview's scale the shadow is blurred on a reduced canvas (a blur of 40 worked out at an
  // eighth of the size); at export scale a wide one is the renderer's own gaussian worked out at
  // a quarter of the size, in every engine, and a narrow one the context's own.
  it.each([
    ["a preview", 0.5, true, 400, "reduced"],
    ["an export", 1, true, 400, "own"],
    ["an export where the engine draws no shadow", 1.5, false, 400, "own"],
    ["an export with a narrow shadow", 1, true, 120, "engine"],
  ])("casts a tilted device's shadow from its warped picture in %s", (_, scale, engineShadow, w, kind) => {
    env.setCapabilities({ filterBlur: true, letterSpacing: true, shadowBlur: engineShadow, seamlessStrips: true });
    const made: RecordingContext[] = [];
    withCanvases((width, height) => {
      const rec = new RecordingContext(width, height);
      made.push(rec);
      return { width, height, getContext: () => rec };
    });
    const rec = new RecordingContext();
    rec.scale(scale, scale);
    drawDevice(rec, env, device({ w, tiltY: 20, shadow: 0.6, screen: "up:missing" }));
    // Flat and turned pictures first, then the shadow's canvas where one is used.
    const shadowCanvases = made.slice(2);
    const [first, second] = rec.drawn;
    const blur = w / 10;
    if (kind === "engine") {
      expect(shadowCanvases).toEqual([]);
      expect(rec.drawn).toEqual([expect.objectContaining({ op: "drawImage", shadowBlur: blur, shadowColor: "rgba(0,0,0,0.3)" })]);
      return;
    }
    // One canvas holds the shadow (a preview's kept beside the unused shared scratch).
    const shadowsDrawn = shadowCanvases.filter((made) => made.drawn.length > 0);
    expect(shadowsDrawn).toHaveLength(1);
    const [canvas] = shadowsDrawn;
    if (kind === "reduced") {
      expect(canvas!.drawn).toEqual([expect.objectContaining({ op: "drawImage", shadowBlur: 5, shadowColor: "rgba(0,0,0,0.3)" })]);
    } else {
      // The silhouette's coverage is blurred and put back, then tinted in the shadow colour.
      expect(canvas!.only("drawImage", "globalCompositeOperation", "fillStyle", "fillRect", "putImageData")).toEqual([
        expect.stringMatching(/^drawImage/),
        "putImageData(0,0)",
        "globalCompositeOperation=source-in",
        "fillStyle=rgba(0,0,0,0.3)",
        `fillRect(0,0,${canvas!.width},${canvas!.height}) rgba(0,0,0,0.3)`,
      ]);
      // The gaussian reaches one and a half blurs beyond the picture on each side, enlarged
      // from a quarter of the size.
      expect(4 * canvas!.width).toBeGreaterThanOrEqual(second!.box.x1 - second!.box.x0 + 3 * blur);
      expect(first!.box.x1 - first!.box.x0).toBeCloseTo(4 * canvas!.width, 6);
    }
    expect(rec.drawn.map((o) => o.shadowBlur)).toEqual([0, 0]);
    expect(first!.box.y1).toBeGreaterThan(second!.box.y1 + 20);
  });

  it("keeps a tilted device's reduced shadow while a redraw would make the same one", () => {
    const made: RecordingContext[] = [];
    withCanvases((width, height) => {
      const rec = new RecordingContext(width, height);
      made.push(rec);
      return { width, height, getContext: () => rec };
    });
    const layer = device({ tiltY: 20, shadow: 0.6, screen: "up:missing" });
    const blurs = () => made.flatMap((canvas) => canvas.drawn).filter((op) => (op.shadowBlur ?? 0) > 0).length;
    const draw = (dx: number, shadow = 0.6) => {
      const rec = new RecordingContext();
      rec.translate(dx, 0);
      rec.scale(0.5, 0.5);
      drawDevice(rec, env, { ...layer, shadow });
      return rec.drawn.map((op) => op.box);
    };
    const first = draw(0);
    expect(blurs()).toBe(1);
    // Moved (a drag), the device takes the same shadow along, laid on whole pixels.
    expect(draw(3)).toEqual(first.map((box) => ({ ...box, x0: box.x0 + 3, x1: box.x1 + 3 })));
    expect(draw(3.4)[0]).toEqual(draw(3)[0]);
    expect(blurs()).toBe(1);
    // Another shadow is made anew.
    draw(3, 0.3);
    expect(blurs()).toBe(2);
  });

  // Widths that give a blur of 40 or 48, worked out at an eighth of the size; a laptop's lid and
  // base both cast.
  it.each([
    ["iphone", false, 400, 40, 1],
    ["iphone", true, 400 / 0.4616, 40, 1],
    ["laptop", false, 800, 48, 2],
  ])("blurs the shadow of an upright %s (landscape %s) drawn reduced on a reduced canvas", (model, land, w, blur, casters) => {
    const made: RecordingContext[] = [];
    withCanvases((width, height) => {
      const rec = new RecordingContext();
      made.push(rec);
      return { width, height, getContext: () => rec };
    });
    const rec = new RecordingContext();
    rec.scale(0.5, 0.5);
    drawDevice(rec, env, device({ model, land, w, shadow: 0.6 }));
    const cast = made.flatMap((c) => c.drawn).filter((o) => o.shadowBlur! > 0);
    // Every silhouette casts once, on the reduced canvas alone.
    expect(cast.map((o) => [o.shadowColor, o.shadowBlur!.toFixed(6)])).toEqual(
      Array.from({ length: casters }, () => ["rgba(0,0,0,0.3)", (blur / 8).toFixed(6)]),
    );
    // Under the frame: the enlarged shadow, then the sharp silhouettes, neither with a shadow of its own.
    const [shade, silhouette] = rec.drawn;
    expect(rec.drawn.filter((o) => o.shadowBlur! > 0)).toEqual([]);
    expect(shade).toMatchObject({ op: "drawImage" });
    expect(silhouette).toMatchObject({ op: "fill", style: "#000" });
    // The shadow reaches one and a half blurs beyond the silhouette, and further below it by the offset.
    expect(shade!.box.x0).toBeLessThanOrEqual(silhouette!.box.x0 - 1.5 * blur);
    expect(shade!.box.y1).toBeGreaterThanOrEqual(silhouette!.box.y1 + 1.5 * blur + blur / 2);
  });

  it.each(
    Object.keys(deviceModels).flatMap(
      (model) =>
        [
          [model, false],
          [model, true],
        ] as const,
    ),
  )("screenAspect of %s (landscape %s) is the aspect of the screen it draws", (model, land) => {
    installCanvases();
    const layer = device({ model, land, w: 600 });
    const rec = new RecordingContext();
    drawDevice(rec, env, layer);
    const clip = rec.drawn.filter((o) => o.op === "clip").at(-1)!.box;
    expect(screenAspect(layer)).toBeCloseTo((clip.x1 - clip.x0) / (clip.y1 - clip.y0), 6);
  });

  it.each([
    [0.1, 0.4],
    [1, 1],
    [5, 2.5],
  ])("clamps the tilt scale %d to %d", (scale, expected) => {
    const rec = new RecordingContext();
    rec.scale(scale, scale);
    expect(tiltScale(rec)).toBe(expected);
  });

  it("draws nothing for a model outside the table", () => {
    const rec = new RecordingContext();
    drawDevice(rec, env, device({ model: "watch" }));
    expect(rec.drawn).toEqual([]);
  });
});
