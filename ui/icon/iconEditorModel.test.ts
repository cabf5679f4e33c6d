import { describe, expect, it, vi } from "vitest";
import { createMemoryStore, type StoreCall } from "../foundation/storage";
import {
  alertLine,
  asSvgDataUrl,
  IconEditorModel,
  pictureKind,
  SAVE_FAILED,
  type IconEditorServices,
  type OfferedFile,
} from "./iconEditorModel";
import { defaultIconSettings, type IconSettings } from "./settings";
import { iconTemplates } from "./templates";

const KEY = "vesk-icon-editor-v1:p1";

function editor(seed: Record<string, string> = {}, overrides: Partial<IconEditorServices> = {}, fail?: (call: StoreCall) => unknown) {
  const store = createMemoryStore(seed, { fail });
  const services: IconEditorServices = {
    store,
    readDataUrl: async (file) => `data:${file.type};base64,AAAA`,
    exportPng: vi.fn(async () => undefined),
    exportZip: vi.fn(async () => undefined),
    ...overrides,
  };
  const model = new IconEditorModel("p1", services);
  return { model, store, services, line: () => alertLine(model.getState()) };
}

const file = (name: string, type: string) => Object.assign(new Blob(["x"], { type }), { name }) as OfferedFile;
const stored = (store: { entries: Map<string, string> }) => JSON.parse(store.entries.get(KEY)!) as IconSettings;

describe("storing", () => {
  it("writes the defaults as the editor opens and the whole record after every change", () => {
    const { model, store } = editor();
    model.open();
    expect(store.entries.get(KEY)).toBe(JSON.stringify(defaultIconSettings));
    model.change({ padding: 30 });
    expect(stored(store).padding).toBe(30);
    model.setPlatform("android");
    expect(stored(store)).toMatchObject({ platform: "android", size: 512 });
  });

  it("never writes over a record it could not read", async () => {
    const { model, store, line } = editor({ [KEY]: "[]" });
    model.open();
    model.change({ padding: 30 });
    model.applyTemplate(iconTemplates[0]!);
    await model.importFile(file("a.png", "image/png"));
    await model.downloadPng();
    await model.downloadZip();
    expect(store.entries.get(KEY)).toBe("[]");
    expect(store.calls.filter((call) => call.kind === "write")).toEqual([]);
    expect(model.getState()).toMatchObject({ unreadable: true, settings: { source: "image", clipart: "cup", padding: 23 } });
    expect(line()).toBe("");
  });

  // The storing failure stays on the line for as long as the last write failed, whatever else
  // succeeds in between, and leaves it as soon as a write succeeds.
  it("shows the storing failure until a write succeeds, and only then clears it", async () => {
    let full = true;
    const { model, line } = editor({}, {}, (call) => (call.kind === "write" && full ? new Error("QuotaExceededError") : undefined));
    model.open();
    expect(line()).toBe(SAVE_FAILED);
    await model.downloadPng();
    expect(line()).toBe(SAVE_FAILED);
    await model.downloadZip();
    expect(line()).toBe(SAVE_FAILED);
    await model.importFile(file("big.png", "image/png"));
    expect(model.getState().settings.source).toBe("image");
    expect(line()).toBe(SAVE_FAILED);
    await model.importFile(file("notes.txt", "text/plain"));
    expect(line()).toBe("Select an image or SVG file.");
    full = false;
    model.change({ padding: 20 });
    expect(line()).toBe("Select an image or SVG file.");
    await model.downloadPng();
    expect(line()).toBe("");
  });

  it("clears the storing failure at the next successful write", () => {
    let calls = 0;
    const { model, line } = editor({}, {}, (call) => (call.kind === "write" && calls++ === 0 ? new Error("full") : undefined));
    model.open();
    expect(line()).toBe(SAVE_FAILED);
    model.change({ shadow: 10 });
    expect(line()).toBe("");
  });
});

