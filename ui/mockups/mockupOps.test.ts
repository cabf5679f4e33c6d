import { describe, expect, it } from "vitest";
import { newScreenshotProject } from "../document/project";
import { devicesOfSlide } from "../document/screens";
import { createMemoryStore } from "../foundation/storage";
import { currentPalette } from "../generator/recolor";
import type { DeviceLayer, Layer, TextLayer } from "../document/scene/layers";
import { commitHistory, createHistory, type HistoryState } from "../editor/history";
import { mockupOperations } from "./mockupEditorApi";
import {
  applyDrop,
  changeMockupFormat,
  dropDecision,
  effectiveFileFormat,
  mockupExportSize,
  mockupFileName,
  regenerateMockup,
  removeMockupUpload,
  screenshotPalette,
} from "./mockupOps";
import { defaultMockupProject, migrateLegacyMockup, mockupAspects, newMockupDoc, type MockupProject } from "./mockupProject";

const devices = (project: MockupProject) => devicesOfSlide(project.doc.slides[0]!);
const textOf = (project: MockupProject, role: string) =>
  project.doc.slides[0]!.layers.find((layer): layer is TextLayer => layer.type === "text" && layer.role === role)?.text;

/** A generated title-and-phone scene whose phone shows an upload, with its own title and background. */
function editedPitch(): MockupProject {
  const project: MockupProject = { ...defaultMockupProject(), doc: newMockupDoc("16:9", "m-pitch") };
  devices(project)[0]!.screen = "up:a";
  const title = project.doc.slides[0]!.layers.find((layer) => layer.type === "text" && layer.role === "title") as TextLayer;
  title.text = "My title";
  project.doc.bg = { type: "solid", color: "#123456" };
  return { ...project, uploads: { a: "data:image/png;base64,AA", b: "data:image/png;base64,BB" } };
}

/** The operations over a plain history, with the toasts and tabs they showed. */
function harness(initial: MockupProject, store = createMemoryStore()) {
  let history: HistoryState<MockupProject> = createHistory(initial);
  const projectRef = { current: initial };
  const toasts: string[] = [];
  const tabs: string[] = [];
  const operations = mockupOperations({
    projectId: "p",
    projectRef,
    commit: (change, key) => {
      history = commitHistory(history, change, key, 0);
      projectRef.current = history.value;
    },
    setSel: () => {},
    setTab: (tab) => tabs.push(tab),
    addFiles: async (files) => files.map((file) => `up:${file.name}`),
    pickFiles: () => {},
    toast: (text) => toasts.push(text),
    store,
  });
  return { operations, toasts, tabs, steps: () => history.past.length, project: () => history.value };
}

describe("changing the format", () => {
  it("rebuilds a scene made from a template, keeping pictures, title, subtitle and background, in one step", () => {
    const before = editedPitch();
    const h = harness(before);
    h.operations.changeFormat("1:1");
    const after = h.project();
    expect(h.steps()).toBe(1);
    expect(h.toasts).toEqual(["Template rebuilt in the new format · Ctrl+Z undoes"]);
    expect(after).toMatchObject({ format: "1:1", doc: { ref: { w: 1000, h: 1000 }, layout: "m-pitch", bg: before.doc.bg } });
    expect(devices(after).map((d) => d.screen)).toEqual(["up:a"]);
    expect(textOf(after, "title")).toBe("My title");
    expect(textOf(after, "subtitle")).toBe(textOf(before, "subtitle"));
    expect(after.uploads).toBe(before.uploads);
  });

  it("moves a converted scene's layers down by the ratio of the frames' heights, in one step", () => {
    const legacy = {
      aspect: "16:9",
      background: { kind: "solid", solid: "#000000", colors: [] },
      devices: [{ kind: "phone", x: 800, y: 450, scale: 1 }],
    };
    const before = migrateLegacyMockup(legacy);
    const h = harness(before);
    h.operations.changeFormat("9:16");
    const [was, now] = [devices(before)[0]!, devices(h.project())[0]!];
    expect(h.steps()).toBe(1);
    expect(h.toasts).toEqual([]);
    expect(h.project()).toMatchObject({ format: "9:16", doc: { ref: { w: 1000, h: 1778 } } });
    expect(now).toEqual({ ...was, y: (was.y * 1778) / 563 });
    expect(h.project().doc.layout).toBeUndefined();
  });

  it.each(["16:9", "5:4", "constructor"])("ignores %j", (format) => {
    expect(changeMockupFormat(defaultMockupProject(), format)).toEqual({ kind: "none" });
  });
});

