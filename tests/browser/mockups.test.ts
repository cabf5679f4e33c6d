import { PNG } from "pngjs";
import { afterEach, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import type { MockupProject } from "../../ui/mockups/mockupProject";
import { newMockupDoc } from "../../ui/mockups/mockupProject";
import type { DeviceLayer, TextLayer } from "../../ui/render/types";
import { chunkTypes } from "../support/renderProbe";
import { openPage, pauseClockAtOneSecond, type OpenedPage } from "./harness";

// The mockups editor on the editors' test page in Chromium with the page's clock under the test's
// control: what is stored and when, a protected record left alone, the format rebuild and its
// undo, dropped images, the storage-full notice across an export, and the exported files.

const KEY = "vesk-mockups-project-v1:p";
const PIXEL = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

let opened: OpenedPage | undefined;
let page: Page;
let errors: string[] = [];

afterEach(async () => {
  await opened?.close();
  opened = undefined;
  expect(errors).toEqual([]);
  errors = [];
});

interface OpenOptions {
  stored?: string;
  /** Local writes of the mockup record throw while `window.storageFull` is true. */
  fullStorage?: boolean;
  capture?: boolean;
}

async function openEditor(options: OpenOptions = {}): Promise<void> {
  const query = `?editor=mockups&project=p&name=${encodeURIComponent("My app")}${options.capture ? "&capture" : ""}`;
  opened = await openPage("dist-gallery", `/editors.html${query}`, {
    beforeLoad: async (p) => {
      // Timers run only when a test advances the clock.
      await pauseClockAtOneSecond(p);
      await p.addInitScript(
        ({ key, stored, fullStorage }) => {
          if (stored !== undefined) localStorage.setItem(key, stored);
          if (!fullStorage) return;
          const setItem = Storage.prototype.setItem;
          Storage.prototype.setItem = function (this: Storage, name: string, value: string) {
            if (name === key && (window as unknown as { storageFull?: boolean }).storageFull)
              throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
            return setItem.call(this, name, value);
          };
        },
        { key: KEY, stored: options.stored, fullStorage: options.fullStorage ?? false },
      );
    },
  });
  page = opened.page;
  page.on("pageerror", (error) => errors.push(error.message));
  await page.waitForFunction(() => document.documentElement.dataset.mounted === "true");
}

/** The stored record once the uploads hold `count` pictures, advancing the page's clock meanwhile. */
async function storedWithUploads(count: number): Promise<MockupProject> {
  await expect
    .poll(async () => {
      await page.clock.runFor(510);
      return Object.keys((await stored()).uploads).length;
    })
    .toBe(count);
  return stored();
}

const storedText = () => page.evaluate((key) => localStorage.getItem(key), KEY);
const stored = async () => JSON.parse((await storedText())!) as MockupProject;
const devices = (project: MockupProject) => project.doc.slides[0]!.layers.filter((l): l is DeviceLayer => l.type === "device");
const title = (project: MockupProject) =>
  project.doc.slides[0]!.layers.find((l): l is TextLayer => l.type === "text" && l.role === "title")!.text;

function record(doc = newMockupDoc("16:9", "m-pitch"), uploads: Record<string, string> = {}): MockupProject {
  return { version: 2, format: "16:9", doc, uploads };
}

/** Fires a drop of `count` small PNG files at a reference point of the scene, or beside the canvas. */
async function dropImages(count: number, at: { x: number; y: number } | "beside"): Promise<void> {
  await page.evaluate(
    async ({ count, at }) => {
      const canvas = document.createElement("canvas");
      canvas.width = 40;
      canvas.height = 80;
      canvas.getContext("2d")!.fillRect(0, 0, 40, 80);
      const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
      const transfer = new DataTransfer();
      for (let i = 0; i < count; i++) transfer.items.add(new File([blob], `shot${i}.png`, { type: "image/png" }));
      const frame = document.querySelector(".vq-slide-frame")!;
      const rect = frame.getBoundingClientRect();
      let target: Element = frame;
      let x = rect.left + 2;
      let y = rect.top + 2;
      if (at === "beside") target = document.querySelector(".vq-foot")!;
      else {
        const ref = JSON.parse(localStorage.getItem("vesk-mockups-project-v1:p")!).doc.ref as { w: number; h: number };
        x = rect.left + (at.x * rect.width) / ref.w;
        y = rect.top + (at.y * rect.height) / ref.h;
      }
      for (const type of ["dragenter", "dragover", "drop"])
        target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, clientX: x, clientY: y, dataTransfer: transfer }));
    },
    { count, at },
  );
}

