// Every device model in every finish, landscape and tilted devices, and the screen fitting
// cases. Also registers the timings of the device benchmark (bench/render2/run).

import { clearWarpCache } from "../../render/deviceCanvases";
import { deviceFinishes, deviceModels, deviceSize, isComputerModel } from "../../render/devices";
import { renderSlide } from "../../render/slide";
import type { DeviceLayer } from "../../document/scene/layers";
import type { Background, SceneDocument } from "../../render/types";
import { sampleScreenKinds, screenCacheBytes, screenCacheLimit, clearScreenCache, sampleScreen } from "../../render/screens/index";
import { documentItem, prepareDocument, sceneDoc } from "../items";
import { addUploads } from "../../render/images";
import { samplePhoto } from "../photo";
import type { GalleryItem, GallerySection } from "../types";
import { pageEnv } from "../pageEnv";

const W = 330;
const H = 717;
const backdrop: Background = { type: "linear", colors: ["#2b2f45", "#8a90b8"], angle: 160 };

let serial = 0;
function device(fields: Partial<DeviceLayer>): DeviceLayer {
  return {
    id: `dv${++serial}`,
    type: "device",
    x: 500,
    y: 1086,
    model: "iphone",
    screen: "ph:feed:#6d4aff:l",
    w: 640,
    shadow: 0.6,
    ...fields,
  };
}

function item(id: string, title: string, layer: DeviceLayer, width = W, height = H): GalleryItem {
  return documentItem(id, title, sceneDoc(backdrop, [layer], width * 4, height * 4), width, height);
}

// The photo is an upload, as in the editors, so that rendering waits for it.
addUploads(pageEnv, { "gallery-photo": samplePhoto() });

const models = Object.keys(deviceModels);
const widthOf = (model: string): number => (isComputerModel(model) ? 900 : model === "ipad" || model === "tablet" ? 760 : 640);

const items: GalleryItem[] = [];
for (const model of models) {
  for (const finish of Object.keys(deviceFinishes)) {
    const screen = `ph:${isComputerModel(model) ? "stats" : "feed"}:#6d4aff:${finish === "black" || finish === "blue" ? "d" : "l"}`;
    items.push(
      item(
        `${model}-${finish}`,
        `${deviceModels[model]!.label}, ${deviceFinishes[finish]!.label}`,
        device({ model, finish, screen, w: widthOf(model) }),
      ),
    );
  }
}
for (const model of models) {
  items.push(
    item(
      `${model}-tilted`,
      `${deviceModels[model]!.label}, turned 20 and tilted 12`,
      device({ model, w: widthOf(model), tiltY: 20, tiltX: 12, screen: "ph:chat:#ff5e8a:l" }),
    ),
  );
}
for (const model of ["iphone", "android", "ipad", "tablet", "frameless"]) {
  const w = model === "ipad" || model === "tablet" ? 900 : 940;
  items.push(
    item(`${model}-land`, `${deviceModels[model]!.label}, landscape`, device({ model, land: true, w, screen: "ph:stats:#00a884:l" })),
  );
  items.push(
    item(
      `${model}-land-tilted`,
      `${deviceModels[model]!.label}, landscape, turned −25`,
      device({ model, land: true, w, tiltY: -25, screen: "ph:feed:#00a884:d" }),
    ),
  );
}
items.push(
  item("laptop-land", "Laptop with land set (drawn upright)", device({ model: "laptop", land: true, w: 900 })),
  item("turn-20", "Turn 20: right edge shorter", device({ tiltY: 20 })),
  item("turn-minus-20", "Turn −20: left edge shorter", device({ tiltY: -20 })),
  item("tilt-30", "Tilt 30: top recedes", device({ tiltX: 30 })),
  item("shadow-0", "Shadow 0", device({ shadow: 0 })),
  item("empty", "Empty screen placeholder", device({ screen: "" })),
  item("loading", "Upload still loading", device({ screen: "up:not-there" })),
  item("contain-half", "Photo, contain at zoom 0.5", device({ screen: "up:gallery-photo", fit: "contain", zoom: 0.5, panX: 1 })),
  item("cover-pan", "Photo, cover, zoom 1.6, pan right and down", device({ screen: "up:gallery-photo", zoom: 1.6, panX: 1, panY: 1 })),
);

