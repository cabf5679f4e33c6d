import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { downscaleCases, expectedDownscale } from "../support/downscaleProbe";
import { webKitTarget } from "../support/inPage";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// Upload reading in WebKitGTK, the engine the product runs in, through the editing harness in
// the engine's reference browser: the size and type rules, and an SVG file (which this engine
// cannot decode into a bitmap) giving the could-not-open notice instead of a failure.

let page: DrivenPage;

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/editors.html?harness=editing");
  await waitFor(page, "return document.documentElement.dataset.mounted === 'true'");
});

afterAll(async () => {
  await page?.close();
});

describe("upload reading in WebKitGTK", () => {
  it("bounds the size, keeps small PNGs as PNG and small files byte for byte", async () => {
    const cases = await downscaleCases(webKitTarget(page));
    expect(cases.map((c) => c.fileBytes < 900_000)).toEqual([true, false, true]);
    expect(cases).toMatchObject(expectedDownscale);
  });

  it("an SVG file gives the could-not-open notice and adds nothing", async () => {
    const result = await webKitTarget(page).run(async () => {
      type Gallery = {
        addFiles(files: File[]): Promise<{ refs: string[]; notice: string }>;
        project(): { uploads: object };
        steps(): { undo: number };
      };
      const gallery = (window as unknown as { gallery: Gallery }).gallery;
      const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>';
      const added = await gallery.addFiles([new File([svg], "logo.svg", { type: "image/svg+xml" })]);
      return { ...added, uploads: Object.keys(gallery.project().uploads).length, steps: gallery.steps().undo };
    }, null);
    expect(result).toEqual({ refs: [], notice: 'Could not open "logo.svg".', uploads: 0, steps: 0 });
  });
});