async function download(scale: string, format?: "PNG" | "JPG"): Promise<{ name: string; bytes: Buffer }> {
  await page.getByRole("button", { name: "Export", exact: true }).click();
  await page.getByRole("button", { name: new RegExp(`^${scale}× · `) }).click();
  if (format) await page.getByRole("button", { name: format, exact: true }).click();
  const [file] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Download image" }).click()]);
  const path = await file.path();
  const { readFileSync } = await import("node:fs");
  return { name: file.suggestedFilename(), bytes: readFileSync(path) };
}

describe("storing the mockup", () => {
  it("opens the default scene with no record and stores it 500 ms later", async () => {
    await openEditor();
    await expect.poll(() => page.locator(".vq-stage-info").textContent()).toBe("1600 × 900 px");
    expect(await page.getByLabel("Scene format").inputValue()).toBe("16:9");
    await page.clock.runFor(450);
    expect(await storedText()).toBeNull();
    await page.clock.runFor(60);
    expect(await stored()).toMatchObject({ version: 2, format: "16:9", doc: { theme: "aurora", layout: "m-laptop-phone" }, uploads: {} });
  });

  it("stores an older record converted 500 ms after opening", async () => {
    const legacy = {
      aspect: "4:3",
      background: { kind: "gradient", colors: ["#112233", "#445566"], angle: 300 },
      devices: [{ kind: "phone", x: 750, y: 560, scale: 1 }],
    };
    await openEditor({ stored: JSON.stringify(legacy) });
    await page.clock.runFor(510);
    const project = await stored();
    expect(project).toMatchObject({ version: 2, format: "4:3", doc: { theme: "blank", bg: { type: "linear", angle: 30 } } });
    expect(devices(project)).toHaveLength(1);
  });

  it("leaves an unreadable record byte-identical through edits, undo and an export", async () => {
    const text = '{"version":2,"format":"5:4","doc":{},"uploads":{}}';
    await openEditor({ stored: text, capture: true });
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("Could not read the saved mockup.");
    await page.getByLabel("Scene format").selectOption("1:1");
    await page.getByRole("button", { name: "Undo", exact: true }).click();
    await page.getByRole("button", { name: "Export", exact: true }).click();
    await page.getByRole("button", { name: "Download image" }).click();
    await page.waitForFunction(() => (window as unknown as { gallery: { savedFiles(): unknown[] } }).gallery.savedFiles().length === 1);
    await page.clock.runFor(2000);
    expect(await storedText()).toBe(text);
  });
});

describe("editing the scene", () => {
  it("rebuilds a generated 16:9 scene square with its pictures, texts and background; one undo restores it", async () => {
    const doc = newMockupDoc("16:9", "m-pitch");
    devices(record(doc))[0]!.screen = "up:shot";
    doc.slides[0]!.layers.find((l): l is TextLayer => l.type === "text" && l.role === "title")!.text = "Kept title";
    doc.bg = { type: "solid", color: "#204060" };
    const before = record(doc, { shot: PIXEL });
    await openEditor({ stored: JSON.stringify(before) });
    await page.getByLabel("Scene format").selectOption("1:1");
    await expect.poll(() => page.locator(".vq-toast").textContent()).toBe("Template rebuilt in the new format · Ctrl+Z undoes");
    await page.clock.runFor(510);
    const square = await stored();
    expect(square).toMatchObject({
      format: "1:1",
      doc: { ref: { h: 1000 }, bg: before.doc.bg, layout: "m-pitch" },
      uploads: before.uploads,
    });
    expect(title(square)).toBe("Kept title");
    expect(devices(square).map((d) => d.screen)).toEqual(["up:shot"]);
    await page.getByRole("button", { name: "Undo", exact: true }).click();
    await page.clock.runFor(510);
    expect(await storedText()).toBe(JSON.stringify(before));
    expect(await page.getByRole("button", { name: "Undo", exact: true }).isDisabled()).toBe(true);
  });

  it("puts dropped images on the devices: several widest first, one on the device under it, none without devices", async () => {
    const duo = record(newMockupDoc("16:9", "m-duo"));
    await openEditor({ stored: JSON.stringify(duo) });
    const [wider, smaller] = devices(duo).sort((a, b) => b.w - a.w);
    await page.clock.runFor(510);
    await dropImages(2, { x: 500, y: 280 });
    let project = await storedWithUploads(2);
    const order = devices(project).sort((a, b) => b.w - a.w);
    expect(order[0]!.screen).toBe(`up:${Object.keys(project.uploads)[0]}`);
    expect(order[1]!.screen).toBe(`up:${Object.keys(project.uploads)[1]}`);
    expect(wider!.w).toBeGreaterThan(smaller!.w);

    await dropImages(1, { x: smaller!.x, y: smaller!.y });
    project = await storedWithUploads(3);
    const third = `up:${Object.keys(project.uploads)[2]}`;
    expect(devices(project).find((d) => d.id === smaller!.id)!.screen).toBe(third);
    expect(devices(project).find((d) => d.id === wider!.id)!.screen).not.toBe(third);

    await dropImages(1, "beside");
    await expect.poll(() => page.locator(".vq-toast").textContent()).toBe("1 image(s) added");
    await expect.poll(() => page.locator(".vq-rail button", { hasText: "Images" }).getAttribute("class")).toBe("on");
  });

  it("keeps a picture dropped on a scene without devices in the images and says so", async () => {
    const doc = newMockupDoc("16:9", "m-pitch");
    doc.slides[0]!.layers = doc.slides[0]!.layers.filter((l) => l.type !== "device");
    await openEditor({ stored: JSON.stringify(record(doc)) });
    await page.clock.runFor(510);
    await dropImages(1, { x: 500, y: 280 });
    await expect.poll(() => page.locator(".vq-toast").textContent()).toBe("No device in the scene. The image is in Images.");
    await storedWithUploads(1);
  });

  it("shows the storage-full notice, keeps it across an export, and clears it at the next good write", async () => {
    await openEditor({ fullStorage: true, capture: true });
    await page.clock.runFor(510);
    await page.evaluate(() => ((window as unknown as { storageFull: boolean }).storageFull = true));
    await page.getByLabel("Scene format").selectOption("3:2");
    await page.clock.runFor(510);
    const notice = page.locator(".vq-notice");
    await expect.poll(() => notice.textContent()).toBe("Could not save locally. Storage may be full; remove large images in Images.");
    await page.getByRole("button", { name: "Export", exact: true }).click();
    await page.getByRole("button", { name: "Download image" }).click();
    await expect.poll(() => page.getByRole("dialog").count()).toBe(0);
    await expect.poll(() => notice.textContent()).toBe("Could not save locally. Storage may be full; remove large images in Images.");
    expect((await stored()).format).toBe("16:9");
    await page.evaluate(() => ((window as unknown as { storageFull: boolean }).storageFull = false));
    await page.getByLabel("Scene format").selectOption("1:1");
    await page.clock.runFor(510);
    await expect.poll(() => notice.count()).toBe(0);
    expect((await stored()).format).toBe("1:1");
  });
});

