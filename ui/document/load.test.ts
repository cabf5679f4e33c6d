import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { loadScreenshotProject } from "./load";
import { isLegacyScreenshotProject, isScreenshotProject, isSlideDoc } from "./validate";

const slideDoc = () => ({
  theme: "blank",
  palette: 0,
  bg: { type: "none" },
  slides: [{ id: "s1", layers: [] }],
  ref: { w: 1000, h: 2173 },
});

const project = (changes: Record<string, unknown> = {}) => ({
  version: 2,
  locale: "en-US",
  locales: ["en-US"],
  format: "ios-iphone-69",
  profiles: { "ios-phone": slideDoc() },
  profileFormats: { "ios-phone": "ios-iphone-69" },
  banner: { ...slideDoc(), ref: { w: 1000, h: 488 } },
  uploads: {},
  ...changes,
});

const legacy = (changes: Record<string, unknown> = {}) => ({
  locale: "en-US",
  frames: [{ id: "f1", copies: { "en-US": { title: "Hi" } } }],
  ...changes,
});

describe("validators", () => {
  it.each([
    ["a document", slideDoc(), true],
    ["a document without slides", { ...slideDoc(), slides: [] }, true],
    ["layers that are no objects", { ...slideDoc(), slides: [{ layers: [1, null] }] }, true],
    ["null", null, false],
    ["a theme that is no text", { ...slideDoc(), theme: 3 }, false],
    ["an empty slide entry", { ...slideDoc(), slides: [null] }, false],
    ["a slide without a layer list", { ...slideDoc(), slides: [{ id: "s", layers: {} }] }, false],
    ["no background", { ...slideDoc(), bg: null }, false],
    ["a frame height in text", { ...slideDoc(), ref: { w: 1000, h: "2173" } }, false],
  ])("judge %s as a scene document: %s", (_case, value, valid) => {
    expect(isSlideDoc(value)).toBe(valid);
  });

  it.each([
    ["a project", project(), true],
    ["no profile map entries", project({ profiles: {} }), true],
    ["no profileFormats", project({ profileFormats: undefined }), true],
    ["locales of any content", project({ locales: [7] }), true],
    ["the version as text", project({ version: "2" }), false],
    ["an older format id", project({ format: "iphone-67" }), false],
    ["a name every object answers to as format", project({ format: "constructor" }), false],
    ["a locale that is no text", project({ locale: null }), false],
    ["a profile that is no document", project({ profiles: { "ios-phone": { theme: "x" } } }), false],
    ["a banner without background", project({ banner: { ...slideDoc(), bg: undefined } }), false],
    ["no uploads", project({ uploads: null }), false],
    ["locales that are no list", project({ locales: "en-US" }), false],
  ])("judge %s as a current project: %s", (_case, value, valid) => {
    expect(isScreenshotProject(value)).toBe(valid);
  });

  it.each([
    ["an older project", legacy(), true],
    ["no frames", legacy({ frames: [] }), false],
    ["a frame without id", legacy({ frames: [{ copies: {} }] }), false],
    ["a frame without copies", legacy({ frames: [{ id: "f", copies: null }] }), false],
    ["no locale", legacy({ locale: undefined }), false],
  ])("judge %s as an older project: %s", (_case, value, valid) => {
    expect(isLegacyScreenshotProject(value)).toBe(valid);
  });
});

describe("loading a stored project", () => {
  const key = "vesk-screenshots-project:p1";

  function load(text: string | undefined, fail?: () => unknown) {
    const store = createMemoryStore(text === undefined ? {} : { [key]: text }, { fail });
    const result = loadScreenshotProject(key, store);
    // Reading never writes or removes, whatever it finds.
    expect(store.calls).toEqual([{ kind: "read", key }]);
    expect(store.entries.get(key)).toBe(text);
    return result;
  }

  it("starts a new, writable project when nothing is stored", () => {
    const result = load(undefined);
    expect(result.protected).toBe(false);
    expect(isScreenshotProject(result.project)).toBe(true);
  });

  it.each([
    ["null", "null"],
    ["a list", "[]"],
    ["an empty object", "{}"],
    ["text that is no JSON", "{ version: 2"],
    ["a current record with the version as text", JSON.stringify(project({ version: "2" }))],
    ["a current record with an older format id", JSON.stringify(project({ format: "iphone-67" }))],
    ["a current record whose banner lacks a background", JSON.stringify(project({ banner: { ...slideDoc(), bg: undefined } }))],
    ["an older record with a profile entry that is no list", JSON.stringify(legacy({ profiles: { "android-phone": "x" } }))],
    ["an older record with an empty frame", JSON.stringify(legacy({ frames: [{ id: "a", copies: {} }, null] }))],
  ])("protects %s and works on a new project", (_case, text) => {
    const result = load(text);
    expect(result.protected).toBe(true);
    expect(result.project.format).toBe("ios-iphone-69");
    expect(result.project.profiles["ios-phone"]!.slides).toHaveLength(5);
  });

  it("protects the stored text when the store cannot be read", () => {
    const result = load(JSON.stringify(project()), () => new Error("denied"));
    expect(result.protected).toBe(true);
  });

  it("returns a current record as stored, without adding what it lacks", () => {
    const stored = project({ profileFormats: undefined, extra: { kept: true } });
    const result = load(JSON.stringify(stored));
    expect(result.protected).toBe(false);
    expect(result.project).toEqual(JSON.parse(JSON.stringify(stored)));
    expect("profileFormats" in result.project).toBe(false);
  });

  it("converts an older record and leaves its text for the next save", () => {
    const result = load(JSON.stringify(legacy({ format: "iphone-67" })));
    expect(result.protected).toBe(false);
    expect(result.project).toMatchObject({ version: 2, format: "ios-iphone-67", profileFormats: { "ios-phone": "ios-iphone-67" } });
  });

  it("prefers the current form when a record passes both", () => {
    const both = { ...project(), frames: legacy().frames };
    expect(load(JSON.stringify(both)).project).toEqual(both);
  });
});
