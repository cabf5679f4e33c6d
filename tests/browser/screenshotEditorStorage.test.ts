import { describe, expect, it } from "vitest";
import { dragFiles } from "../support/screenshotEditorPage";
import { editor, open, STORAGE_NOTICE, storedProject } from "./screenshotEditorSession";
import { emptyStorage, fillStorage } from "./storageFill";

// The screenshot editor's storage notice: shown while a write fails for want of room, and
// which notice a later good write clears.

describe("saving", () => {
  it("shows the storage notice while storage is full; a later write clears that notice and no other", async () => {
    const page = await open();
    await editor().advance(500);
    const notice = () => page.locator(".vq-notice").allTextContents();
    const addSlide = async () => {
      await page.click(".vq-add-slide");
      await editor().advance(500);
    };

    await fillStorage(page, 16);
    await addSlide();
    expect(await notice()).toEqual([STORAGE_NOTICE]);
    await emptyStorage(page);
    await addSlide();
    expect(await notice()).toEqual([]);
    expect((await storedProject()).profiles["ios-phone"]!.slides).toHaveLength(7);

    await fillStorage(page, 16);
    await addSlide();
    expect(await notice()).toEqual([STORAGE_NOTICE]);
    // An upload that fails replaces the notice with its own, which a successful write leaves.
    await dragFiles(page, ".vq-panel", [{ name: "broken.png", type: "image/png", base64: "AAAA" }]);
    await expect.poll(notice).not.toEqual([STORAGE_NOTICE]);
    const uploadNotice = await notice();
    expect(uploadNotice).toHaveLength(1);
    await emptyStorage(page);
    await addSlide();
    expect((await storedProject()).profiles["ios-phone"]!.slides).toHaveLength(9);
    expect(await notice()).toEqual(uploadNotice);
  });
});
