import { describe, expect, it } from "vitest";
import { storeFormats } from "../../document/formats";
import type { Background } from "../../render/types";
import { SAMPLE, setOf, storeProject, titleLayer, UPLOAD, uploads } from "../../../tests/support/storeProjects";
import { exportRules, fallbackIcon, previewSizes, subtitleLine } from "./storeRules";

const ok = (rules: { ok: boolean }[]) => rules.map((rule) => rule.ok);

describe("exportRules", () => {
  const play = storeFormats["android-phone"]!;
  const iphone = storeFormats["ios-iphone-69"]!;

  it.each([
    ["only an empty screen", [""], false],
    ["only a sample screen", [SAMPLE], false],
    ["an upload on its only device", [UPLOAD], true],
  ])("judges a Google Play banner with %s", (_, banner, expected) => {
    const project = storeProject({
      format: "android-phone",
      banner,
      sets: { "android-phone": setOf(uploads(2)), "android-tablet": setOf(uploads(2)) },
    });
    expect(exportRules(project, play)).toEqual([
      { ok: expected, text: "Feature graphic 1024 × 500" },
      { ok: true, text: "Phone screenshots" },
      { ok: true, text: "Tablet screenshots" },
    ]);
  });

  it("passes a banner whose main device shows an upload while a smaller one still shows a sample", () => {
    const banner = setOf([UPLOAD], { w: 1000, h: 488 });
    banner.slides[0]!.layers.push({ id: "small", type: "device", model: "iphone", screen: SAMPLE, w: 200, x: 100, y: 100 });
    const project = { ...storeProject({ format: "android-phone" }), banner };
    expect(exportRules(project, play)[0]!.ok).toBe(true);
  });

  it("marks a missing Google Play set and a set with a sample screen", () => {
    const project = storeProject({ format: "android-phone", sets: { "android-phone": setOf([UPLOAD, SAMPLE]) } });
    expect(ok(exportRules(project, play))).toEqual([true, false, false]);
  });

  it.each([
    [[SAMPLE, SAMPLE, SAMPLE, SAMPLE], [false, true], "4 / 10 screenshots"],
    [[SAMPLE, UPLOAD], [true, true], "2 / 10 screenshots"],
    [uploads(10), [true, true], "10 / 10 screenshots"],
    [uploads(11), [true, false], "11 / 10 screenshots"],
  ])("checks an App Store set of %j", (screens, expected, counting) => {
    const rules = exportRules(storeProject({ sets: { "ios-phone": setOf(screens) } }), iphone);
    expect(ok(rules)).toEqual(expected);
    expect(rules[1]!.text).toBe(counting);
  });

  it("reads an App Store profile that does not exist as no screenshots", () => {
    expect(exportRules(storeProject(), iphone)).toEqual([
      { ok: false, text: "Real screenshots in the selected profile" },
      { ok: true, text: "0 / 10 screenshots" },
    ]);
  });
});

describe("the preview's values", () => {
  it.each([
    ["My *great*  _app_\n  for   you ", "en-US", "My great app for you"],
    ["Base", "pt-BR", "Olá mundo"],
  ])("takes the first title %j in %s without marks on one line", (text, locale, expected) => {
    const doc = setOf([UPLOAD]);
    doc.slides[0]!.layers[0] = titleLayer(text, { "pt-BR": { text: "*Olá*\nmundo" } });
    expect(subtitleLine(doc, locale)).toBe(expected);
  });

  it("has an empty subtitle without a title on the first slide", () => {
    const doc = setOf([UPLOAD, UPLOAD]);
    doc.slides[0]!.layers.shift();
    doc.slides[1]!.layers.push(titleLayer("Second"));
    expect(subtitleLine(doc, "en-US")).toBe("");
  });

  it.each<[string, Background, string, string, string]>([
    ["  ab  ", { type: "linear", colors: ["#101010", "#202020"] }, "#101010", "#202020", "AB"],
    ["", { type: "mesh", base: "#303030", blobs: [{ x: 0, y: 0, r: 1, c: "#404040" }] }, "#404040", "#303030", "A"],
    ["Quill", { type: "solid", color: "#505050" }, "#505050", "#222", "QU"],
    ["x", { type: "none" }, "#6d4aff", "#222", "X"],
  ])("paints the stand-in icon of %j", (name, bg, from, to, letters) => {
    expect(fallbackIcon(bg, name)).toEqual({ from, to, letters });
  });

  it("sizes the pictures of portrait and landscape sets", () => {
    expect(previewSizes(storeFormats["android-phone-landscape"]!)).toMatchObject({
      landscape: true,
      playSlide: 150,
      playBanner: 172,
      iosRow: 236,
      iosSearch: { count: 1, width: 248 },
    });
    expect(previewSizes(storeFormats["android-phone"]!)).toMatchObject({
      landscape: false,
      playSlide: 64,
      playBanner: 233,
      iosRow: 124,
      iosSearch: { count: 3, width: 78 },
    });
  });
});
