import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { chromiumTarget } from "../support/inPage";
import { layeredDoc, layeredEdits, layeredSizes, steppedCases } from "../support/layeredCases";
import { galleryCaller } from "../support/renderProbe";
import { openPage, type OpenedPage } from "./harness";

// The layered slide drawing (kept picture of the unchanged layers plus the changed ones) gives
// the very pixels of a full renderSlide at every step of typing and dragging, in Chromium.

let opened: OpenedPage;
let call: ReturnType<typeof galleryCaller>;

beforeAll(async () => {
  opened = await openPage("dist-gallery", "/?bare");
  await opened.page.waitForFunction(() => document.documentElement.dataset.galleryReady === "true");
  call = galleryCaller(() => chromiumTarget(opened.page));
});
afterAll(() => opened?.close());

describe("layered slide drawing in Chromium", () => {
  it.each(layeredSizes)("matches the full render pixel for pixel at %i × %i", async (width, height) => {
    const steps = await call<Array<{ same: boolean }>>("layeredAgainstFull", layeredDoc, layeredEdits, width, height);
    expect(steps).toHaveLength(layeredEdits.length + 1);
    expect(steps.filter((step) => !step.same)).toEqual([]);
  });
});

describe("the export's slide drawing in steps in Chromium", () => {
  it.each(steppedCases)("gives the pixels of the drawing in one task at %s", async (_, doc, width, height) => {
    const result = await call<{ same: boolean; steps: number; backgroundSame: boolean }>("steppedAgainstOneTask", doc, width, height);
    expect(result.same).toBe(true);
    expect(result.backgroundSame).toBe(true);
    // Beside one a layer, the tilted phone's warp is made in steps of its own.
    expect(result.steps).toBeGreaterThan(layeredDoc.slides[0]!.layers.length);
  });
});
