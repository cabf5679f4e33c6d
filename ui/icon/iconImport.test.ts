import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { IconEditorModel, type IconEditorServices } from "./iconEditorModel";

// An import reads its file after the user chose it; by then the editor may have closed and its
// project may be gone. And a picture declaring a huge size is never read nor decoded.

const KEY = "vesk-icon-editor-v1:p";

function editor() {
  const store = createMemoryStore();
  const reads: { file: Blob; finish: (url: string) => void }[] = [];
  const services: IconEditorServices = {
    store,
    readDataUrl: (file) => new Promise((resolve) => reads.push({ file, finish: resolve })),
    exportPng: async () => {},
    exportZip: async () => {},
  };
  return { model: new IconEditorModel("p", services), store, reads };
}

// The first bytes of a PNG declaring w × h.
function pngHead(w: number, h: number): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(33);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  new DataView(bytes.buffer).setUint32(16, w);
  new DataView(bytes.buffer).setUint32(20, h);
  return bytes;
}
const waitFor = async (check: () => boolean) => {
  for (let tries = 0; !check() && tries < 200; tries++) await new Promise((resolve) => setTimeout(resolve, 5));
};

describe("an icon import", () => {
  it("that finishes after its editor closed and its project was deleted writes nothing", async () => {
    const { model, store, reads } = editor();
    model.open();
    const importing = model.importFile(new File([pngHead(64, 64)], "a.png", { type: "image/png" }));
    await waitFor(() => reads.length === 1);
    model.close();
    store.remove(KEY); // the project is deleted while the file is still being read
    reads[0]!.finish("data:image/png;base64,AAAA");
    await importing;
    expect(store.entries.has(KEY)).toBe(false);
    expect(model.getState().settings.source).toBe("clipart");
  });

  it.each([
    ["20000 × 20000", 20000, 20000, "Could not open the image."],
    ["100000 × 1000", 100000, 1000, "Could not open the image."],
    ["7000 × 7000", 7000, 7000, ""],
  ])("of a picture declaring %s", async (_, w, h, message) => {
    const { model, store, reads } = editor();
    model.open();
    const importing = model.importFile(new File([pngHead(w, h)], "big.png", { type: "image/png" }));
    await waitFor(() => reads.length === 1 || model.getState().message !== "");
    reads[0]?.finish("data:image/png;base64,AAAA");
    await importing;
    expect(model.getState().message).toBe(message);
    expect(reads.length).toBe(message ? 0 : 1);
    expect(JSON.parse(store.entries.get(KEY)!).source).toBe(message ? "clipart" : "image");
  });
});