describe("regenerating", () => {
  it("with a theme takes the theme's background and texts and keeps the pictures", () => {
    const before = editedPitch();
    const after = regenerateMockup(before, { theme: { id: "aurora", palette: 1 } });
    expect(after.doc).toMatchObject({ theme: "aurora", palette: 1, layout: "m-pitch" });
    expect(after.doc.bg).not.toEqual(before.doc.bg);
    expect(textOf(after, "title")).not.toBe("My title");
    expect(devices(after).map((d) => d.screen)).toEqual(["up:a"]);
  });

  it("with a layout keeps the background object and the title", () => {
    const before = editedPitch();
    const after = regenerateMockup(before, { layout: "m-pitch-web" });
    expect(after.doc.layout).toBe("m-pitch-web");
    expect(after.doc.bg).toBe(before.doc.bg);
    expect(textOf(after, "title")).toBe("My title");
    expect(devices(after).map((d) => [d.model, d.screen])).toEqual([["laptop", "up:a"]]);
  });
});

describe("dropping images on the scene", () => {
  const project: MockupProject = { ...defaultMockupProject(), doc: newMockupDoc("16:9", "m-duo") };
  const [wider, smaller] = [...devices(project)].sort((a, b) => b.w - a.w) as [DeviceLayer, DeviceLayer];
  const empty: MockupProject = { ...project, doc: { ...project.doc, slides: [{ id: "s", layers: [] }] } };

  it.each([
    ["no file", project, smaller, [], { kind: "nothing" }],
    ["several files", project, smaller, ["up:1", "up:2"], { kind: "fill" }],
    ["one file over the smaller device", project, smaller, ["up:1"], { kind: "device", id: smaller.id }],
    ["one file beside every device", project, { x: 1, y: 1 }, ["up:1"], { kind: "device", id: wider.id }],
    ["one file on a scene without devices", empty, { x: 1, y: 1 }, ["up:1"], { kind: "no-device" }],
  ])("%s", (_name, target, point, refs, decision) => {
    expect(dropDecision(target.doc, { x: point.x, y: point.y }, refs)).toEqual(decision);
  });

  it("fills the widest device first and puts one picture on the chosen device only", () => {
    const filled = applyDrop(project, { kind: "fill" }, ["up:1", "up:2"]);
    expect(devices(filled).find((d) => d.id === wider.id)!.screen).toBe("up:1");
    expect(devices(filled).find((d) => d.id === smaller.id)!.screen).toBe("up:2");
    const one = applyDrop(project, { kind: "device", id: smaller.id }, ["up:3"]);
    expect(devices(one).map((d) => d.screen)).toEqual(devices(project).map((d) => (d.id === smaller.id ? "up:3" : d.screen)));
  });

  it("tells that a scene without devices kept the picture in the images", async () => {
    const h = harness(empty);
    await h.operations.dropOnScene(0, { x: 1, y: 1 }, [new File(["x"], "1.png", { type: "image/png" })]);
    expect(h.steps()).toBe(0);
    expect(h.toasts).toEqual(["No device in the scene. The image is in Images."]);
  });
});

