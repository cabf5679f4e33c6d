import { describe, expect, it } from "vitest";
import type { BadgeLayer, DeviceLayer, Layer, TextLayer } from "./scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import { migrateLegacyProject } from "./migrate";
import { newBanner, type ScreenshotProject } from "./project";
import { isScreenshotProject, type LegacyScreenshotProject } from "./validate";

// Older records are small JSON texts; each is frozen so that any write to it fails.
function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object") {
    for (const child of Object.values(value)) deepFreeze(child);
    Object.freeze(value);
  }
  return value;
}

function migrate(json: string): ScreenshotProject {
  const legacy = deepFreeze(JSON.parse(json) as LegacyScreenshotProject);
  const result = migrateLegacyProject(legacy);
  expect(isScreenshotProject(result)).toBe(true);
  // Every slide, layer and upload id is new, and none repeats.
  const ids = [result.banner, ...Object.values(result.profiles)].flatMap((doc) =>
    doc.slides.flatMap((s) => [s.id, ...s.layers.map((l) => l.id)]),
  );
  ids.push(...Object.keys(result.uploads));
  expect(new Set(ids).size).toBe(ids.length);
  expect(ids.filter((id) => json.includes(`"${id}"`))).toEqual([]);
  return result;
}

const frame = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  copies: { "en-US": { title: `T ${id}`, subtitle: `S ${id}` } },
  ...fields,
});
const record = (fields: Record<string, unknown>) => JSON.stringify({ locale: "en-US", ...fields });

const texts = (slide: Slide) => slide.layers.filter((l): l is TextLayer => l.type === "text");
const role = (slide: Slide, name: string) => texts(slide).find((l) => l.role === name)!;
const devices = (slide: Slide) => slide.layers.filter((l): l is DeviceLayer => l.type === "device");
const badges = (doc: SceneDocument) =>
  doc.slides.flatMap((s) => s.layers.filter((l): l is BadgeLayer => l.type === "badge" && l.x === 760 && l.y === 760));
const current = (p: ScreenshotProject) => p.profiles["ios-phone"]!;

