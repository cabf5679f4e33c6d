import { describe, expect, it, vi } from "vitest";
import { createMemoryStore, type StoreCall } from "../foundation/storage";
import { bundleFileName, bundleLimit, bundleText, exportProject, importProject } from "./bundle";
import { initialLibraryState, libraryKey, projectKeys, type LibraryEnv, type ProjectEntry } from "./library";

function env(seed: Record<string, string> = {}, fail?: (call: StoreCall) => unknown) {
  let id = 0;
  return { store: createMemoryStore(seed, { fail }), now: () => 5000, newId: () => `new-${++id}` } satisfies LibraryEnv;
}

const file = (text: string, size = text.length) => ({ size, text: () => Promise.resolve(text) });
const bundle = (fields: Record<string, unknown>) =>
  JSON.stringify({ format: "corvane-assets", version: 1, name: "P", icon: null, screenshots: null, ...fields });

describe("the bundle file", () => {
  it("round-trips a project's records byte for byte under a new id", async () => {
    const entry: ProjectEntry = { id: "a", name: " a/b:c ", favorite: true, updated: 1 };
    const [icon, shots] = projectKeys("a");
    const world = env({ [icon]: '{"glyph":"é\\u00e9"}', [shots]: '{ "version": 2 }' });
    const text = bundleText(entry, world.store);
    expect(JSON.parse(text)).toEqual({
      format: "corvane-assets",
      version: 1,
      name: " a/b:c ",
      icon: '{"glyph":"é\\u00e9"}',
      screenshots: '{ "version": 2 }',
      mockups: null,
    });
    const state = await importProject(initialLibraryState(world.store), file(text), world);
    expect(state.entries).toEqual([{ id: "new-1", name: "a/b:c", favorite: false, updated: 5000 }]);
    const [newIcon, newShots, newMockups] = projectKeys("new-1");
    expect([world.store.entries.get(newIcon), world.store.entries.get(newShots), world.store.entries.has(newMockups)]).toEqual([
      '{"glyph":"é\\u00e9"}',
      '{ "version": 2 }',
      false,
    ]);
    expect(bundleFileName("a/b:c\\d")).toBe("a-b-c-d.corvane.json");
  });

  it.each([
    [bundle({ mockups: undefined }), ""],
    [bundle({ icon: undefined }), "Invalid project format."],
    [bundle({ version: "1" }), "Invalid project format."],
    [bundle({ name: "   " }), "Invalid project format."],
    [bundle({ mockups: 3 }), "Invalid project format."],
    [bundle({ screenshots: "[]" }), "Invalid editor data."],
    [bundle({ screenshots: "null" }), "Invalid editor data."],
    [bundle({ screenshots: "{}" }), ""],
    ["[]", "Invalid project format."],
  ])("imports %s with reason %j", async (text, reason) => {
    const world = env();
    const state = await importProject(initialLibraryState(world.store), file(text), world);
    if (reason === "") expect(state.entries).toHaveLength(1);
    else {
      expect(state.libraryNotice).toBe(`Could not import the project. ${reason}`);
      expect(world.store.keys()).toEqual([]);
    }
  });

  it("gives the parser's message for a file or record that is not JSON", async () => {
    for (const text of ["{", bundle({ icon: "{" })]) {
      const world = env();
      const state = await importProject(initialLibraryState(world.store), file(text), world);
      expect(state.libraryNotice).toMatch(/^Could not import the project. \S/);
    }
  });

  it("refuses a file over the limit without reading it, and takes one at the limit", async () => {
    const world = env();
    const text = vi.fn(() => Promise.reject(new Error("read")));
    const state = await importProject(initialLibraryState(world.store), { size: bundleLimit + 1, text }, world);
    expect(state.libraryNotice).toBe("Could not import the project. File larger than 50 MB.");
    expect(text).not.toHaveBeenCalled();
    const accepted = await importProject(initialLibraryState(world.store), file(bundle({}), bundleLimit), world);
    expect(accepted.entries).toHaveLength(1);
  });

  it.each([0, 1, 2, 3])("a storage failing at write %d leaves no key of the new id and the library unchanged", async (failing) => {
    let writes = 0;
    const quota = new Error("quota exceeded");
    const world = env({ [libraryKey]: "[]" }, (call) => (call.kind === "write" && writes++ === failing ? quota : undefined));
    const before = initialLibraryState(world.store);
    const state = await importProject(before, file(bundle({ icon: "{}", screenshots: "{}", mockups: "{}" })), world);
    expect(state.entries).toBe(before.entries);
    expect(state.libraryNotice).toBe(
      failing === 3
        ? "Could not import the project. Not enough space to save the project."
        : "Could not import the project. quota exceeded",
    );
    expect(world.store.keys()).toEqual([libraryKey]);
    expect(world.store.entries.get(libraryKey)).toBe("[]");
  });

  it("adds the project to the list of the moment the file was read", async () => {
    const world = env();
    let state = initialLibraryState(world.store);
    const imported = importProject(() => state, file(bundle({})), world);
    state = { ...state, entries: [{ id: "meanwhile", name: "M", favorite: true, updated: 1 }] };
    expect((await imported).entries.map((entry) => entry.id)).toEqual(["new-1", "meanwhile"]);
  });

  it("ignores the import of an unreadable library", async () => {
    const world = env({ [libraryKey]: "{}" });
    const before = initialLibraryState(world.store);
    expect(await importProject(before, file(bundle({})), world)).toBe(before);
    expect(world.store.entries.get(libraryKey)).toBe("{}");
  });

  it("exports through the save function; a failure gives the notice", async () => {
    const entry: ProjectEntry = { id: "a", name: "P", favorite: false, updated: 1 };
    const save = vi.fn((_blob: Blob, _name: string) => Promise.resolve());
    expect(await exportProject(entry, createMemoryStore(), save)).toBeNull();
    expect(save.mock.calls[0]![1]).toBe("P.corvane.json");
    expect(await exportProject(entry, createMemoryStore(), () => Promise.reject(new Error("x")))).toBe("Could not export the project.");
  });
});
