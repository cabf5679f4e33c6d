import { describe, expect, it } from "vitest";
import { newScreenshotProject } from "../../ui/document/project";
import { generatedStoreProject } from "../support/storeProjects";
import { dialog, notice, openEditor, openExport, PICTURE } from "./exportSession";

// The export dialog of the screenshot editor in Chromium: single images and their names, and a
// failing check instead of a package, which goes with the dialog. The storage notice across an
// export is in exportStorage.test.ts.

describe("the export dialog", () => {
  it("shows a failing check nested in the package notice and downloads nothing", async () => {
    const page = await openEditor(newScreenshotProject());
    let downloads = 0;
    page.on("download", () => (downloads += 1));
    await openExport(page);
    expect(await dialog(page).locator(".vq-plan li").first().getAttribute("class")).toBe("miss");
    await dialog(page).getByRole("button", { name: "Download ZIP package" }).click();
    await expect
      .poll(() => notice(page))
      .toBe("Could not export the package. iPhone: slide 1, 2, 3, 4, 5 still uses a sample screen. Add the real app screenshot.");
    expect(await dialog(page).getByRole("button", { name: "Download ZIP package" }).isEnabled()).toBe(true);
    await page.waitForTimeout(500);
    expect(downloads).toBe(0);
  });

  it("takes its refusal away when it closes, and does not show it again once the missing set exists", async () => {
    const project = generatedStoreProject("android", PICTURE);
    delete project.profiles["android-tablet"];
    const page = await openEditor(project);
    await openExport(page);
    await dialog(page).getByRole("button", { name: "Download ZIP package" }).click();
    await expect
      .poll(() => notice(page))
      .toBe("Could not export the package. Create the Android tablet set: pick a size in that category and add your screenshots.");
    await dialog(page).getByRole("button", { name: "Close" }).click();
    expect(await page.locator(".vq-notice").count()).toBe(0);

    await page.getByRole("combobox", { name: "Device and size" }).selectOption("android-tablet");
    await openExport(page);
    expect(await dialog(page).locator(".vq-plan li").nth(1).innerText()).not.toContain("not created yet");
    expect(await page.locator(".vq-notice").count()).toBe(0);
  });

  it("names single exports of a slide and of the banner, and keeps the dialog open", async () => {
    const page = await openEditor(generatedStoreProject("ios", PICTURE, { locales: ["pt-BR"] }));
    await page.getByRole("button", { name: "Open slide 3" }).first().click();
    await openExport(page, "png");
    const single = async () => {
      const download = page.waitForEvent("download");
      await dialog(page).getByRole("button", { name: "This slide only" }).click();
      return (await download).suggestedFilename();
    };
    expect(await single()).toBe("screenshot-03-pt-BR.png");
    expect(await dialog(page).count()).toBe(1);
    await dialog(page).getByRole("button", { name: "JPG", exact: true }).click();
    // A press on the backdrop closes the dialog; the file format stays chosen.
    await dialog(page).click({ position: { x: 5, y: 5 } });
    expect(await dialog(page).count()).toBe(0);
    await page.getByRole("tab", { name: /Banner/ }).click();
    await page.getByRole("button", { name: "Export", exact: true }).click();
    expect(await single()).toBe("banner-01-pt-BR.jpg");
  });
});