describe("converting an older project", () => {
  it.each([
    ["an older id", "iphone-67", "ios-iphone-67", 2167],
    ["a current id", "ios-iphone-61", "ios-iphone-61", 2168],
    ["no format id", "watch", "ios-iphone-69", 2173],
    ["no format", undefined, "ios-iphone-69", 2173],
  ])("takes the format from %s", (_case, format, expected, h) => {
    const project = migrate(record({ format, frames: [frame("a"), frame("b")] }));
    expect(project).toMatchObject({ version: 2, format: expected, profileFormats: { "ios-phone": expected } });
    expect(Object.keys(project)).toEqual(["version", "locale", "locales", "format", "profiles", "profileFormats", "banner", "uploads"]);
    expect(current(project)).toMatchObject({ theme: "blank", ref: { w: 1000, h } });
    expect(current(project).slides).toHaveLength(2);
  });

  it("keeps the base language's texts in the layers and the others in their translations", () => {
    const copies = { "en-US": { title: "Plan", subtitle: "Daily" }, "pt-BR": { title: "Plano", subtitle: "Diário" } };
    const project = migrate(record({ frames: [frame("a", { copies })] }));
    expect(project).toMatchObject({ locale: "en-US", locales: ["en-US", "pt-BR"] });
    const slide = current(project).slides[0]!;
    expect(role(slide, "title")).toMatchObject({ text: "Plan", i18n: { "pt-BR": { text: "Plano" } } });
    expect(role(slide, "subtitle")).toMatchObject({ text: "Daily", i18n: { "pt-BR": { text: "Diário" } } });
  });

  it("reads an empty locale as Brazilian Portuguese", () => {
    const project = migrate(JSON.stringify({ locale: "", frames: [frame("a", { copies: { "pt-BR": { title: "Oi" } } })] }));
    expect(project).toMatchObject({ locale: "pt-BR", locales: ["pt-BR"] });
    expect(role(current(project).slides[0]!, "title").text).toBe("Oi");
  });

  it("gathers languages in the order it meets them: other profiles, the current frames, the banner last", () => {
    const project = migrate(
      record({
        frames: [frame("b", { kind: "banner", copies: { "de-DE": { title: "B" } } }), frame("a", { copies: { "fr-FR": { title: "A" } } })],
        profiles: { "android-phone": [frame("c", { copies: { "es-ES": { title: "C" } } })] },
      }),
    );
    expect(project.locales).toEqual(["en-US", "es-ES", "fr-FR", "de-DE"]);
    expect(Object.keys(project.profiles)).toEqual(["android-phone", "ios-phone"]);
  });

  it("keeps a language named like an object's prototype as an entry", () => {
    const project = migrate('{"locale":"en-US","frames":[{"id":"a","copies":{"en-US":{"title":"Hi"},"__proto__":{"title":"Odd"}}}]}');
    const title = role(current(project).slides[0]!, "title");
    expect(Object.hasOwn(title.i18n!, "__proto__")).toBe(true);
    expect(Object.getPrototypeOf(title.i18n)).toBe(Object.prototype);
    expect(JSON.parse(JSON.stringify(title.i18n))).toEqual(JSON.parse('{"__proto__":{"text":"Odd"}}'));
    expect(project.locales).toEqual(["en-US", "__proto__"]);
  });

  it("makes one upload of a picture used twice, as screenshot and as photo background", () => {
    const picture = "data:image/png;base64,AAAA";
    const project = migrate(
      record({
        frames: [
          frame("a", { screenshot: picture }),
          frame("b", { screenshot: picture, backgroundStyle: "photo", photo: picture, background: "#102030" }),
        ],
      }),
    );
    const [id, ...others] = Object.keys(project.uploads);
    expect(others).toEqual([]);
    expect(project.uploads[id!]).toBe(picture);
    const [first, second] = current(project).slides;
    expect(devices(first!).map((d) => d.screen)).toEqual(devices(first!).map(() => `up:${id}`));
    expect(devices(first!).length).toBeGreaterThan(0);
    expect(second!.bg).toEqual({ type: "image", src: `up:${id}`, color: "#102030", overlay: "#000000", overlayOpacity: 0.2, blur: 0 });
  });

  it.each([
    ["solid", { backgroundStyle: "solid" }, { type: "solid", color: "#111111", grain: 0.1 }],
    ["gradient", { backgroundStyle: "gradient" }, { type: "linear", colors: ["#111111", "#222222"], angle: 160, grain: 0.15 }],
    [
      "photo without a photo",
      { backgroundStyle: "photo", photo: "" },
      { type: "linear", colors: ["#111111", "#222222"], angle: 160, grain: 0.15 },
    ],
  ])("paints a %s background and sets the text colour on every text", (_case, fields, bg) => {
    const project = migrate(
      record({ frames: [frame("a", { background: "#111111", accent: "#222222", textColor: "#abcdef", ...fields })] }),
    );
    const doc = current(project);
    expect(doc.slides[0]!.bg).toEqual(bg);
    expect(doc.bg).toEqual(bg);
    expect(texts(doc.slides[0]!).map((l) => l.color)).toEqual(texts(doc.slides[0]!).map(() => "#abcdef"));
  });

  it("keeps the generated colours where a frame has none", () => {
    const project = migrate(
      record({
        frames: [
          frame("a", { badgeEnabled: true, copies: { "en-US": { title: "T", badge: "New" } } }),
          frame("b", { backgroundStyle: "solid" }),
        ],
      }),
    );
    const [gradient, solid] = current(project).slides;
    expect(gradient!.bg).toMatchObject({ type: "linear", colors: [expect.stringMatching(/^#/), expect.stringMatching(/^#/)] });
    expect(solid!.bg).toMatchObject({ type: "solid", color: expect.stringMatching(/^#/) });
    for (const layer of [...texts(gradient!), ...badges(current(project))] as Layer[])
      expect(layer).toMatchObject({ color: expect.any(String) });
    expect(badges(current(project))[0]).toMatchObject({ bg: expect.any(String) });
  });

  it.each([
    ["a badge text in the base language", { "en-US": { badge: "New" } }, true, 1],
    ["an empty badge text", { "en-US": { badge: "" } }, true, 0],
    ["a badge only in another language", { "en-US": { title: "T" }, "pt-BR": { badge: "Novo" } }, true, 0],
    ["the badge turned off", { "en-US": { badge: "New" } }, false, 0],
  ])("adds a chip for %s", (_case, copies, badgeEnabled, count) => {
    const project = migrate(record({ frames: [frame("a", { copies, badgeEnabled, badgeColor: "#010101", badgeBackground: "#fefefe" })] }));
    const chips = badges(current(project));
    expect(chips).toHaveLength(count);
    if (count === 0) return;
    const slide = current(project).slides[0]!;
    expect(slide.layers.at(-1)).toBe(chips[0]);
    expect(chips[0]).toEqual({
      id: chips[0]!.id,
      type: "badge",
      kind: "chip",
      title: "New",
      x: 760,
      y: 760,
      size: 40,
      font: "Inter Variable",
      color: "#010101",
      bg: "#fefefe",
      rot: -6,
    });
  });

  it("makes the first banner frame the banner, without a badge, showing the first slide screenshot when it has none", () => {
    const project = migrate(
      record({
        frames: [
          frame("s1"),
          frame("b1", {
            kind: "banner",
            badgeEnabled: true,
            copies: { "en-US": { title: "Big", badge: "New" } },
            background: "#333333",
            backgroundStyle: "solid",
          }),
          frame("s2", { screenshot: "data:second" }),
          frame("b2", { kind: "banner", copies: { "en-US": { title: "Other" } } }),
        ],
      }),
    );
    const banner = project.banner.slides[0]!;
    expect(project.banner).toMatchObject({ layout: "b-classic", ref: { w: 1000, h: 488 }, bg: { type: "solid", color: "#333333" } });
    expect(role(banner, "title").text).toBe("Big");
    expect(badges(project.banner)).toEqual([]);
    expect(new Set(devices(banner).map((d) => project.uploads[d.screen.slice(3)]))).toEqual(new Set(["data:second"]));
    expect(current(project).slides).toHaveLength(2);
  });

  it("keeps the banner's sample screens when no frame has a screenshot", () => {
    const project = migrate(record({ frames: [frame("s1"), frame("b1", { kind: "banner" })] }));
    const screens = devices(project.banner.slides[0]!).map((d) => d.screen);
    expect(screens.length).toBeGreaterThan(0);
    expect(screens).toEqual(devices(newBanner("blank", 0).slides[0]!).map((d) => d.screen));
    expect(project.uploads).toEqual({});
  });

  it("gives a fresh default set, recorded nowhere, when all frames are banner frames", () => {
    const project = migrate(record({ format: "iphone-65", frames: [frame("b1", { kind: "banner" })] }));
    expect(current(project)).toMatchObject({ theme: "aurora", palette: 0, ref: { w: 1000, h: 2164 } });
    expect(current(project).slides).toHaveLength(5);
    expect(project.profileFormats).toEqual({});
    expect(project.format).toBe("ios-iphone-65");
    expect(role(project.banner.slides[0]!, "title").text).toBe("T b1");
  });

  it("converts the other profiles with their recorded format and leaves out those it cannot place", () => {
    const project = migrate(
      record({
        frames: [frame("a")],
        profiles: {
          "ios-phone": [frame("old1"), frame("old2"), frame("old3")],
          "android-phone": [frame("c"), frame("d")],
          "android-tablet": [frame("e")],
          "ios-tablet": [frame("f", { kind: "banner" })],
          watch: [frame("g")],
        },
        profileFormats: { "android-phone": "android-phone-landscape", "android-tablet": "ios-ipad-13", watch: "android-phone" },
      }),
    );
    expect(Object.keys(project.profiles)).toEqual(["ios-phone", "android-phone"]);
    expect(current(project).slides).toHaveLength(1);
    expect(project.profiles["android-phone"]).toMatchObject({ ref: { w: 1000, h: 563 } });
    expect(project.profiles["android-phone"]!.slides).toHaveLength(2);
    expect(project.profileFormats).toEqual({ "ios-phone": "ios-iphone-69", "android-phone": "android-phone-landscape" });
  });

  it("takes a profile's first format when none is recorded", () => {
    const project = migrate(record({ frames: [frame("a")], profiles: { "ios-tablet": [frame("t")] } }));
    expect(project.profiles["ios-tablet"]).toMatchObject({ ref: { w: 1000, h: 1333 } });
    expect(project.profileFormats).toEqual({ "ios-phone": "ios-iphone-69", "ios-tablet": "ios-ipad-13" });
  });

  it.each([
    ["a profile entry that is no list", { profiles: { "android-phone": { 0: frame("x") } } }],
    ["profiles that are no map", { profiles: "ios-phone" }],
    ["a copy that is null", { frames: [{ id: "a", copies: { "en-US": null } }] }],
  ])("fails on %s", (_case, fields) => {
    expect(() => migrateLegacyProject(deepFreeze(JSON.parse(record({ frames: [frame("a")], ...fields }))))).toThrow();
  });
});