describe("exporting", () => {
  it("writes the 2× PNG of 16:9 as a 3200 × 1800 RGB file named after the app", async () => {
    await openEditor();
    const { name, bytes } = await download("2");
    expect(name).toBe("My app-mockup-3200x1800.png");
    expect(chunkTypes(bytes)).toEqual(["IHDR", "IDAT", "IEND"]);
    expect(bytes[25]).toBe(2);
    const png = PNG.sync.read(bytes);
    expect([png.width, png.height]).toEqual([3200, 1800]);
  });

  it("keeps a scene without background transparent, with JPG disabled", async () => {
    const doc = newMockupDoc("16:9", "m-phone");
    doc.bg = { type: "none" };
    await openEditor({ stored: JSON.stringify(record(doc)) });
    await expect.poll(() => page.locator(".vq-stage-info").textContent()).toBe("1600 × 900 px · no background");
    await page.getByRole("button", { name: "Export", exact: true }).click();
    expect(await page.getByRole("button", { name: "JPG", exact: true }).isDisabled()).toBe(true);
    await expect.poll(() => page.getByRole("button", { name: "PNG", exact: true }).getAttribute("class")).toBe("on");
    await expect
      .poll(() => page.locator(".vq-card .vq-note").textContent())
      .toContain("Scene with no background: the PNG is saved with transparency.");
    await page.getByRole("button", { name: "Close", exact: true }).click();
    const { name, bytes } = await download("1");
    expect(name).toBe("My app-mockup-1600x900.png");
    expect(bytes[25]).toBe(6);
    const png = PNG.sync.read(bytes);
    expect(png.data[3]).toBe(0);
    expect(png.data.some((value, i) => i % 4 === 3 && value === 255)).toBe(true);
  });

  it("writes a JPEG of the chosen size", async () => {
    await openEditor();
    const { name, bytes } = await download("1", "JPG");
    expect(name).toBe("My app-mockup-1600x900.jpg");
    expect([bytes[0], bytes[1]]).toEqual([0xff, 0xd8]);
    let at = 2;
    while (at < bytes.length && !(bytes[at] === 0xff && bytes[at + 1]! >= 0xc0 && bytes[at + 1]! <= 0xc2))
      at += 2 + bytes.readUInt16BE(at + 2);
    expect([bytes.readUInt16BE(at + 7), bytes.readUInt16BE(at + 5)]).toEqual([1600, 900]);
  });
});
