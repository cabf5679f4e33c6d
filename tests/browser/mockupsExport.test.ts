import { PNG } from "pngjs";
import { describe, expect, it } from "vitest";
import { newMockupDoc } from "../../ui/mockups/mockupProject";
import { chunkTypes } from "../support/renderProbe";
import { download, openEditor, page, record } from "./mockupSession";

// The mockups editor in Chromium, the exported files: their names, sizes and formats.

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
