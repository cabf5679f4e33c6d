import { describe, expect, it } from "vitest";
import {
  cardWidth,
  isExportLocale,
  panelAfterModeChange,
  previewShownAtOpening,
  railTabs,
  selectionAfter,
  slideAspect,
  withAddedLanguage,
  withLanguage,
  type PanelId,
} from "./editorView";

describe("modes and panels", () => {
  it.each<[PanelId, "set" | "banner", "set" | "banner", PanelId]>([
    ["themes", "set", "banner", "layouts"],
    ["text", "set", "banner", "layouts"],
    ["layouts", "banner", "set", "themes"],
    ["text", "banner", "set", "text"],
    ["text", "set", "set", "text"],
  ])("%s, from %s to %s, shows %s", (panel, from, to, expected) => {
    expect(panelAfterModeChange(panel, from, to)).toBe(expected);
  });

  it("offers the templates only for the banner", () => {
    expect(railTabs("set").map((tab) => tab.id)).not.toContain("layouts");
    expect(railTabs("banner").map((tab) => tab.id)).toEqual([
      "layouts",
      "themes",
      "palette",
      "text",
      "background",
      "device",
      "elements",
      "uploads",
    ]);
  });

  it("resets the selection on a change of mode or format only", () => {
    const selection = { slide: 3, layer: "t1" };
    const set = { mode: "set" as const, format: "iphone-69" };
    expect(selectionAfter(selection, set, { ...set })).toBe(selection);
    expect(selectionAfter(selection, set, { ...set, mode: "banner" })).toEqual({ slide: 0, layer: null });
    expect(selectionAfter(selection, set, { ...set, format: "ipad-13" })).toEqual({ slide: 0, layer: null });
  });
});

describe("the card width", () => {
  const phone = slideAspect("set", { width: 1320, height: 2868 });
  it.each([
    ["set", { w: 900, h: 700 }, phone, Math.round(470 / phone)],
    ["set", { w: 900, h: 300 }, phone, 150],
    ["set", { w: 900, h: 2000 }, phone, 380],
    ["set", { w: 900, h: 700 }, 1080 / 1920, 380],
    ["banner", { w: 900, h: 700 }, slideAspect("banner", { width: 1, height: 1 }), 760],
    ["banner", { w: 500, h: 700 }, 500 / 1024, 380],
    ["banner", { w: 300, h: 700 }, 500 / 1024, 280],
  ] as const)("%s mode on a stage of %j", (mode, stage, aspect, expected) => {
    expect(cardWidth(mode, stage, aspect)).toBe(expected);
  });

  it("shows the store preview from 1280 pixels", () => {
    expect([previewShownAtOpening(1279), previewShownAtOpening(1280)]).toEqual([false, true]);
  });
});

describe("the language menu", () => {
  const project = { locale: "pt-BR", locales: ["pt-BR"], other: 1 };
  it("adds a trimmed code and makes it current", () => {
    expect(withAddedLanguage(project, "  en-US ")).toEqual({ locale: "en-US", locales: ["pt-BR", "en-US"], other: 1 });
  });

  it.each(["", "   ", "pt-BR", " pt-BR ", "pt BR", "pt--BR", "-en", "en-", "ü"])("refuses %j", (typed) => {
    expect(withAddedLanguage(project, typed)).toBeNull();
  });

  // Only codes that the installer takes for store languages: one written with "_" or longer than
  // 35 characters would make a package whose store files the installer skips.
  it.each([
    ["en", true],
    ["pt-BR", true],
    [`${"a".repeat(16)}-${"b".repeat(18)}`, true],
    ["pt_BR", false],
    [`${"a".repeat(16)}-${"b".repeat(19)}`, false],
    ["-x", false],
  ])("takes %j for a package's language: %s", (code, accepted) => {
    expect(isExportLocale(code)).toBe(accepted);
    expect(withAddedLanguage({ locale: "de", locales: ["de"] }, code)?.locale).toBe(accepted ? code : undefined);
  });

  it("switches the language, and keeps the project when it is current", () => {
    const two = { locale: "pt-BR", locales: ["pt-BR", "en-US"] };
    expect(withLanguage(two, "en-US")).toEqual({ locale: "en-US", locales: ["pt-BR", "en-US"] });
    expect(withLanguage(two, "pt-BR")).toBe(two);
  });
});
