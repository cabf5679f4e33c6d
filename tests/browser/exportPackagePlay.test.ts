import { describe, it } from "vitest";
import { GOOGLE_PLAY_LANDSCAPE, SAVES_PACKAGE, savesPackage } from "./storePackage";

// The Google Play package for a landscape phone, downloaded from the screenshot editor in
// Chromium and checked against its plan.

describe("the store package in Chromium", () => {
  it.each([GOOGLE_PLAY_LANDSCAPE])(SAVES_PACKAGE, savesPackage);
});
