import { describe, expect, it } from "vitest";
import { newScreenshotProject } from "../document";
import { createMemoryStore } from "../foundation/storage";
import { defaultMockupProject } from "../mockups/mockupProject";
import { projectKeys } from "./library";
import { chooseThumbSource } from "./thumbSource";

const [iconKey, shotsKey, mockupKey] = projectKeys("p");
const shots = newScreenshotProject();
const setOf = (profiles: Record<string, unknown>, extra: Record<string, unknown> = {}) => JSON.stringify({ ...shots, ...extra, profiles });
const phone = shots.profiles[Object.keys(shots.profiles)[0]!]!;
const tablet = { ...phone, slides: phone.slides.slice(0, 2) };
const mockup = JSON.stringify(defaultMockupProject());
const icon = JSON.stringify({ glyph: "cup" });

function sourceOf(seed: Record<string, string>) {
  const source = chooseThumbSource(createMemoryStore(seed), "p");
  if (source.kind === "document") return { kind: source.kind, locale: source.locale, slides: source.doc.slides.length };
  return { kind: source.kind };
}

describe("the preview of a project card", () => {
  // Told apart by their slide counts: the phone set 5, the tablet set 2, the mockup 1.
  it.each([
    [
      "the iPhone set before the rest",
      { [shotsKey]: setOf({ "android-tablet": tablet, "ios-phone": phone }), [mockupKey]: mockup },
      "document",
      5,
    ],
    ["the Android phone set next", { [shotsKey]: setOf({ "ios-tablet": tablet, "android-phone": phone }) }, "document", 5],
    ["the first set in stored order", { [shotsKey]: setOf({ "android-tablet": tablet, "ios-tablet": phone }) }, "document", 2],
    ["the mockup without screenshots", { [mockupKey]: mockup, [iconKey]: icon }, "document", 1],
    ["the icon past an unreadable mockup", { [mockupKey]: "{", [iconKey]: icon }, "icon", undefined],
    ["the icon past a screenshots record that is no JSON", { [shotsKey]: "{", [iconKey]: icon }, "icon", undefined],
    [
      "the icon past a set that cannot be drawn",
      { [shotsKey]: setOf({ "ios-phone": { slides: "none" } }), [iconKey]: icon },
      "icon",
      undefined,
    ],
    [
      "the mockup past a set without a frame",
      { [shotsKey]: setOf({ "ios-phone": { ...phone, ref: { w: 0, h: 0 } } }), [mockupKey]: mockup },
      "document",
      1,
    ],
    [
      "the mockup past a record of another version",
      { [shotsKey]: JSON.stringify({ version: 1, slides: [] }), [mockupKey]: mockup },
      "document",
      1,
    ],
    ["nothing for no records", {}, "none", undefined],
    ["nothing for an empty mockup text", { [mockupKey]: "" }, "none", undefined],
  ])("shows %s", (_, seed, kind, slides) => {
    const source = sourceOf(seed as Record<string, string>);
    expect(source.kind).toBe(kind);
    if (slides !== undefined) expect(source).toMatchObject({ slides });
  });

  it("takes the record's locale, pt-BR without one, and the mockup's one slide", () => {
    expect(sourceOf({ [shotsKey]: setOf({ "ios-phone": phone }, { locale: "de-DE" }) })).toMatchObject({ locale: "de-DE", slides: 5 });
    expect(sourceOf({ [shotsKey]: setOf({ "ios-phone": phone }, { locale: undefined }) })).toMatchObject({ locale: "pt-BR" });
    expect(sourceOf({ [mockupKey]: mockup })).toMatchObject({ locale: "pt-BR", slides: 1 });
  });

  describe("a listing read with its pictures apart", () => {
    // The phone set's five slides show the uploads shot0 … shot4; the record holds a sixth. Each
    // picture stands apart as the mark and its number; the store counts the pictures read.
    const MARK = "~m:";
    const shown = structuredClone(phone);
    shown.slides.forEach((slide, i) =>
      slide.layers.push({ id: `d${i}`, type: "device", model: "iphone", screen: `up:shot${i}`, w: 600, x: 500, y: 1200 }),
    );
    const uploads = Object.fromEntries([0, 1, 2, 3, 4, 5].map((i) => [`shot${i}`, MARK + i]));
    const picture = (i: number) => `data:image/png;base64,${i}`;
    function listingStore(apart: "read" | "being written" | "replaced") {
      const asked: number[] = [];
      const store = {
        ...createMemoryStore(),
        read: () => {
          throw new Error("a whole read of a listing's record");
        },
        readApart: () =>
          apart === "being written"
            ? undefined
            : {
                text: setOf({ "ios-phone": shown }, { uploads }),
                mark: MARK,
                count: 6,
                value: (index: number) => (asked.push(index), apart === "replaced" ? null : picture(index)),
              },
      };
      return { store, asked };
    }

    it("reads only the pictures that the card's slides show", () => {
      const { store, asked } = listingStore("read");
      expect(chooseThumbSource(store, "p")).toMatchObject({
        kind: "document",
        uploads: { shot0: picture(0), shot1: picture(1), shot2: picture(2) },
      });
      expect(asked.sort()).toEqual([0, 1, 2]);
    });

    it.each(["being written", "replaced"] as const)("is read again later when it is %s", (apart) => {
      expect(chooseThumbSource(listingStore(apart).store, "p")).toEqual({ kind: "later" });
    });
  });

  it("falls through a store that throws on every read", () => {
    const store = createMemoryStore({ [shotsKey]: setOf({ "ios-phone": phone }) }, { fail: () => new Error("denied") });
    expect(chooseThumbSource(store, "p")).toEqual({ kind: "none" });
  });
});
