import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { isMockupProject, loadMockupProject, migrateLegacyMockup, mockupAspects, mockupRef } from "./mockupProject";

function ids() {
  let n = 0;
  return () => `n${++n}`;
}

const legacy = (aspect: string, devices: object[], background: object = { kind: "solid", solid: "#123456", colors: [] }) => ({
  aspect,
  background,
  devices,
});
const firstDevice = (value: object) => migrateLegacyMockup(value, ids()).doc.slides[0]!.layers[0]!;

function deepFreeze<T>(value: T): T {
  if (typeof value === "object" && value !== null) {
    Object.values(value).forEach(deepFreeze);
    Object.freeze(value);
  }
  return value;
}

describe("the formats", () => {
  it("have the frames of their sizes", () => {
    expect(mockupAspects.map((aspect) => mockupRef(aspect.id).h)).toEqual([563, 625, 750, 667, 1000, 1250, 1778, 525, 333]);
  });
});

describe("converting the older form", () => {
  it.each([
    ["a 16:9 phone", legacy("16:9", [{ kind: "phone", x: 800, y: 450, scale: 1 }]), { model: "iphone", x: 500, y: 281.25, w: 156 }],
    [
      "a 9:16 android tablet in landscape",
      legacy("9:16", [{ kind: "tablet", platform: "android", orientation: "landscape", x: 0, y: 0, scale: 1.2 }]),
      { model: "tablet", w: 667, land: true },
    ],
    [
      "a laptop in landscape",
      legacy("16:9", [{ kind: "laptop", orientation: "landscape", x: 0, y: 0, scale: 1 }]),
      { model: "laptop", w: 400, land: undefined },
    ],
    ["a shadow of 60", legacy("16:9", [{ kind: "desktop", x: 0, y: 0, scale: 1, shadow: 60 }]), { shadow: 1 }],
    ["a shadow of 30", legacy("16:9", [{ kind: "phone", x: 0, y: 0, scale: 1, shadow: 30 }]), { shadow: 0.5 }],
    ["no shadow anywhere", legacy("16:9", [{ kind: "phone", x: 0, y: 0, scale: 1 }]), { shadow: 35 / 60 }],
    [
      "the background's shadow",
      legacy("16:9", [{ kind: "phone", x: 0, y: 0, scale: 1 }], { kind: "solid", colors: [], shadow: 12 }),
      { shadow: 0.2 },
    ],
    ["a shadow that is no number", legacy("16:9", [{ kind: "phone", x: 0, y: 0, scale: 1, shadow: "x" }]), { shadow: 35 / 60 }],
    [
      "a silver body with a rotation",
      legacy("16:9", [{ kind: "phone", x: 0, y: 0, scale: 1, body: "silver", rotation: -8 }]),
      { finish: "silver", rot: -8 },
    ],
  ])("%s", (_name, value, expected) => {
    const layer = firstDevice(value) as unknown as Record<string, unknown>;
    for (const [key, wanted] of Object.entries(expected)) expect(layer[key], key).toBe(wanted);
    if (!("land" in expected) || expected.land === undefined) expect("land" in layer).toBe(false);
  });

  it("writes device layers in their key order", () => {
    expect(Object.keys(firstDevice(legacy("16:9", [{ kind: "phone", orientation: "landscape", x: 0, y: 0, scale: 1 }])))).toEqual([
      "id",
      "type",
      "model",
      "finish",
      "screen",
      "x",
      "y",
      "w",
      "land",
      "tiltX",
      "tiltY",
      "rot",
      "shadow",
    ]);
  });

  it.each([
    [
      { kind: "gradient", colors: ["#1", "#2", "#3", "#4", "#5"], angle: 300, pattern: "dots" },
      { type: "linear", colors: ["#1", "#2", "#3", "#4"], angle: 30, pattern: "dots" },
    ],
    [
      { kind: "gradient", colors: ["#1"] },
      { type: "linear", colors: ["#1"], angle: 235, pattern: "none" },
    ],
    [
      { kind: "image", image: "https://example.com/a.png", solid: "#abcdef", colors: [] },
      { type: "solid", color: "#abcdef", pattern: "none" },
    ],
    [{ kind: "transparent", colors: [], pattern: "grid" }, { type: "none" }],
  ])("converts the background %j", (background, expected) => {
    expect(migrateLegacyMockup(legacy("16:9", [], background), ids()).doc.bg).toEqual(expected);
  });

  it("moves data-URL pictures into uploads, with every id new, leaving the input untouched", () => {
    const value = deepFreeze(
      legacy("1:1", [{ kind: "phone", x: 0, y: 0, scale: 1, screen: "data:image/png;base64,AA" }], {
        kind: "image",
        image: "data:image/jpeg;base64,BB",
        solid: "#000",
        colors: [],
      }),
    );
    const project = migrateLegacyMockup(value, ids());
    expect(project.uploads).toEqual({ n1: "data:image/jpeg;base64,BB", n3: "data:image/png;base64,AA" });
    expect(project.doc.bg).toMatchObject({ type: "image", src: "up:n1" });
    expect(project.doc.slides[0]).toMatchObject({ id: "n4", layers: [{ id: "n2", screen: "up:n3" }] });
    expect(Object.keys(project)).toEqual(["version", "format", "doc", "uploads"]);
    expect(Object.keys(project.doc)).toEqual(["theme", "palette", "bg", "slides", "ref"]);
    expect(isMockupProject(project)).toBe(true);
  });
});

describe("loading", () => {
  const key = "vesk-mockups-project-v1:p";
  const stored = JSON.stringify(migrateLegacyMockup(legacy("4:3", [{ kind: "phone", x: 1, y: 1, scale: 1 }]), ids()));
  it.each([
    [undefined, false, "default"],
    ["", false, "default"],
    ["null", true, "default"],
    ["[]", true, "default"],
    ['{"a":1}', true, "default"],
    ["{", true, "default"],
    [stored, false, "stored"],
    [stored.replace('"format":"4:3"', '"format":"5:4"'), true, "default"],
    [JSON.stringify({ ...JSON.parse(stored), doc: { ...JSON.parse(stored).doc, slides: [] } }), true, "default"],
    [JSON.stringify(legacy("16:9", [])), false, "converted"],
  ])("%j is protected=%s (%s)", (text, isProtected, kind) => {
    const store = createMemoryStore(text === undefined ? {} : { [key]: text });
    const result = loadMockupProject(key, store, ids());
    expect(result.protected).toBe(isProtected);
    if (kind === "default")
      expect(result.project).toMatchObject({ version: 2, format: "16:9", doc: { layout: "m-laptop-phone" }, uploads: {} });
    if (kind === "stored") expect(JSON.stringify(result.project)).toBe(stored);
    if (kind === "converted") expect(result.project.doc.theme).toBe("blank");
    expect(store.calls.every((call) => call.kind === "read")).toBe(true);
    if (text !== undefined) expect(store.entries.get(key)).toBe(text);
  });

  it("treats a refusing store as unreadable", () => {
    expect(loadMockupProject("k", createMemoryStore({}, { fail: () => new Error("denied") })).protected).toBe(true);
  });
});
