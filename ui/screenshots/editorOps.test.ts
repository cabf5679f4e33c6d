import { describe, expect, it } from "vitest";
import { newScreenshotProject, type ScreenshotProject } from "../document/project";
import { devicesOfSlide, mainDevice, mainScreens } from "../document/screens";
import { themeCatalogue } from "../generator/themes";
import { editLayer } from "../document/documentEdits";
import type { Layer, TextLayer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import {
  addSlide,
  applyPaletteEverywhere,
  changeFormat,
  currentDocument,
  deleteSlide,
  dropOnSlide,
  duplicateSlide,
  editCurrent,
  editSlideLayer,
  fillPhones,
  moveSlide,
  regenerate,
  removeUpload,
  switchStore,
} from "./editorOps";

const { themes } = themeCatalogue("en");

const counter = () => {
  let n = 0;
  return () => `id${++n}`;
};

function project(): ScreenshotProject {
  return { ...newScreenshotProject(), uploads: { a: "data:image/png;base64,AA==", b: "data:image/png;base64,BB==" } };
}

const set = (p: ScreenshotProject) => currentDocument(p, "set");
const title = (doc: SceneDocument) => doc.slides[0]!.layers.find((l): l is TextLayer => l.type === "text" && l.role === "title")!;

function setMainScreens(p: ScreenshotProject, screens: string[]): ScreenshotProject {
  return editCurrent(p, "set", (doc) => {
    doc.slides = doc.slides.slice(0, screens.length);
    doc.slides.forEach((slide, i) => (mainDevice(slide)!.screen = screens[i]!));
  });
}

describe("edits keep what they do not change", () => {
  it("an edit of one slide keeps the other slides, documents and uploads", () => {
    const before = project();
    const after = editCurrent(before, "set", (doc) => (doc.slides[1]!.layers[0]!.x += 5));
    const [old, next] = [set(before), set(after)];
    expect(next.slides[1]).not.toBe(old.slides[1]);
    for (const i of [0, 2, 3, 4]) expect(next.slides[i]).toBe(old.slides[i]);
    expect(next.bg).toBe(old.bg);
    expect(next.ref).toBe(old.ref);
    expect(after.banner).toBe(before.banner);
    expect(after.uploads).toBe(before.uploads);
    expect(after.profileFormats).toBe(before.profileFormats);
  });

  it.each(["set", "banner"] as const)("a layer edit in %s mode gives the document edit's project, copying only the layer", (mode) => {
    const before = project();
    const layer = currentDocument(before, mode).slides[0]!.layers[1]!;
    const text = JSON.stringify(layer);
    const mutation = (target: Layer) => Object.assign(target, { x: target.x + 5, rot: 3 });
    const after = editSlideLayer(before, mode, 0, layer.id, mutation);
    expect(after).toEqual(editCurrent(before, mode, (doc) => editLayer(doc, 0, layer.id, mutation)));
    const [old, next] = [currentDocument(before, mode), currentDocument(after, mode)];
    expect(next.slides.map((slide, i) => slide === old.slides[i])).toEqual(old.slides.map((_, i) => i !== 0));
    expect(next.slides[0]!.layers.map((l, i) => l === old.slides[0]!.layers[i])).toEqual(old.slides[0]!.layers.map((_, i) => i !== 1));
    expect(JSON.stringify(layer)).toBe(text);
  });

  it("an edit in banner mode changes only the banner", () => {
    const before = project();
    const after = editCurrent(before, "banner", (doc) => (doc.slides[0]!.layers[0]!.y += 1));
    expect(after.banner).not.toBe(before.banner);
    expect(after.profiles).toBe(before.profiles);
  });

  const oneSlide = (p: ScreenshotProject) => editCurrent(p, "set", (doc) => doc.slides.splice(1));
  const unused = (p: ScreenshotProject) => removeUpload(p, "a");
  const same = (p: ScreenshotProject) => p;

  it.each<[string, (p: ScreenshotProject) => ScreenshotProject, (p: ScreenshotProject) => ScreenshotProject]>([
    ["a mutation that changes nothing", same, (p) => editCurrent(p, "set", () => {})],
    ["an unknown format id", same, (p) => changeFormat(p, "iphone-67")],
    ["the format already chosen", same, (p) => changeFormat(p, "ios-iphone-69")],
    ["deleting the only slide", oneSlide, (p) => deleteSlide(p, "set", 0)],
    ["moving the first slide left", same, (p) => moveSlide(p, "set", 0, -1)],
    ["moving the last slide right", same, (p) => moveSlide(p, "set", 4, 1)],
    ["filling no screens", same, (p) => fillPhones(p, [])],
    ["removing an upload that is gone", unused, (p) => removeUpload(p, "a")],
    ["a layer edit that changes nothing", same, (p) => editSlideLayer(p, "set", 1, set(p).slides[1]!.layers[0]!.id, () => {})],
    ["a layer edit of a layer that is gone", same, (p) => editSlideLayer(p, "set", 1, "gone", (layer) => (layer.x += 5))],
  ])("%s returns the same project", (_, base, op) => {
    const before = base(project());
    expect(op(before)).toBe(before);
  });
});

describe("regenerating", () => {
  it("a theme keeps the uploaded screenshots, cycling them without the sample screens", () => {
    const before = setMainScreens(project(), ["up:a", "ph:feed:#000000:l", "up:b"]);
    const after = regenerate(before, "set", "neural", 1);
    const doc = set(after);
    expect(doc).toMatchObject({ theme: "neural", palette: 1 });
    expect(mainScreens(doc)).toEqual(["up:a", "up:b", "up:a"]);
    expect(after.banner).toBe(before.banner);
  });

  it("a theme drops a brand and plain mode and takes the theme's background", () => {
    const branded = editCurrent(project(), "set", (doc) => {
      doc.brand = { ...themes[0]!.palettes[0]!, bg: { type: "solid", color: "#123456" } };
      doc.plain = true;
      doc.bg = { type: "solid", color: "#123456" };
    });
    const doc = set(regenerate(branded, "set", "aurora", 0));
    expect(doc.brand).toBeUndefined();
    expect(doc.plain).toBeUndefined();
    expect(doc.bg).not.toEqual({ type: "solid", color: "#123456" });
  });

  it("a banner layout keeps the background and the first slide's title in every language", () => {
    const before = editCurrent(project(), "banner", (doc) => {
      doc.bg = { type: "solid", color: "#123456" };
      const t = title(doc);
      t.text = "Mine";
      t.i18n = { "pt-BR": { text: "Meu" } };
    });
    const after = regenerate(before, "banner", before.banner.theme, before.banner.palette, "b-mirror");
    expect(after.banner.layout).toBe("b-mirror");
    expect(after.banner.bg).toBe(before.banner.bg);
    expect(title(after.banner)).toMatchObject({ text: "Mine", i18n: { "pt-BR": { text: "Meu" } } });
  });
});

describe("store sizes", () => {
  it("another size of the same orientation keeps every layer and changes only the frame", () => {
    const before = project();
    const after = changeFormat(before, "ios-iphone-65");
    const [old, next] = [set(before), set(after)];
    expect(old.ref.h).toBe(2173);
    expect(next.ref).toEqual({ w: 1000, h: 2164 });
    expect(next.slides).toBe(old.slides);
    expect(after).toMatchObject({ format: "ios-iphone-65", profileFormats: { "ios-phone": "ios-iphone-65" } });
  });

  it("another orientation rebuilds the set", () => {
    const portrait = changeFormat(project(), "android-phone");
    const landscape = changeFormat(portrait, "android-phone-landscape");
    const doc = landscape.profiles["android-phone"]!;
    expect(doc.ref).toEqual({ w: 1000, h: 563 });
    expect(doc.slides[0]).not.toBe(portrait.profiles["android-phone"]!.slides[0]);
    expect(landscape.profiles["ios-phone"]).toBe(portrait.profiles["ios-phone"]);
  });

  it("an iPad size opened first takes the iPhone set's theme, palette and screenshots", () => {
    const before = setMainScreens(regenerate(project(), "set", "neural", 1), ["up:a", "up:b", "up:a", "up:b", "up:a"]);
    const after = changeFormat(before, "ios-ipad-13");
    const ipad = after.profiles["ios-tablet"]!;
    expect(ipad).toMatchObject({ theme: "neural", palette: 1, ref: { w: 1000, h: 1333 } });
    expect(ipad.slides).toHaveLength(5);
    expect(mainScreens(ipad)).toEqual(["up:a", "up:b", "up:a", "up:b", "up:a"]);
    expect(devicesOfSlide(ipad.slides[0]!)[0]!.model).toBe("ipad");
    expect(after.profiles["ios-phone"]).toBe(before.profiles["ios-phone"]);
  });

  it("a store is entered again at the phone size last used in it", () => {
    const p = changeFormat(project(), "ios-iphone-61");
    const play = switchStore(p, "android");
    expect(play.format).toBe("android-phone");
    expect(switchStore(play, "ios").format).toBe("ios-iphone-61");
    // An entry that names another store's size counts as none.
    const odd = { ...play, profileFormats: { ...play.profileFormats, "ios-phone": "android-phone" } };
    expect(switchStore(odd, "ios").format).toBe("ios-iphone-69");
  });
});

describe("slides", () => {
  it("adds a slide up to the store's limit only", () => {
    let p = setMainScreens(project(), ["up:a", "", "up:b"]);
    p = addSlide(p, "set");
    const doc = set(p);
    expect(doc.slides).toHaveLength(4);
    expect(mainScreens(doc)[3]).toBe("up:b");
    for (let i = 0; i < 6; i++) p = addSlide(p, "set");
    expect(set(p).slides).toHaveLength(10);
    expect(addSlide(p, "set")).toBe(p);
    const twin = duplicateSlide(p, "set", 9, counter());
    expect(set(twin).slides).toHaveLength(11);
  });

  it("duplicates with new ids right after the slide", () => {
    const before = project();
    const after = duplicateSlide(before, "set", 1, counter());
    const [old, doc] = [set(before), set(after)];
    expect(doc.slides[1]).toBe(old.slides[1]);
    expect(doc.slides[2]!.id).toBe("id1");
    expect(doc.slides[2]!.layers.map((l) => l.id)).toEqual(old.slides[1]!.layers.map((_, i) => `id${i + 2}`));
    expect(doc.slides[2]!.layers.map((l) => l.type)).toEqual(old.slides[1]!.layers.map((l) => l.type));
  });

  it("moves and deletes keeping the slide objects", () => {
    const before = project();
    const old = set(before).slides;
    expect(set(moveSlide(before, "set", 1, 1)).slides).toEqual([old[0], old[2], old[1], old[3], old[4]]);
    const left = set(deleteSlide(before, "set", 2)).slides;
    expect(left).toHaveLength(4);
    left.forEach((slide, i) => expect(slide).toBe(old[i < 2 ? i : i + 1]));
  });
});

describe("screens and uploads", () => {
  it("places screenshots on the current set and the banner, whatever the mode", () => {
    const before = changeFormat(project(), "android-phone");
    const after = fillPhones(before, ["up:a"]);
    expect(mainScreens(set(after)).every((s) => s === "up:a")).toBe(true);
    expect(mainScreens(after.banner)).toEqual(["up:a"]);
    expect(after.profiles["ios-phone"]).toBe(before.profiles["ios-phone"]);
  });

  it("removes an upload with every use of it, and keeps untouched documents", () => {
    const before = setMainScreens(project(), ["up:a", "up:b"]);
    const after = removeUpload(before, "a");
    expect(after.uploads).toEqual({ b: before.uploads.b });
    expect(mainScreens(set(after))).toEqual(["", "up:b"]);
    expect(set(after).slides[1]).toBe(set(before).slides[1]);
    expect(after.banner).toBe(before.banner);
  });

  it("dropping three images on slide 2 of five fills slides 2 to 5 and leaves slide 1 alone", () => {
    const before = project();
    const { project: after, placed } = dropOnSlide(before, "set", 1, { x: 0, y: 0 }, ["up:a", "up:b", "up:c"]);
    expect(placed).toBe(true);
    expect(set(after).slides[0]).toBe(set(before).slides[0]);
    expect(mainScreens(set(after)).slice(1)).toEqual(["up:a", "up:b", "up:c", "up:a"]);
  });

  it("one dropped image goes onto the device under the point, else onto the main device", () => {
    const before = project();
    const slide = set(before).slides[0]!;
    const device = mainDevice(slide)!;
    const onDevice = dropOnSlide(before, "set", 0, { x: device.x, y: device.y }, ["up:a"]);
    expect(mainDevice(set(onDevice.project).slides[0]!)!.screen).toBe("up:a");
    const outside = dropOnSlide(before, "set", 0, { x: -500, y: -500 }, ["up:a"]);
    expect(mainDevice(set(outside.project).slides[0]!)!.screen).toBe("up:a");
    const bare = editCurrent(before, "set", (doc) => (doc.slides[0]!.layers = doc.slides[0]!.layers.filter((l) => l.type !== "device")));
    expect(dropOnSlide(bare, "set", 0, { x: 0, y: 0 }, ["up:a"])).toEqual({ project: bare, placed: false });
  });

  it("a palette change on the banner re-colours every store size in one record", () => {
    const before = changeFormat(project(), "android-phone");
    const palette = { ...themes[1]!.palettes[0]!, accent: "#ff0066" };
    const after = applyPaletteEverywhere(before, palette);
    for (const doc of [after.banner, ...Object.values(after.profiles)]) expect(doc.brand?.accent).toBe("#ff0066");
    expect(after.uploads).toBe(before.uploads);
    expect(applyPaletteEverywhere(after, palette)).toBe(after);
  });
});
