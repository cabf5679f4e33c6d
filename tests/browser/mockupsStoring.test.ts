import { describe, expect, it } from "vitest";
import { devices, openEditor, page, stored, storedText } from "./mockupSession";

// The mockups editor in Chromium, what it stores and when: the default scene, an older record
// converted, and a protected record left alone through edits, undo and an export.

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
