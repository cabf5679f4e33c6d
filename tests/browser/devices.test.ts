import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deviceProber } from "../support/deviceProbe";
import { chromiumTarget } from "../support/inPage";
import { openPage, type OpenedPage } from "./harness";

// Device frames, shapes and sample screens in Chromium through the scene gallery: the pixels of
// turned, landscape and shadowless devices, and every gallery item of these sections drawing
// without a page error.

let opened: OpenedPage;
const errors: string[] = [];

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/?bare");
  opened.page.on("pageerror", (error) => errors.push(error.message));
  await opened.page.waitForFunction(() => "render2Probe" in window);
});

afterAll(async () => {
  await opened?.close();
});

const probe = deviceProber(() => chromiumTarget(opened.page));

describe("device pixels in Chromium", () => {
  it("a turn of 20 makes the right edge shorter than the left, and −20 mirrors it", async () => {
    const upright = await probe({});
    const right = await probe({ tiltY: 20 });
    const left = await probe({ tiltY: -20 });
    expect(Math.abs(upright.leftHeight - upright.rightHeight)).toBeLessThanOrEqual(2);
    expect(right.rightHeight).toBeLessThan(right.leftHeight * 0.95);
    expect(left.leftHeight).toBeLessThan(left.rightHeight * 0.95);
    // Mirrored within 1 % (the side buttons are not symmetric).
    expect(Math.abs(right.leftHeight - left.rightHeight)).toBeLessThanOrEqual(right.leftHeight * 0.01);
    expect(Math.abs(right.rightHeight - left.leftHeight)).toBeLessThanOrEqual(right.leftHeight * 0.01);
    // The turned device is narrower than the upright one.
    expect(right.rightX - right.leftX).toBeLessThan(upright.rightX - upright.leftX);
  });

  it("puts the island on the left in landscape", async () => {
    const land = await probe({ land: true, w: 866, screen: "ph:feed:#6d4aff:l" }, 10, 4, [
      [105, 500],
      [895, 500],
    ]);
    expect(land.points[0]).toEqual([0, 0, 0, 255]);
    expect(land.points[1]![0]).toBeGreaterThan(200);
  });

  it.each([
    ["iphone", 400],
    ["tablet", 500],
    ["laptop", 800],
    ["browser", 800],
    ["desktop", 700],
  ])("%s with shadow 0 leaves nothing outside its silhouette", async (model, w) => {
    expect((await probe({ model, w, shadow: 0 })).outside).toBe(0);
    expect((await probe({ model, w, shadow: 0.6 })).outside).toBeGreaterThan(1000);
  });

  it("draws every device, shape and screen of the gallery without an error", async () => {
    const failures = await opened.page.evaluate(async () => {
      const gallery = (
        window as unknown as {
          gallery: {
            sections(): Array<{ id: string; items: Array<{ id: string }> }>;
            renderItem(s: string, i: string): Promise<string>;
            dispose(id: string): void;
          };
        }
      ).gallery;
      const failed: string[] = [];
      for (const section of gallery.sections().filter((s) => ["devices", "shapes", "screens"].includes(s.id))) {
        for (const item of section.items) {
          try {
            gallery.dispose(await gallery.renderItem(section.id, item.id));
          } catch (error) {
            failed.push(`${section.id}/${item.id}: ${String(error)}`);
          }
        }
      }
      return failed;
    });
    expect(failures).toEqual([]);
    expect(errors).toEqual([]);
  });

  // An exported tilted device casts its shadow at full size: the engine's own, or the renderer's
  // gaussian where the engine draws none. Both must give the same picture.
  it("casts an exported tilted device's shadow alike with the engine's blur and with its own", async () => {
    const difference = await opened.page.evaluate(async () => {
      type Gallery = {
        capabilities(): object;
        setCapabilities(value: object | null): void;
        renderDocument(doc: object, options: object): Promise<string>;
        pixels(id: string): number[];
      };
      const gallery = (window as unknown as { gallery: Gallery }).gallery;
      const doc = {
        theme: "blank",
        palette: 0,
        ref: { w: 500, h: 500 },
        bg: { type: "solid", color: "#e8e4dc" },
        slides: [
          {
            id: "s",
            layers: [{ id: "d", type: "device", model: "iphone", screen: "", x: 250, y: 240, w: 180, tiltY: -22, tiltX: 14, shadow: 0.8 }],
          },
        ],
      };
      const render = async () => gallery.pixels(await gallery.renderDocument(doc, { width: 500, height: 500 }));
      const engine = await render();
      gallery.setCapabilities({ ...gallery.capabilities(), shadowBlur: false });
      const own = await render();
      gallery.setCapabilities(null);
      let total = 0;
      let most = 0;
      for (let i = 0; i < engine.length; i++) {
        const d = Math.abs(engine[i]! - own[i]!);
        total += d;
        most = Math.max(most, d);
      }
      // How dark the shadow is below the device, far from it and right under it.
      const at = (x: number, y: number) => engine[(y * 500 + x) * 4]!;
      return { mean: total / engine.length, most, under: at(250, 440), far: at(20, 20) };
    });
    expect(difference.under).toBeLessThan(difference.far - 20);
    expect(difference.mean).toBeLessThan(0.3);
    expect(difference.most).toBeLessThanOrEqual(4);
  });
});