describe("import", () => {
  it.each([
    ["a PNG", "photo.png", "image/png", "image"],
    ["an SVG by its type", "logo", "image/svg+xml", "svg"],
    ["an SVG with an empty type by its name in any case", "LOGO.SVG", "", "svg"],
    ["a text file", "notes.txt", "text/plain", null],
    ["a file without type or known ending", "data", "", null],
  ])("tells %s apart", (_, name, type, kind) => {
    expect(pictureKind({ name, type })).toBe(kind);
  });

  it("makes the picture the foreground whatever the current tab, and clears the message", async () => {
    const { model, store } = editor();
    model.previewFailed();
    await model.importFile(file("LOGO.SVG", ""));
    expect(stored(store)).toMatchObject({ source: "svg", image: "data:image/svg+xml;base64,AAAA" });
    expect(model.getState().message).toBe("");
  });

  it.each([
    ["no image", file("notes.txt", "text/plain"), {}, "Select an image or SVG file."],
    [
      "an unreadable file",
      file("a.png", "image/png"),
      { readDataUrl: () => Promise.reject(new Error("gone")) },
      "Could not read the file.",
    ],
    ["no file at all", undefined, {}, ""],
  ])("keeps the record for %s", async (_, offered, overrides, message) => {
    const { model, store } = editor({}, overrides);
    await model.importFile(offered);
    expect(model.getState()).toMatchObject({ settings: defaultIconSettings, message });
    expect(store.entries.has(KEY)).toBe(false);
  });

  it.each([
    ["data:application/octet-stream;base64,PHN2Zz4=", "data:image/svg+xml;base64,PHN2Zz4="],
    ["data:;base64,PHN2Zz4=", "data:image/svg+xml;base64,PHN2Zz4="],
    ["data:image/svg+xml;base64,PHN2Zz4=", "data:image/svg+xml;base64,PHN2Zz4="],
    ["data:text/plain,<svg>", "data:image/svg+xml,<svg>"],
  ])("declares an SVG read as %s as an SVG", (url, declared) => {
    expect(asSvgDataUrl(url)).toBe(declared);
  });
});

describe("exports", () => {
  it("draws the record as it stood when the button was pressed", async () => {
    let finish!: () => void;
    const exportZip = vi.fn(() => new Promise<void>((done) => (finish = done)));
    const { model } = editor({}, { exportZip });
    const zipping = model.downloadZip();
    expect(model.getState().zipping).toBe(true);
    model.change({ padding: 40 });
    finish();
    await zipping;
    expect(exportZip).toHaveBeenCalledWith(defaultIconSettings);
    expect(model.getState().zipping).toBe(false);
  });

  it.each([
    ["the failure's own message", new Error("Could not open the image."), "Could not export the ZIP. Could not open the image."],
    ["a failure without message", new Error(""), "Could not export the ZIP. Check the image and try again."],
    ["a thrown value that is no error", 42, "Could not export the ZIP. Check the image and try again."],
  ])("reports a failed ZIP with %s", async (_, error, message) => {
    const { model } = editor({}, { exportZip: () => Promise.reject(error) });
    await model.downloadZip();
    expect(model.getState()).toMatchObject({ message, zipping: false });
  });

  it("reports a failed PNG and clears the line after a good one", async () => {
    const exportPng = vi.fn().mockRejectedValueOnce(new Error("tainted")).mockResolvedValueOnce(undefined);
    const { model, line } = editor({}, { exportPng });
    await model.downloadPng();
    expect(line()).toBe("Could not export the icon. Check the imported image.");
    await model.downloadPng();
    expect(line()).toBe("");
  });
});

it("shows the Android phone first for an Android icon, and keeps it when the platform changes", () => {
  const { model } = editor({ [KEY]: '{"platform":"android","size":192}' });
  expect(model.getState().device).toBe("android");
  model.setPlatform("ios");
  expect(model.getState().device).toBe("android");
  expect(editor({ [KEY]: '{"platform":"custom"}' }).model.getState().device).toBe("ios");
});
