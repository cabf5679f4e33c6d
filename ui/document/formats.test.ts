import { afterEach, describe, expect, it, vi } from "vitest";
import {
  bannerReferenceSize,
  deviceModelForFormat,
  firstFormatOfProfile,
  formatById,
  formatIds,
  formatReferenceSize,
  isFormatId,
  legacyFormatIds,
  orientationClass,
  profileKey,
  sameOrientation,
  storeFormats,
  themePreview,
} from "./formats";

// id, profile key, device model, frame height, orientation: each derived from the row.
const derived: [string, string, string, number, string][] = [
  ["ios-iphone-69", "ios-phone", "iphone", 2173, "tall"],
  ["ios-iphone-67", "ios-phone", "iphone", 2167, "tall"],
  ["ios-iphone-65", "ios-phone", "iphone", 2164, "tall"],
  ["ios-iphone-63", "ios-phone", "iphone", 2174, "tall"],
  ["ios-iphone-61", "ios-phone", "iphone", 2168, "tall"],
  ["ios-ipad-13", "ios-tablet", "ipad", 1333, "tall"],
  ["ios-ipad-129", "ios-tablet", "ipad", 1334, "tall"],
  ["android-phone", "android-phone", "android", 1778, "tall"],
  ["android-phone-landscape", "android-phone", "android", 563, "wide"],
  ["android-tablet", "android-tablet", "tablet", 1778, "tall"],
  ["android-tablet-landscape", "android-tablet", "tablet", 563, "wide"],
];

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("store formats", () => {
  it("lists the eleven formats in menu order", () => {
    expect(Object.keys(storeFormats)).toEqual(derived.map((row) => row[0]));
    expect(formatIds).toEqual(derived.map((row) => row[0]));
  });

  it.each(derived)("%s belongs to %s, model %s, frame 1000 × %i, %s", (id, key, model, h, orientation) => {
    const format = storeFormats[id]!;
    expect(profileKey(format)).toBe(key);
    expect(profileKey(format.platform, format.device)).toBe(key);
    expect(deviceModelForFormat(format)).toBe(model);
    expect(formatReferenceSize(format)).toEqual({ w: 1000, h });
    expect(orientationClass(formatReferenceSize(format))).toBe(orientation);
    expect(format.maxScreenshots).toBe(format.platform === "ios" ? 10 : 8);
  });

  it("writes labels with the typographic inch mark, middle dot and multiplication sign", () => {
    expect(storeFormats["ios-iphone-69"]!.label).toBe("iPhone 6.9\u201d \u00b7 1320 \u00d7 2868");
    expect(storeFormats["android-tablet-landscape"]!.label).toBe("Android tablet \u00b7 1920 \u00d7 1080 (16:9)");
    for (const format of Object.values(storeFormats)) expect(format.label).toMatch(/^\S.* \u00b7 \d{4} \u00d7 \d{4}( \(\d+:\d+\))?$/);
  });

  it("translates all labels but three when the interface speaks Portuguese", async () => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => "pt" } });
    const pt = await import("./formats");
    expect(pt.storeFormats["ios-iphone-69"]!.label).toBe("iPhone 6,9\u201d \u00b7 1320 \u00d7 2868");
    expect(pt.storeFormats["android-phone"]!.label).toBe("Android celular \u00b7 1080 \u00d7 1920 (9:16)");
    const same = Object.keys(storeFormats).filter((id) => pt.storeFormats[id]!.label === storeFormats[id]!.label);
    expect(same).toEqual(["ios-ipad-13", "android-tablet", "android-tablet-landscape"]);
  });

  it("finds nothing for older ids or names every object answers to", () => {
    for (const id of ["iphone-67", "constructor", "toString", "__proto__", "", 7, null]) {
      expect(isFormatId(id)).toBe(false);
      expect(formatById(id)).toBeUndefined();
    }
  });

  it("maps exactly the three older ids", () => {
    expect({ ...legacyFormatIds }).toEqual({ "iphone-67": "ios-iphone-67", "iphone-65": "ios-iphone-65", "ipad-129": "ios-ipad-129" });
    expect(Object.hasOwn(legacyFormatIds, "ios-iphone-67")).toBe(false);
    expect(legacyFormatIds["constructor"]).toBeUndefined();
  });

  it.each([
    ["ios-phone", "ios-iphone-69"],
    ["ios-tablet", "ios-ipad-13"],
    ["android-phone", "android-phone"],
    ["android-tablet", "android-tablet"],
    ["watch", undefined],
  ])("takes %s's first format in table order", (key, id) => {
    expect(firstFormatOfProfile(key)).toBe(id);
  });
});

describe("orientation", () => {
  it.each([
    [{ w: 1000, h: 2173 }, { w: 1000, h: 1333 }, true],
    [{ w: 1000, h: 1778 }, { w: 1000, h: 563 }, false],
    [bannerReferenceSize, { w: 1000, h: 563 }, true],
    [{ w: 1000, h: 900 }, { w: 1000, h: 899 }, false],
  ])("%o and %o are of one class: %s", (a, b, same) => {
    expect(sameOrientation(a, b)).toBe(same);
  });

  it("makes the banner frame 1000 × 488 and wide", () => {
    expect(bannerReferenceSize).toEqual({ w: 1000, h: 488 });
    expect(orientationClass(bannerReferenceSize)).toBe("wide");
  });
});

describe("theme preview", () => {
  it("gives one shared three-slide document in the default iPhone frame for equal arguments", () => {
    const first = themePreview("aurora", 0, "iphone");
    expect(themePreview("aurora", 0, "iphone")).toBe(first);
    expect(first.slides).toHaveLength(3);
    expect(first.ref).toEqual({ w: 1000, h: 2173 });
    expect(themePreview("aurora", 1, "iphone")).not.toBe(first);
    expect(themePreview("aurora", 0, "ipad")).not.toBe(first);
  });
});