export const section: GallerySection = { id: "devices", title: "Device frames", items };

// Timings for bench/render2/run: renderSlide of a slide whose phone is turned and tilted against
// the same slide upright, and the screen cache's bytes after drawing every kind at three aspects.

/** "upright", "tilted" (the same device every frame) or "dragged" (the tilt changes every frame). */
export type BenchMode = "upright" | "tilted" | "dragged";

function benchDoc(mode: BenchMode, frame: number): SceneDocument {
  const tilt = mode === "upright" ? { tiltX: 0, tiltY: 0 } : { tiltX: 14, tiltY: mode === "dragged" ? -22 + frame * 0.1 : -22 };
  return sceneDoc({ type: "solid", color: "#1c1d26" }, [device({ id: "bench", ...tilt })], 1320, 2868);
}

async function timeRender(mode: BenchMode, width: number, height: number, runs: number): Promise<number[]> {
  await prepareDocument(benchDoc(mode, 0));
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext("2d")!;
  const draw = (frame: number): void => {
    const doc = benchDoc(mode, frame);
    renderSlide({ ctx, env: pageEnv, width, height, doc, slide: doc.slides[0]!, locale: "en-US" });
  };
  draw(0);
  ctx.getImageData(0, 0, 1, 1);
  const times: number[] = [];
  for (let i = 1; i <= runs; i++) {
    const start = performance.now();
    draw(i);
    // Reading one pixel makes the engine finish the frame inside the timing.
    ctx.getImageData(0, 0, 1, 1);
    times.push(performance.now() - start);
  }
  return times;
}

function screenCacheFill(): { bytes: number; drawn: number; limit: number; screens: number } {
  clearScreenCache(pageEnv);
  let screens = 0;
  let drawn = 0;
  for (const kind of sampleScreenKinds) {
    for (const aspect of [0.4482, 0.7234, 1.6]) {
      const canvas = sampleScreen(pageEnv, `ph:${kind}:#6d4aff:l`, aspect);
      if (canvas) drawn += canvas.width * canvas.height * 4;
      screens++;
    }
  }
  return { bytes: screenCacheBytes(pageEnv), drawn, limit: screenCacheLimit(pageEnv), screens };
}

(globalThis as { render2Bench?: unknown }).render2Bench = { timeRender, screenCacheFill };

// Pixel probes of a device drawn alone on a transparent 1000 × 1000 canvas (one pixel per
// reference unit), for the browser and window tests: the opaque extent of its columns, the
// pixels that fall outside its box, and the colours at given points.

export interface DeviceProbe {
  leftX: number;
  rightX: number;
  /** Opaque pixels of the column `inset` pixels inside the leftmost and rightmost columns. */
  leftHeight: number;
  rightHeight: number;
  /** Pixels with any alpha outside the layer's box grown by `margin`. */
  outside: number;
  points: number[][];
}

async function probeDevice(fields: Partial<DeviceLayer>, inset = 10, margin = 4, points: number[][] = []): Promise<DeviceProbe> {
  const layer = device({ x: 500, y: 500, w: 400, shadow: 0, ...fields });
  const doc = sceneDoc({ type: "none" }, [layer], 1000, 1000);
  await prepareDocument(doc);
  await document.fonts.load('16px "Inter Variable"');
  const canvas = document.createElement("canvas");
  canvas.width = 1000;
  canvas.height = 1000;
  const ctx = canvas.getContext("2d")!;
  renderSlide({ ctx, env: pageEnv, width: 1000, height: 1000, doc, slide: doc.slides[0]!, locale: "en-US" });
  const data = ctx.getImageData(0, 0, 1000, 1000).data;
  const alpha = (x: number, y: number): number => data[(y * 1000 + x) * 4 + 3]!;
  const columns = new Array<number>(1000).fill(0);
  for (let x = 0; x < 1000; x++) for (let y = 0; y < 1000; y++) if (alpha(x, y) > 128) columns[x]!++;
  const leftX = columns.findIndex((c) => c > 0);
  const rightX = 999 - [...columns].reverse().findIndex((c) => c > 0);
  const { w, h } = deviceSize(layer);
  const [x0, x1, y0, y1] = [500 - w / 2 - margin, 500 + w / 2 + margin, 500 - h / 2 - margin, 500 + h / 2 + margin];
  let outside = 0;
  for (let y = 0; y < 1000; y++) for (let x = 0; x < 1000; x++) if ((x < x0 || x > x1 || y < y0 || y > y1) && alpha(x, y) > 0) outside++;
  return {
    leftX,
    rightX,
    leftHeight: columns[leftX + inset] ?? 0,
    rightHeight: columns[rightX - inset] ?? 0,
    outside,
    points: points.map(([x, y]) => [...data.subarray((y! * 1000 + x!) * 4, (y! * 1000 + x!) * 4 + 4)]),
  };
}

