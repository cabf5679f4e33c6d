import type { ReactElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { newScreenshotProject } from "../../document/project";
import { layoutCatalogue } from "../../generator/layouts";
import { currentPalette } from "../../generator/recolor";
import { createRenderEnv } from "../../render/env";
import type { Layer } from "../../document/scene/layers";
import type { Background, SceneDocument } from "../../render/types";
import type { EditorApi } from "../editorApi";
import { RenderEnvContext } from "../useRenderEnv";
import { BackgroundPanel } from "./BackgroundPanel";
import { DevicePanel } from "./DevicePanel";
import { ElementsPanel } from "./ElementsPanel";
import { ImagesPanel } from "./ImagesPanel";
import { LayoutsPanel } from "./LayoutsPanel";
import { PalettePanel } from "./PalettePanel";
import { TextPanel } from "./TextPanel";
import { ThemesGallery } from "./ThemesPanel";

const bannerLayouts = layoutCatalogue("en").banner;

// Each panel drawn over a stand-in editor interface: the parts that come and go with the
// document, the selection and the interface's optional members.

const project = newScreenshotProject();
const setDoc = project.profiles["ios-phone"]!;

/** A stand-in editor interface on `doc` (the set by default) with `layer` on its first slide, selected. */
function fakeApi(overrides: Partial<EditorApi> & { layer?: Layer | null } = {}): EditorApi {
  const doc: SceneDocument = overrides.doc ?? structuredClone(setDoc);
  const layer = overrides.layer ?? null;
  if (layer) doc.slides[0]!.layers = [...doc.slides[0]!.layers, layer];
  const fn = () => vi.fn();
  return {
    slide: doc.slides[0]!,
    slideIndex: 0,
    locale: "en-US",
    baseLocale: "en-US",
    model: "iphone",
    wide: false,
    bannerMode: false,
    uploads: [],
    edit: fn(),
    select: fn(),
    addFiles: vi.fn(async () => []),
    pickFiles: fn(),
    removeUpload: fn(),
    applyTheme: fn(),
    fillPhones: fn(),
    toast: fn(),
    palette: { brand: currentPalette(doc), apply: fn() },
    setLayerAt: fn(),
    setLayerLive: fn(),
    addLayer: fn(),
    removeLayer: fn(),
    duplicate: fn(),
    zOrder: fn(),
    ...overrides,
    doc,
    layer,
  } as EditorApi;
}

const html = (element: ReactElement) =>
  renderToStaticMarkup(<RenderEnvContext.Provider value={createRenderEnv()}>{element}</RenderEnvContext.Provider>);
const count = (markup: string, text: string) => markup.split(text).length - 1;
const withBackground = (bg: Background): SceneDocument => ({ ...structuredClone(setDoc), bg });

describe("themes and templates panels", () => {
  it("shows the blank-design card only under the all-categories filter, first", () => {
    const all = html(<ThemesGallery api={fakeApi()} filter="all" setFilter={() => {}} />);
    expect(all.indexOf("vq-theme blank")).toBeGreaterThan(-1);
    expect(all.indexOf("vq-theme blank")).toBeLessThan(all.indexOf('class="vq-theme on"'));
    const one = html(<ThemesGallery api={fakeApi()} filter="shopping" setFilter={() => {}} />);
    expect(one).not.toContain("vq-theme blank");
    expect(count(one, 'role="button"')).toBeGreaterThan(0);
    expect(count(one, 'role="button"')).toBeLessThan(count(all, 'role="button"'));
  });

  it("draws the templates panel only with layouts, the current one pressed", () => {
    expect(html(<LayoutsPanel api={fakeApi()} />)).toBe("");
    const doc = structuredClone(project.banner);
    const layouts = { list: bannerLayouts, current: bannerLayouts[1]!.id, apply: vi.fn() };
    const markup = html(<LayoutsPanel api={fakeApi({ doc, layouts })} />);
    expect(count(markup, 'class="vq-layout"') + count(markup, 'class="vq-layout on"')).toBe(bannerLayouts.length);
    expect(count(markup, 'class="vq-layout on" aria-pressed="true"')).toBe(1);
  });
});

describe("palette panel", () => {
  const fields = (markup: string) => [...markup.matchAll(/<label class="vq-color"><span>([^<]*)<\/span>/g)].map((m) => m[1]);

  it.each([
    [{ type: "linear", colors: ["#111111", "#222222", "#333333"] }, ["Background 1", "Background 2", "Background 3"]],
    [{ type: "solid", color: "#123456" }, ["Background"]],
    [{ type: "mesh", base: "#000000", blobs: [{ x: 0, y: 0, r: 1, c: "#ff0000" }] }, ["Background", "Glow 1"]],
    [{ type: "image", src: null }, []],
  ] as [Background, string[]][])("shows the background fields of %j", (bg, expected) => {
    const brand = { ...currentPalette(setDoc), bg };
    const markup = html(<PalettePanel api={fakeApi({ palette: { brand, apply: vi.fn() } })} />);
    expect(fields(markup)).toEqual(["Base color", ...expected, "Title", "Subtitle", "Accent", "Tag", "Tag text", "Sample screens"]);
  });

  it("offers the pull button only when the editor has one", () => {
    const brand = currentPalette(setDoc);
    expect(html(<PalettePanel api={fakeApi()} />)).not.toContain("Use the palette from the screenshots");
    expect(html(<PalettePanel api={fakeApi({ palette: { brand, apply: vi.fn(), pull: vi.fn() } })} />)).toContain(
      "Use the palette from the screenshots",
    );
  });
});

describe("background panel", () => {
  it.each([
    [2, false, true],
    [3, true, true],
    [4, true, false],
  ])("with %i gradient colours: remove %s, add %s", (n, remove, add) => {
    const colors = ["#111111", "#222222", "#333333", "#444444"].slice(0, n);
    const api = fakeApi({ doc: withBackground({ type: "linear", colors, angle: 90 }) });
    const markup = html(<BackgroundPanel api={api} scope="all" setScope={() => {}} />);
    expect(count(markup, "Color ")).toBe(n);
    expect(markup.includes(">Color</button>") && markup.includes("M12 5v14M5 12h14")).toBe(add);
    expect(count(markup, ">Color</button>")).toBe(Number(add) + Number(remove));
  });

  it("names the scope only without layouts and offers no background only to transparent editors", () => {
    const set = html(<BackgroundPanel api={fakeApi()} scope="slide" setScope={() => {}} />);
    expect(set).toContain("Mesh · this slide");
    expect(set).not.toContain("No background");
    const layouts = { list: bannerLayouts, current: bannerLayouts[0]!.id, apply: vi.fn() };
    const scene = html(<BackgroundPanel api={fakeApi({ layouts, transparent: true })} scope="all" setScope={() => {}} />);
    expect(scene).toContain("<span>Mesh</span>");
    expect(scene).not.toContain("All slides");
    expect(scene).toContain('class="vq-seg wrap"');
    expect(scene).toContain("No background");
  });
});

describe("text and device panels", () => {
  const text = (font: string, weight: number): Layer => ({
    id: "t",
    type: "text",
    role: "title",
    text: "Hi",
    x: 500,
    y: 300,
    w: 800,
    font,
    weight,
    size: 90,
    lh: 1.1,
    ls: 0,
    color: "#ffffff",
    accent: "#9db4ff",
  });

  it("hides the weight choice for a family of one weight", () => {
    const many = html(<TextPanel api={fakeApi({ layer: text("Inter Variable", 700) })} />);
    expect(many).toContain("Semi");
    expect(html(<TextPanel api={fakeApi({ layer: text("Syne", 800) })} />)).not.toContain("Extra");
  });

  it("notes the language being edited only away from the base language", () => {
    expect(html(<TextPanel api={fakeApi({ layer: text("Inter Variable", 700) })} />)).not.toContain("Editing the");
    expect(html(<TextPanel api={fakeApi({ layer: text("Inter Variable", 700), locale: "pt-BR" })} />)).toContain(
      "Editing the pt-BR language.",
    );
  });

  const device: Layer = { id: "d", type: "device", model: "iphone", screen: "up:a", x: 500, y: 1000, w: 400 };

  it("offers the computer models and the orientation only with layouts", () => {
    const tiles = (markup: string) => [...markup.matchAll(/class="vq-tile[^"]*"><svg[\s\S]*?<span>([^<]*)<\/span>/g)].map((m) => m[1]);
    const set = html(<DevicePanel api={fakeApi({ layer: device })} />);
    expect(tiles(set)).toEqual(["iPhone", "Android", "iPad", "Android Tablet", "Frameless"]);
    expect(set).not.toContain("Landscape");
    const layouts = { list: bannerLayouts, current: bannerLayouts[0]!.id, apply: vi.fn() };
    const scene = html(<DevicePanel api={fakeApi({ layer: device, layouts })} />);
    expect(tiles(scene)).toHaveLength(8);
    expect(scene).toContain("Landscape");
  });

  it("shows the picture controls only for an uploaded screen, and the empty choice only when a screen is set", () => {
    expect(html(<DevicePanel api={fakeApi({ layer: device })} />)).toContain("Picture in the screen");
    const sample = html(<DevicePanel api={fakeApi({ layer: { ...device, screen: "ph:chat:#6d4aff:l" } })} />);
    expect(sample).not.toContain("Picture in the screen");
    expect(sample).toContain('class="vq-shot sample on"');
    expect(sample).toContain(">empty<");
    expect(html(<DevicePanel api={fakeApi({ layer: { ...device, screen: "" } })} />)).not.toContain(">empty<");
  });
});

describe("elements and images panels", () => {
  it.each([
    ["chip", ["Title", "Icon emoji (optional)"], ["Background", "Text"], "Tag selected"],
    ["review", ["Title", "Comment", "Name"], ["Text", "Background", "Accent"], "User review selected"],
    ["rating", ["Title"], ["Text", "Accent"], "Rating selected"],
    ["bubble", ["Title"], ["Text", "Background"], "Bubble selected"],
  ])("shows the %s badge's fields", (kind, inputs, colours, heading) => {
    const layer: Layer = { id: "b", type: "badge", kind, x: 1, y: 1, size: 40, font: "Inter Variable", color: "#ffffff", title: "x" };
    const markup = html(<ElementsPanel api={fakeApi({ layer })} />);
    expect([...markup.matchAll(/placeholder="([^"]*)"/g)].map((m) => m[1])).toEqual(inputs);
    expect([...markup.matchAll(/<label class="vq-color"><span>([^<]*)</g)].map((m) => m[1]).sort()).toEqual([...colours].sort());
    expect(markup).toContain(heading);
    expect(markup.includes("Tail on the left")).toBe(kind === "bubble");
  });

  it("shows a second colour only for a two-colour shape", () => {
    const shape: Layer = { id: "s", type: "shape", shape: "rect", x: 1, y: 1, w: 100, fill: "#ff0000" };
    expect(html(<ElementsPanel api={fakeApi({ layer: shape })} />)).not.toContain("Color 2");
    expect(html(<ElementsPanel api={fakeApi({ layer: { ...shape, fill: ["#ff0000", "#00ff00"] } })} />)).toContain("Color 2");
  });

  it("heads the images panel with the number of uploads, none without", () => {
    expect(html(<ImagesPanel api={fakeApi()} />)).toContain('<div class="vq-panel-head"><h3>Images</h3></div>');
    const markup = html(<ImagesPanel api={fakeApi({ uploads: ["a", "b"] })} />);
    expect(markup).toContain("<h3>Images</h3><span>2</span>");
    expect(count(markup, 'class="vq-shot upload"')).toBe(2);
    expect(markup).toContain("Put my screenshots on the devices");
  });
});
