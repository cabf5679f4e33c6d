import { describe, expect, it } from "vitest";
import { editableProject } from "./editable";
import type { LoadResult } from "./load";
import type { ScreenshotProject } from "./project";

const layer = { id: "l1", type: "sticker", char: "★", size: 80, x: 500, y: 500 };
const slideDoc = (h = 2173, slides: unknown[] = [{ id: "s1", layers: [layer] }]) => ({
  theme: "blank",
  palette: 0,
  bg: { type: "none" },
  slides,
  ref: { w: 1000, h },
});

function loaded(changes: Record<string, unknown> = {}): LoadResult {
  const project = {
    version: 2,
    locale: "en-US",
    locales: ["en-US", "pt-BR"],
    format: "ios-iphone-69",
    profiles: { "ios-phone": slideDoc(), "android-tablet": slideDoc(1778) },
    profileFormats: { "ios-phone": "ios-iphone-69", "android-tablet": "android-tablet" },
    banner: slideDoc(488),
    uploads: { u1: "data:image/png;base64,AAAA" },
    ...changes,
  };
  return { project: project as unknown as ScreenshotProject, protected: false };
}

describe("editableProject", () => {
  it("gives back the same result when nothing is missing", () => {
    const result = loaded({ unknown: { kept: 1 } });
    expect(editableProject(result)).toBe(result);
    const protectedResult = { ...loaded({ profiles: [] }), protected: true };
    expect(editableProject(protectedResult)).toBe(protectedResult);
  });

  it.each([
    ["no profileFormats", { profileFormats: undefined }, { profileFormats: { "ios-phone": "ios-iphone-69" } }],
    [
      "no entry for the current profile",
      { profileFormats: { "android-tablet": "android-tablet" } },
      { profileFormats: { "android-tablet": "android-tablet", "ios-phone": "ios-iphone-69" } },
    ],
    [
      "an entry naming an older id",
      { profileFormats: { "ios-phone": "iphone-67", "android-tablet": "android-tablet" } },
      { profileFormats: { "ios-phone": "ios-iphone-69", "android-tablet": "android-tablet" } },
    ],
    [
      "an entry naming another format than the one edited",
      { format: "ios-iphone-61", profileFormats: { "ios-phone": "ios-iphone-69" } },
      { profileFormats: { "ios-phone": "ios-iphone-61" } },
    ],
    ["a locale missing from the locales", { locale: "de-DE" }, { locales: ["en-US", "pt-BR", "de-DE"] }],
    ["no locales at all", { locales: [] }, { locales: ["en-US"] }],
  ])("adds what is missing: %s", (_case, changes, expected) => {
    const result = loaded({ ...changes, unknown: "kept" });
    const { project, protected: isProtected } = editableProject(result);
    expect(isProtected).toBe(false);
    expect(project).toEqual({ ...result.project, ...expected });
    expect((project as unknown as Record<string, unknown>).unknown).toBe("kept");
    expect(project.profiles).toBe(result.project.profiles);
    expect(project.banner).toBe(result.project.banner);
    expect(project.uploads).toBe(result.project.uploads);
  });

  it("keeps the stored record unchanged while adding", () => {
    const result = loaded({ profileFormats: undefined, locale: "de-DE" });
    const before = structuredClone(result.project);
    editableProject(result);
    expect(result.project).toEqual(before);
  });

  it("adds a set for the current format in its own frame and device model", () => {
    const result = loaded({ format: "android-phone-landscape", profileFormats: undefined });
    const { project } = editableProject(result);
    const set = project.profiles["android-phone"]!;
    expect(set.ref).toEqual({ w: 1000, h: 563 });
    expect(set.slides).toHaveLength(5);
    expect(JSON.stringify(set)).toContain('"model":"android"');
    expect(project.profiles["ios-phone"]).toBe(result.project.profiles["ios-phone"]);
    expect(project.profileFormats).toEqual({ "android-phone": "android-phone-landscape" });
  });

  it.each([
    ["a current set without slides", { profiles: { "ios-phone": slideDoc(2173, []) } }],
    ["a banner without slides", { banner: slideDoc(488, []) }],
    ["profiles as a list", { profiles: [slideDoc()] }],
    ["an empty list for profiles", { profiles: [] }],
    ["uploads as a list", { uploads: ["data:image/png;base64,AAAA"] }],
    ["an upload that is no text", { uploads: { u1: 5 } }],
    ["a locale that is no text", { locales: ["en-US", null] }],
    ["profileFormats as a list", { profileFormats: ["ios-iphone-69"] }],
    ["a layer that is null", { profiles: { "ios-phone": slideDoc(2173, [{ id: "s", layers: [null] }]) } }],
    ["a layer that is a number in the banner", { banner: slideDoc(488, [{ id: "s", layers: [layer, 3] }]) }],
    [
      "a layer that is a list in another set",
      { profiles: { "ios-phone": slideDoc(), "android-tablet": slideDoc(1778, [{ id: "s", layers: [[]] }]) } },
    ],
  ])("protects a record the editor cannot use: %s", (_case, changes) => {
    const { project, protected: isProtected } = editableProject(loaded(changes));
    expect(isProtected).toBe(true);
    expect(project.format).toBe("ios-iphone-69");
    expect(project.profiles["ios-phone"]!.slides).toHaveLength(5);
  });
});
