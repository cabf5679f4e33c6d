import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deviceProber, seamProber } from "../support/deviceProbe";
import { webKitTarget } from "../support/inPage";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// Device frames in WebKitGTK, the engine the product runs in, through the scene gallery in the
// engine's reference browser: the turn warps strip by strip, the island lies on the left in
// landscape, a device without shadow leaves nothing outside its silhouette, and the strips of a
// warp show no seam.

let page: DrivenPage;

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/?bare");
  await waitFor(page, "return 'render2Probe' in window");
});

afterAll(async () => {
  await page?.close();
});

const probe = deviceProber(() => webKitTarget(page));
const seams = seamProber(() => webKitTarget(page));

describe("device pixels in WebKitGTK", () => {
  it("a turn of 20 makes the right edge shorter than the left, and −20 mirrors it", async () => {
    const right = await probe({ tiltY: 20 });
    const left = await probe({ tiltY: -20 });
    expect(right.rightHeight).toBeLessThan(right.leftHeight * 0.95);
    expect(left.leftHeight).toBeLessThan(left.rightHeight * 0.95);
    expect(Math.abs(right.leftHeight - left.rightHeight)).toBeLessThanOrEqual(right.leftHeight * 0.01);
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
    ["laptop", 800],
    ["browser", 800],
  ])("%s with shadow 0 leaves nothing outside its silhouette", async (model, w) => {
    expect((await probe({ model, w, shadow: 0 })).outside).toBe(0);
    expect((await probe({ model, w, shadow: 0.6 })).outside).toBeGreaterThan(1000);
  });

  // The engine covers a strip's fractional ends only partly, so two strips meeting inside a
  // pixel let the dark backdrop through: a faint grid of lines 2 to 5 levels darker.
  it.each([[{ tiltY: 20 }], [{ tiltX: 12 }], [{ tiltY: -22, tiltX: 14 }], [{ model: "iphone", tiltY: -35 }]])(
    "leaves no strip seam on a flat screen at full size, %j",
    async (fields) => {
      const found = await seams(fields);
      expect(found.measured).toBeGreaterThan(150000);
      expect(found.across).toBeLessThanOrEqual(1);
      expect(found.down).toBeLessThanOrEqual(1);
    },
  );
});
