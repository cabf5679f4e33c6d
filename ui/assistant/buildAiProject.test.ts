import { afterEach, describe, expect, it, vi } from "vitest";
import { editableProject, isScreenshotProject } from "../document";
import { isMockupProject } from "../mockups/mockupProject";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import type { SiteFacts } from "./analyseSite";
import { buildAiProject, projectLocale } from "./buildAiProject";
import type { StorePlan } from "./parsePlan";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

const facts: SiteFacts = {
  url: "https://tidy.example/",
  host: "tidy.example",
  name: "Tidy",
  title: "",
  description: "",
  lang: "en",
  headings: [],
  text: "",
  colors: [],
  icon: null,
  iconBg: null,
};
const plan: StorePlan = {
  name: "Tidy <b>planner</b>",
  theme: "neural",
  dark: true,
  primary: "#3355ff",
  secondary: "#ee4444",
  slides: [1, 2, 3, 4, 5].map((n) => [`Title *${n}*`, `Sub ${n}`]),
  banner: ["*Tidy* banner", "Promise"],
  tags: ["Offline"],
  icon: "leaf",
};

const layers = (doc: SceneDocument): Layer[] => doc.slides.flatMap((slide) => slide.layers);
const texts = (doc: SceneDocument) => layers(doc).flatMap((layer) => (layer.type === "text" ? [layer.text] : []));

describe("the project built from a plan", () => {
  it("holds the three records in their key orders, readable by the editors", () => {
    const project = buildAiProject(facts, plan);
    expect(Object.keys(project)).toEqual(["name", "icon", "shots", "mockup"]);
    expect(project.name).toBe("Tidy <b>planner</b>");
    const { shots, mockup } = project;
    expect(Object.keys(shots)).toEqual(["version", "locale", "locales", "format", "uploads", "profileFormats", "profiles", "banner"]);
    expect(Object.keys(mockup)).toEqual(["version", "format", "uploads", "doc"]);
    expect(shots).toMatchObject({
      version: 2,
      locale: "en",
      locales: ["en"],
      format: "ios-iphone-69",
      uploads: {},
      profileFormats: { "ios-phone": "ios-iphone-69" },
    });
    expect(Object.keys(shots.profiles)).toEqual(["ios-phone"]);
    expect(mockup).toMatchObject({ version: 2, format: "16:9", uploads: {} });
    // Stored as JSON text and read back, as the library and the editors do.
    const stored = JSON.parse(JSON.stringify(project)) as typeof project;
    expect(isScreenshotProject(stored.shots)).toBe(true);
    expect(isMockupProject(stored.mockup)).toBe(true);
    expect(editableProject({ project: stored.shots, protected: false })).toEqual({ project: stored.shots, protected: false });
  });

  it("shares one brand look and the captions across set, banner and scene", () => {
    const { shots, mockup } = buildAiProject(facts, plan);
    const set = shots.profiles["ios-phone"]!;
    for (const [doc, ref, slides] of [
      [set, { w: 1000, h: 2173 }, 5],
      [shots.banner, { w: 1000, h: 488 }, 1],
      [mockup.doc, { w: 1000, h: 563 }, 1],
    ] as const) {
      expect(doc).toMatchObject({ theme: "neural", palette: 0, plain: true, ref, brand: set.brand });
      expect(doc.slides).toHaveLength(slides);
      expect(layers(doc).some((layer) => layer.type === "sticker")).toBe(false);
      expect(
        layers(doc)
          .filter((layer) => layer.type === "badge")
          .every((badge) => badge.type === "badge" && badge.title === "Offline"),
      ).toBe(true);
    }
    expect(set.brand).toMatchObject({ dark: true, screen: "#3355ff" });
    expect(shots.banner.layout).toBe("b-classic");
    expect(mockup.doc.layout).toBe("m-pitch-web");
    expect(texts(set)).toEqual(expect.arrayContaining(plan.slides.map(([title]) => title)));
    expect(texts(shots.banner)).toContain("*Tidy* banner");
    expect(texts(mockup.doc)).toContain("*Tidy* banner");
  });

  it("leaves every badge out when the plan has no tags", () => {
    const { shots, mockup } = buildAiProject(facts, { ...plan, tags: [] });
    const all = [shots.profiles["ios-phone"]!, shots.banner, mockup.doc].flatMap(layers);
    expect(all.filter((layer) => layer.type === "badge" || layer.type === "sticker")).toEqual([]);
  });

  it.each([
    ["en", "en"],
    ["pt-BR", "pt-BR"],
    ["PT-br", "PT-br"],
    ["pt_BR", "pt_BR"],
    ["zh-Hans-CN", "en-US"],
    ["english", "en-US"],
    ["", "en-US"],
  ])("takes the site language %j as the locale %j", (lang, locale) => {
    expect(projectLocale(lang)).toBe(locale);
    expect(buildAiProject({ ...facts, lang }, plan).shots.locales).toEqual([locale]);
  });

  it("falls back to the Portuguese interface's locale", async () => {
    vi.resetModules();
    vi.stubGlobal("window", { localStorage: { getItem: () => "pt" } });
    const { projectLocale: fallback } = await import("./buildAiProject");
    expect(fallback("english")).toBe("pt-BR");
  });

  it.each([
    [
      "the site's picture on its corner colour",
      { icon: "data:image/png;base64,AAAA", iconBg: "#102030" },
      plan,
      {
        source: "image",
        image: "data:image/png;base64,AAAA",
        padding: 0,
        background: "solid",
        backgroundColor: "#102030",
        radius: 22,
        clipart: "sparkle",
      },
    ],
    [
      "the site's picture on white when the corner was clear",
      { icon: "data:image/png;base64,AAAA", iconBg: null },
      plan,
      { source: "image", backgroundColor: "#ffffff" },
    ],
    [
      "a white glyph on a strong primary",
      {},
      plan,
      {
        source: "clipart",
        clipart: "leaf",
        color: "#ffffff",
        background: "gradient",
        backgroundColor: "#5874ff",
        gradientColor: "#243bb3",
        gradientAngle: 180,
        padding: 23,
        shadow: 28,
        gloss: 40,
      },
    ],
    ["a dark glyph on a pale yellow primary", {}, { ...plan, primary: "#fff2a0" }, { color: "#333020" }],
  ])("draws the icon as %s", (_, site, chosen, icon) => {
    const built = buildAiProject({ ...facts, ...site }, chosen).icon;
    expect(built).toMatchObject(icon);
    expect("gloss" in built).toBe(built.source === "clipart");
  });
});
