import { afterEach, describe, expect, it, vi } from "vitest";
import { storeFormats } from "./formats";
import { newProfile, newScreenshotProject, profileFormat } from "./project";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe("a new screenshot project", () => {
  it.each([
    ["en", "en-US"],
    ["pt", "pt-BR"],
  ])("is made in the interface language %s", async (language, locale) => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => language } });
    const { newScreenshotProject: make } = await import("./project");
    const project = make();
    expect(Object.keys(project)).toEqual(["version", "locale", "locales", "format", "profiles", "profileFormats", "banner", "uploads"]);
    expect(project).toMatchObject({
      version: 2,
      locale,
      locales: [locale],
      format: "ios-iphone-69",
      profileFormats: { "ios-phone": "ios-iphone-69" },
    });
    expect(Object.keys(project.profiles)).toEqual(["ios-phone"]);
    const set = project.profiles["ios-phone"]!;
    expect(set).toMatchObject({ theme: "aurora", palette: 0, ref: { w: 1000, h: 2173 } });
    expect(set.slides).toHaveLength(5);
    expect(set.layout).toBeUndefined();
    expect(project.banner).toMatchObject({ layout: "b-classic", ref: { w: 1000, h: 488 } });
    expect(project.banner.slides).toHaveLength(1);
    expect(project.uploads).toEqual({});
  });

  it("takes the template's theme and palette for every document", () => {
    const project = newScreenshotProject("neural", 1);
    expect(project.profiles["ios-phone"]).toMatchObject({ theme: "neural", palette: 1 });
    expect(project.banner).toMatchObject({ theme: "neural", palette: 1 });
  });

  it("generates a landscape Android set in its wide frame with Android phones", () => {
    const set = newProfile(storeFormats["android-phone-landscape"]!);
    expect(set.slides).toHaveLength(5);
    expect(set.ref).toEqual({ w: 1000, h: 563 });
    const models = set.slides.flatMap((slide) => slide.layers.flatMap((layer) => (layer.type === "device" ? [layer.model] : [])));
    expect(models.length).toBeGreaterThan(0);
    expect(new Set(models)).toEqual(new Set(["android"]));
  });
});

describe("the format of a profile", () => {
  it.each([
    ["a recorded format of the profile", { "ios-phone": "ios-iphone-61" }, "ios-phone", "ios-iphone-61"],
    ["no entry", { "ios-phone": "ios-iphone-61" }, "android-tablet", "android-tablet"],
    ["no map at all", undefined, "ios-tablet", "ios-ipad-13"],
    ["an older id", { "ios-phone": "iphone-67" }, "ios-phone", "ios-iphone-69"],
    ["another profile's format", { "android-phone": "android-tablet-landscape" }, "android-phone", "android-phone"],
    ["a name every object answers to", { "ios-phone": "constructor" }, "ios-phone", "ios-iphone-69"],
    ["an entry that is no text", { "ios-phone": 3 }, "ios-phone", "ios-iphone-69"],
    ["a list for a map", ["ios-iphone-61"], "ios-phone", "ios-iphone-69"],
  ])("reads %s", (_case, profileFormats, key, expected) => {
    expect(profileFormat({ profileFormats } as never, key as never)).toBe(expected);
  });
});
