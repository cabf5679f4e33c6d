import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { webKitTarget } from "../support/inPage";
import { layeredDoc, layeredEdits, layeredSizes, steppedCases } from "../support/layeredCases";
import { galleryCaller } from "../support/renderProbe";
import { openWebKitPage, waitFor, type DrivenPage } from "./harness";

// The layered slide drawing gives the very pixels of a full renderSlide at every step of typing
// and dragging in WebKitGTK, the engine the product runs in.

let page: DrivenPage;
const call = galleryCaller(() => webKitTarget(page));

beforeAll(async () => {
  page = await openWebKitPage("dist-gallery", "/?bare");
  await waitFor(page, "return document.documentElement.dataset.galleryReady === 'true'");
});
afterAll(() => page?.close());

describe("layered slide drawing in WebKitGTK", () => {
  it.each(layeredSizes)("matches the full render pixel for pixel at %i × %i", async (width, height) => {
    const steps = await call<Array<{ same: boolean }>>("layeredAgainstFull", layeredDoc, layeredEdits, width, height);
    expect(steps).toHaveLength(layeredEdits.length + 1);
    expect(steps.filter((step) => !step.same)).toEqual([]);
  });
});

describe("the export's slide drawing in steps in WebKitGTK", () => {
  it.each(steppedCases)("gives the pixels of the drawing in one task at %s", async (_, doc, width, height) => {
    const result = await call<{ same: boolean; steps: number; backgroundSame: boolean }>("steppedAgainstOneTask", doc, width, height);
    expect(result.same).toBe(true);
    expect(result.backgroundSame).toBe(true);
    // Beside one a layer, the tilted phone's warp is made in steps of its own.
    expect(result.steps).toBeGreaterThan(layeredDoc.slides[0]!.layers.length);
  });
});
