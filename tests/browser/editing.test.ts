import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import type { ScreenshotProject } from "../../ui/document/project";
import type { Layer } from "../../ui/document/scene/layers";
import { downscaleCases, expectedDownscale } from "../support/downscaleProbe";
import { chromiumTarget } from "../support/inPage";
import { openPage, type OpenedPage } from "./harness";

// The editing harness in Chromium with real pointer, keyboard and drop events: a drag is one
// undo step and moves by the pointer's distance, a click in a turned layer's upright box but
// off the layer selects the one below, a dropped file becomes a device's screen, and a held
// Shift+arrow is one step. Then the upload reader's size and type rules.

type Gallery = {
  mount(project: ScreenshotProject | null, options?: object): Promise<void>;
  project(): ScreenshotProject;
  steps(): { undo: number; redo: boolean };
  selection(): { slide: number; layer: string | null };
  clientPoint(slide: number, x: number, y: number): { x: number; y: number };
  toast(): string;
};

let opened: OpenedPage;
let page: Page;
const errors: string[] = [];

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/editors.html");
  page = opened.page;
  page.on("pageerror", (error) => errors.push(error.message));
  await page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
});

afterAll(async () => {
  await opened?.close();
  expect(errors).toEqual([]);
});

const call = <R>(name: keyof Gallery, ...args: unknown[]): Promise<R> =>
  page.evaluate(
    ([n, a]) => (window as unknown as { gallery: Record<string, (...x: unknown[]) => unknown> }).gallery[n as string]!(...(a as unknown[])),
    [name, args] as const,
  ) as Promise<R>;

const device: Layer = { id: "dev", type: "device", model: "iphone", screen: "ph:feed:#6d4aff:l", x: 300, y: 1100, w: 400 };
const under: Layer = { id: "under", type: "shape", shape: "rect", x: 650, y: 1000, w: 600, h: 600, fill: "#335577" };
const turned: Layer = { id: "turned", type: "shape", shape: "rect", x: 650, y: 1000, w: 500, h: 50, fill: "#ffcc00", rot: 45 };

/** Mounts a generated project whose first slide holds only the given layers. */
async function mountWith(layers: Layer[]): Promise<void> {
  await page.evaluate(async (layers) => {
    const gallery = (window as unknown as { gallery: Gallery & { project(): ScreenshotProject } }).gallery;
    await gallery.mount(null, { cssWidth: 240 });
    const project = structuredClone(gallery.project());
    project.profiles["ios-phone"]!.slides[0]!.layers = layers;
    await gallery.mount(project, { cssWidth: 240 });
  }, layers);
}

const slideLayer = async (id: string): Promise<Layer> =>
  (await call<ScreenshotProject>("project")).profiles["ios-phone"]!.slides[0]!.layers.find((l) => l.id === id)!;

async function scale(): Promise<number> {
  const a = await call<{ x: number }>("clientPoint", 0, 0, 0);
  const b = await call<{ x: number }>("clientPoint", 0, 1000, 0);
  return (b.x - a.x) / 1000;
}

