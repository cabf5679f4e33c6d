import { describe, it } from "vitest";
import { APP_STORE_JPG, SAVES_PACKAGE, savesPackage } from "./storePackage";

// The App Store package in JPG, downloaded from the screenshot editor in Chromium and checked
// against its plan.

describe("the store package in Chromium", () => {
  it.each([APP_STORE_JPG])(SAVES_PACKAGE, savesPackage);
});
