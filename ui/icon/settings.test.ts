import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import {
  defaultIconSettings,
  iconRecordText,
  iconStorageKey,
  loadIconSettings,
  readProjectIcon,
  sizesOfPlatform,
  withPlatform,
} from "./settings";

const KEY = iconStorageKey("p1");
const defaults = { ...defaultIconSettings };

describe("defaultIconSettings", () => {
  it("holds the new icon's fields in order, without gloss", () => {
    expect(Object.entries(defaultIconSettings)).toEqual([
      ["source", "clipart"],
      ["clipart", "sparkle"],
      ["text", "Aa"],
      ["image", ""],
      ["color", "#ffffff"],
      ["background", "gradient"],
      ["backgroundColor", "#8064f3"],
      ["gradientColor", "#3f36a8"],
      ["gradientAngle", 135],
      ["padding", 18],
      ["scale", 100],
      ["rotation", 0],
      ["radius", 22],
      ["shadow", 0],
      ["platform", "ios"],
      ["size", 1024],
    ]);
  });

  it("fails loudly when a caller changes the shared record", () => {
    expect(() => {
      (defaultIconSettings as { padding: number }).padding = 1;
    }).toThrow(TypeError);
    expect(() => {
      (sizesOfPlatform("ios") as number[]).push(1);
    }).toThrow(TypeError);
  });
});

describe("loadIconSettings", () => {
  it.each([
    ["nothing stored", undefined, defaults, false],
    ["an empty object", "{}", defaults, false],
    ["a list", "[]", defaults, true],
    ["null", "null", defaults, true],
    ["a number", "42", defaults, true],
    ["a string", '"icon"', defaults, true],
    ["a boolean", "true", defaults, true],
    ["no JSON", "{padding: 4", defaults, true],
    ["a field and an unknown one", '{"padding":40,"badge":"x"}', { ...defaults, padding: 40, badge: "x" }, false],
    ["fields of any type", '{"radius":"big","source":7}', { ...defaults, radius: "big", source: 7 }, false],
    ["gloss", '{"gloss":40}', { ...defaults, gloss: 40 }, false],
  ])("%s", (_, stored, settings, unreadable) => {
    const store = createMemoryStore(stored === undefined ? {} : { [KEY]: stored });
    expect(loadIconSettings(KEY, store)).toEqual({ settings, unreadable });
  });

  it("leaves gloss absent when the stored record has none", () => {
    const { settings } = loadIconSettings(KEY, createMemoryStore({ [KEY]: '{"shadow":10}' }));
    expect("gloss" in settings).toBe(false);
  });

  it("counts a storage that throws on read as unreadable", () => {
    const store = createMemoryStore({ [KEY]: "{}" }, { fail: () => new Error("SecurityError") });
    expect(loadIconSettings(KEY, store)).toEqual({ settings: defaults, unreadable: true });
  });
});

describe("readProjectIcon", () => {
  it.each([
    ["no icon", {}, null],
    ["an icon that is no JSON", { [KEY]: "{" }, null],
    ["an icon that is a list", { [KEY]: "[]" }, null],
    ["a stored icon", { [KEY]: '{"clipart":"star"}' }, { ...defaults, clipart: "star" }],
  ])("%s", (_, seed, icon) => {
    expect(readProjectIcon("p1", createMemoryStore(seed))).toEqual(icon);
  });

  it("gives nothing when the storage cannot be read", () => {
    expect(readProjectIcon("p1", createMemoryStore({ [KEY]: "{}" }, { fail: () => new Error("denied") }))).toBeNull();
  });
});

describe("platforms", () => {
  it.each([
    ["android", 512],
    ["custom", 1024],
    ["ios", 1024],
  ] as const)("choosing %s sets the size to %i", (platform, size) => {
    expect(withPlatform({ ...defaults, platform: "android", size: 48 }, platform)).toEqual({ ...defaults, platform, size });
  });

  it("offers a platform it does not know the custom sizes", () => {
    expect(sizesOfPlatform("windows")).toEqual([64, 128, 256, 512, 1024]);
    expect(sizesOfPlatform("constructor")).toEqual([64, 128, 256, 512, 1024]);
  });
});

describe("iconRecordText", () => {
  const large = "data:image/png;base64," + 'A/+"\\é'.repeat(20000);
  it.each([
    ["a small record", { ...defaults }],
    ["a large picture", { ...defaults, image: large }],
    ["the same picture again, another field changed", { ...defaults, image: large, padding: 3 }],
    ["another large picture and unknown fields", { ...defaults, image: large + "B", note: { image: "x" }, text: '"image":""' }],
    ["a picture field that is no text", { ...defaults, image: 7 }],
  ])("writes %s exactly as JSON.stringify does", (_, settings) => {
    expect(iconRecordText(settings as typeof defaults)).toBe(JSON.stringify(settings));
  });
});