describe("editing on real canvases in Chromium", () => {
  beforeEach(async () => {
    await mountWith([device, under, turned]);
  });

  it("a drag is one undo step and moves the layer by the pointer's distance", async () => {
    const start = await call<{ x: number; y: number }>("clientPoint", 0, device.x, device.y);
    // The gesture goes to the browser as one burst, as a hand's moves come: waiting for the page
    // to handle each move before sending the next would space them by the page's own pace, and a
    // busy machine would stretch them past the history's join window.
    const input = await page.context().newCDPSession(page);
    const mouse = (type: "mouseMoved" | "mousePressed" | "mouseReleased", x: number, y: number, buttons: number) =>
      input.send("Input.dispatchMouseEvent", { type, x, y, button: "left", buttons, clickCount: 1 });
    await mouse("mouseMoved", start.x, start.y, 0);
    const gesture = [mouse("mousePressed", start.x, start.y, 1)];
    for (let i = 1; i <= 10; i++) gesture.push(mouse("mouseMoved", start.x + 3 * i, start.y + 2 * i, 1));
    gesture.push(mouse("mouseReleased", start.x + 30, start.y + 20, 0));
    await Promise.all(gesture);
    await input.detach();
    const s = await scale();
    expect(await slideLayer("dev")).toMatchObject({ x: expect.closeTo(device.x + 30 / s, 2), y: expect.closeTo(device.y + 20 / s, 2) });
    expect(await call("steps")).toEqual({ undo: 1, redo: false });
    expect(await call("selection")).toEqual({ slide: 0, layer: "dev" });
    await page.keyboard.press("Control+z");
    expect(await slideLayer("dev")).toEqual(device);
  });

  it("a click in a turned layer's upright box but off the layer selects the layer below", async () => {
    // 150 units right of and above the centre: inside the upright box, 212 units off the bar.
    const off = await call<{ x: number; y: number }>("clientPoint", 0, 800, 850);
    await page.mouse.click(off.x, off.y);
    expect((await call<{ layer: string }>("selection")).layer).toBe("under");
    const on = await call<{ x: number; y: number }>("clientPoint", 0, 800, 1150);
    await page.mouse.click(on.x, on.y);
    expect((await call<{ layer: string }>("selection")).layer).toBe("turned");
    expect((await call<{ undo: number }>("steps")).undo).toBe(0);
  });

  it("a file dropped on a device becomes its screen", async () => {
    const point = await call<{ x: number; y: number }>("clientPoint", 0, device.x, device.y);
    await page.evaluate(async ({ x, y }) => {
      const canvas = document.createElement("canvas");
      canvas.width = 60;
      canvas.height = 120;
      canvas.getContext("2d")!.fillRect(0, 0, 60, 120);
      const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], "shot.png", { type: "image/png" }));
      transfer.items.add(new File(["notes"], "notes.txt", { type: "text/plain" }));
      const frame = document.elementFromPoint(x, y)!.closest(".vq-slide-frame")!;
      for (const type of ["dragenter", "dragover", "drop"]) {
        frame.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer }));
      }
    }, point);
    await page.waitForFunction(() => {
      const gallery = (window as unknown as { gallery: Gallery }).gallery;
      return gallery.steps().undo === 2;
    });
    const project = await call<ScreenshotProject>("project");
    const screen = (await slideLayer("dev")) as Layer & { screen: string };
    expect(screen.screen).toMatch(/^up:/);
    expect(Object.keys(project.uploads)).toEqual([screen.screen.slice(3)]);
    expect(project.uploads[screen.screen.slice(3)]).toMatch(/^data:image\/png;base64,/);
  });

  it("Shift+arrow held down moves 10 units per repeat and is one step", async () => {
    const start = await call<{ x: number; y: number }>("clientPoint", 0, device.x, device.y);
    await page.mouse.click(start.x, start.y);
    await page.keyboard.down("Shift");
    for (let i = 0; i < 5; i++) await page.keyboard.down("ArrowRight");
    await page.keyboard.up("ArrowRight");
    await page.keyboard.up("Shift");
    expect(await slideLayer("dev")).toMatchObject({ x: device.x + 50, y: device.y });
    expect((await call<{ undo: number }>("steps")).undo).toBe(1);
    await page.keyboard.press("Meta+z");
    expect((await slideLayer("dev")).x).toBe(device.x);
  });
});

describe("shortcuts in Chromium", () => {
  beforeEach(async () => {
    await mountWith([device, under]);
  });

  it("copy and paste twice add two layers at one place; Delete and Escape act on the selection", async () => {
    const start = await call<{ x: number; y: number }>("clientPoint", 0, device.x, device.y);
    await page.mouse.click(start.x, start.y);
    await page.keyboard.press("Control+c");
    expect(await call("toast")).toBe("Copied");
    await page.keyboard.press("Control+v");
    await page.keyboard.press("Meta+v");
    const layers = (await call<ScreenshotProject>("project")).profiles["ios-phone"]!.slides[0]!.layers;
    expect(layers).toHaveLength(4);
    const [a, b] = layers.slice(2);
    expect(a).toMatchObject({ type: "device", x: device.x + 30, y: device.y + 30 });
    expect(b).toMatchObject({ x: a!.x, y: a!.y });
    expect(new Set(layers.map((l) => l.id)).size).toBe(4);
    expect(await call("selection")).toEqual({ slide: 0, layer: b!.id });
    await page.keyboard.press("Delete");
    expect(await call("selection")).toEqual({ slide: 0, layer: null });
    await page.keyboard.press("Delete");
    await page.keyboard.press("Escape");
    expect(await call("selection")).toEqual({ slide: 0, layer: null });
    expect((await call<{ undo: number }>("steps")).undo).toBe(3);
  });

  it("Ctrl+Z typed in a text field edits the field and leaves the history alone", async () => {
    const start = await call<{ x: number; y: number }>("clientPoint", 0, device.x, device.y);
    await page.mouse.click(start.x, start.y);
    await page.keyboard.press("ArrowUp");
    await page.evaluate(() => document.body.append(Object.assign(document.createElement("input"), { id: "field" })));
    await page.focus("#field");
    await page.keyboard.type("ab");
    await page.keyboard.press("Control+z");
    await page.keyboard.press("Delete");
    expect((await call<{ undo: number }>("steps")).undo).toBe(1);
    expect(await slideLayer("dev")).toMatchObject({ y: device.y - 1 });
    await page.evaluate(() => document.getElementById("field")!.remove());
  });
});

describe("upload reading in Chromium", () => {
  it("bounds the size, keeps small PNGs as PNG and small files byte for byte", async () => {
    const cases = await downscaleCases(chromiumTarget(page));
    expect(cases.map((c) => [c.name, c.fileBytes < 900_000])).toEqual([
      ["large flat PNG", true],
      ["noisy PNG", false],
      ["small JPEG", true],
    ]);
    expect(cases).toMatchObject(expectedDownscale);
  });
});