describe("pulling the screenshots' palette", () => {
  const key = "vesk-screenshots-project:p";
  const screenshots = newScreenshotProject("aurora", 3);
  const withoutSet = { ...screenshots, profiles: {} };

  it.each([
    ["no record", {}, null],
    ["an unreadable record", { [key]: "{" }, currentPalette(newScreenshotProject().profiles["ios-phone"]!)],
    ["a record without a set for its format", { [key]: JSON.stringify(withoutSet) }, null],
    ["a stored project", { [key]: JSON.stringify(screenshots) }, currentPalette(screenshots.profiles["ios-phone"]!)],
  ])("from %s", (_name, seed, palette) => {
    expect(screenshotPalette("p", createMemoryStore(seed))).toEqual(palette);
  });

  it.each([
    ["no record", {}, 0, "This project has no screenshots yet"],
    ["a record without a set", { [key]: JSON.stringify(withoutSet) }, 0, "This project has no screenshots yet"],
    ["a refusing store", "fail", 0, "This project has no screenshots yet"],
    ["a stored project", { [key]: JSON.stringify(screenshots) }, 1, "Screenshot palette applied"],
  ])("with %s changes the scene in %i steps and says so", (_name, seed, steps, toast) => {
    const store =
      seed === "fail" ? createMemoryStore({}, { fail: () => new Error("denied") }) : createMemoryStore(seed as Record<string, string>);
    const h = harness(defaultMockupProject(), store);
    h.operations.pullPalette();
    expect(h.steps()).toBe(steps);
    expect(h.toasts).toEqual([toast]);
    expect(store.calls.every((call) => call.kind === "read")).toBe(true);
  });
});

describe("uploads", () => {
  it("removing one clears its uses and keeps the others", () => {
    const before = editedPitch();
    const after = removeMockupUpload(before, "a");
    expect(after.uploads).toEqual({ b: "data:image/png;base64,BB" });
    expect(devices(after).map((d) => d.screen)).toEqual([""]);
  });

  it("removing an unknown one changes nothing", () => {
    const project = defaultMockupProject();
    expect(removeMockupUpload(project, "none")).toBe(project);
  });

  it("selecting a layer opens its panel", () => {
    const project = editedPitch();
    const h = harness(project);
    const layers: Layer[] = project.doc.slides[0]!.layers;
    const text = layers.find((layer) => layer.type === "text")!;
    const device = layers.find((layer) => layer.type === "device")!;
    for (const id of [text.id, device.id, "gone", null]) h.operations.select(0, id);
    expect(h.tabs).toEqual(["text", "device"]);
  });
});

describe("the export's file", () => {
  it("has the format's size times the scale", () => {
    const sizes = mockupAspects.map((aspect) => {
      const texts = [1, 2, 3].map((scale) => mockupExportSize(aspect, scale)).map((size) => `${size.width}x${size.height}`);
      return [aspect.id, texts];
    });
    expect(Object.fromEntries(sizes)).toEqual({
      "16:9": ["1600x900", "3200x1800", "4800x2700"],
      "16:10": ["1600x1000", "3200x2000", "4800x3000"],
      "4:3": ["1500x1125", "3000x2250", "4500x3375"],
      "3:2": ["1500x1000", "3000x2000", "4500x3000"],
      "1:1": ["1200x1200", "2400x2400", "3600x3600"],
      "4:5": ["1080x1350", "2160x2700", "3240x4050"],
      "9:16": ["900x1600", "1800x3200", "2700x4800"],
      og: ["1200x630", "2400x1260", "3600x1890"],
      "3:1": ["1500x500", "3000x1000", "4500x1500"],
    });
  });

  it.each([
    ["My app", 3200, 1800, "png", "My app-mockup-3200x1800.png"],
    ["Acme: Web/App", 1600, 900, "png", "Acme- Web-App-mockup-1600x900.png"],
    ["   ", 1600, 900, "png", "mockup-mockup-1600x900.png"],
    ["Name ", 900, 1600, "jpg", "Name-mockup-900x1600.jpg"],
    ["a/b\\c:d", 1200, 1200, "png", "a-b-c-d-mockup-1200x1200.png"],
  ] as const)("of %j is %s", (name, width, height, format, expected) => {
    expect(mockupFileName(name, width, height, format)).toBe(expected);
  });

  it("is a PNG whenever the scene has no background", () => {
    const doc = defaultMockupProject().doc;
    expect(effectiveFileFormat(doc, "jpg")).toBe("jpg");
    expect(effectiveFileFormat({ ...doc, bg: { type: "none" } }, "jpg")).toBe("png");
  });
});