// The strip seams of a tilted device at full size: a frameless device whose screen is one flat
// pale colour, drawn alone at one pixel per reference unit over a dark backdrop. Inside the
// screen (kept `margin` pixels away from its edges) every pixel should match its neighbours;
// the probe reports the largest step between horizontal and between vertical neighbours.

export interface SeamProbe {
  /** Pixels measured inside the screen. */
  measured: number;
  /** Largest channel step between a pixel and its right neighbour, and its lower one. */
  across: number;
  down: number;
}

const flatColour = "#eef0f4";

function flatScreen(): string {
  const canvas = document.createElement("canvas");
  canvas.width = 64;
  canvas.height = 128;
  const ctx = canvas.getContext("2d")!;
  ctx.fillStyle = flatColour;
  ctx.fillRect(0, 0, 64, 128);
  return canvas.toDataURL("image/png");
}

async function probeSeams(fields: Partial<DeviceLayer>, margin = 8): Promise<SeamProbe> {
  clearWarpCache(pageEnv);
  addUploads(pageEnv, { "gallery-flat": flatScreen() });
  const layer = device({ model: "frameless", x: 500, y: 500, w: 400, shadow: 0, screen: "up:gallery-flat", ...fields });
  const doc = sceneDoc({ type: "solid", color: "#101014" }, [layer], 1000, 1000);
  await prepareDocument(doc);
  const canvas = document.createElement("canvas");
  canvas.width = 1000;
  canvas.height = 1000;
  const ctx = canvas.getContext("2d")!;
  renderSlide({ ctx, env: pageEnv, width: 1000, height: 1000, doc, slide: doc.slides[0]!, locale: "en-US" });
  const data = ctx.getImageData(0, 0, 1000, 1000).data;
  const pale = new Uint8Array(1000 * 1000);
  for (let i = 0; i < pale.length; i++) pale[i] = data[i * 4]! > 160 ? 1 : 0;
  // A pixel counts when every pixel within the margin is pale too (rows, then columns).
  const inside = (x: number, y: number): boolean => {
    for (let d = -margin; d <= margin; d++) {
      if (!pale[(y + d) * 1000 + x] || !pale[y * 1000 + x + d]) return false;
      if (!pale[(y + d) * 1000 + x + d] || !pale[(y - d) * 1000 + x + d]) return false;
    }
    return true;
  };
  let measured = 0;
  let across = 0;
  let down = 0;
  const step = (a: number, b: number): number =>
    Math.max(Math.abs(data[a]! - data[b]!), Math.abs(data[a + 1]! - data[b + 1]!), Math.abs(data[a + 2]! - data[b + 2]!));
  for (let y = margin + 1; y < 999 - margin; y++) {
    for (let x = margin + 1; x < 999 - margin; x++) {
      if (!inside(x, y) || !inside(x + 1, y + 1)) continue;
      measured++;
      const i = (y * 1000 + x) * 4;
      across = Math.max(across, step(i, i + 4));
      down = Math.max(down, step(i, i + 4000));
    }
  }
  return { measured, across, down };
}

(globalThis as { render2Probe?: unknown }).render2Probe = { device: probeDevice, seams: probeSeams };
