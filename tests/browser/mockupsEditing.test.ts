import { describe, expect, it } from "vitest";
import { newMockupDoc } from "../../ui/mockups/mockupProject";
import type { TextLayer } from "../../ui/document/scene/layers";
import { devices, dropImages, openEditor, page, PIXEL, record, stored, storedText, storedWithUploads, title } from "./mockupSession";

// The mockups editor in Chromium, editing the scene: the format rebuild and its undo, dropped
// images, and the storage-full notice across an export.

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
