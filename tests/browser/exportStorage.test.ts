import { describe, expect, it } from "vitest";
import { generatedStoreProject } from "../support/storeProjects";
import { dialog, notice, openEditor, openExport, PICTURE } from "./exportSession";
import { emptyStorage, fillStorage } from "./storageFill";

// The screenshot editor's storage notice across an export in Chromium: a successful export
// leaves it until a write succeeds.

describe("an export while the project cannot be stored", () => {
  it("keeps the storage notice after a successful export until a write succeeds", async () => {
    const page = await openEditor(generatedStoreProject("ios", PICTURE, { slides: 2 }));
    await page.waitForFunction(() => localStorage.getItem("vesk-screenshots-project:default") !== null);
    // Fills the origin's storage to within a few hundred characters of its limit.
    await fillStorage(page, 64);
    await page.getByRole("button", { name: "Duplicate slide" }).first().click();
    const full = "Could not save locally. Storage may be full; remove large images in Images.";
    await expect.poll(() => notice(page)).toBe(full);

    await openExport(page);
    const download = page.waitForEvent("download");
    await dialog(page).getByRole("button", { name: "This slide only" }).click();
    await download;
    await page.waitForTimeout(200);
    expect(await notice(page)).toBe(full);

    await emptyStorage(page);
    await dialog(page).getByRole("button", { name: "Close", exact: true }).click();
    await page.getByRole("button", { name: "Delete slide" }).first().click();
    await expect.poll(() => page.locator(".vq-notice").count()).toBe(0);
  });
});
