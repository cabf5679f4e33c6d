import { describe, expect, it } from "vitest";
import { editableProject, loadScreenshotProject, newScreenshotProject } from "../document";
import { createMemoryStore } from "../foundation/storage";
import { IconEditorModel, type IconEditorServices } from "../icon/iconEditorModel";
import { defaultIconSettings, loadIconSettings, readProjectIcon } from "../icon/settings";
import { defaultMockupProject, loadMockupProject } from "../mockups/mockupProject";
import { createSaveScheduler, writeRecord, type Timers } from "../editor/saveScheduler";
import { importProject } from "./bundle";
import { initialLibraryState, libraryKey, projectKeys, saveLibrary, type LibraryEnv } from "./library";
import { chooseThumbSource } from "./thumbSource";

// A record that loads must save: a stored text whose extra member is nested deeper than any
// engine can write back is unreadable, and a value that cannot be serialised fails its write.

const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);
/** The record's text with one more member nested `depth` deep. */
const withDeepMember = (record: unknown, depth: number) => `${JSON.stringify(record).slice(0, -1)},"extra":${nested(depth)}}`;
const [iconKey, shotsKey, mockupKey] = projectKeys("p");

describe("a record nested too deeply", () => {
  const readers = [
    [
      "the screenshot editor",
      shotsKey,
      newScreenshotProject(),
      (store: ReturnType<typeof createMemoryStore>) => editableProject(loadScreenshotProject(shotsKey, store)).protected,
    ],
    [
      "the mockups editor",
      mockupKey,
      defaultMockupProject(),
      (store: ReturnType<typeof createMemoryStore>) => loadMockupProject(mockupKey, store).protected,
    ],
    [
      "the icon editor",
      iconKey,
      defaultIconSettings,
      (store: ReturnType<typeof createMemoryStore>) => loadIconSettings(iconKey, store).unreadable,
    ],
  ] as const;

  it.each(readers)("is unreadable to %s, and one within the bound is not", (_, key, record, unreadable) => {
    const deep = withDeepMember(record, 60_000);
    const store = createMemoryStore({ [key]: deep });
    expect(unreadable(store)).toBe(true);
    expect(store.calls.filter((call) => call.kind !== "read")).toEqual([]);
    expect(store.entries.get(key)).toBe(deep);
    expect(unreadable(createMemoryStore({ [key]: withDeepMember(record, 900) }))).toBe(false);
  });

  it("makes the library unreadable and read-only, and gives a card and the store preview nothing from it", () => {
    const deepList = `[{"id":"p","name":"P","extra":${nested(60_000)}}]`;
    const store = createMemoryStore({ [libraryKey]: deepList });
    const state = initialLibraryState(store);
    expect(state).toMatchObject({ libraryUnreadable: true, entries: [] });
    const env: LibraryEnv = { store, now: () => 1, newId: () => "n" };
    expect(saveLibrary(state, [{ id: "n", name: "N", favorite: false, updated: 1 }], env).ok).toBe(false);
    expect(store.entries.get(libraryKey)).toBe(deepList);

    const records = createMemoryStore({
      [shotsKey]: withDeepMember(newScreenshotProject(), 60_000),
      [iconKey]: withDeepMember(defaultIconSettings, 60_000),
    });
    expect(chooseThumbSource(records, "p")).toEqual({ kind: "none" });
    expect(readProjectIcon("p", records)).toBeNull();
  });

  it.each([
    ["a screenshot record", { screenshots: withDeepMember(newScreenshotProject(), 60_000) }],
    ["an icon record", { icon: withDeepMember(defaultIconSettings, 2_000) }],
    ["a mockup record", { mockups: withDeepMember(defaultMockupProject(), 1_001) }],
  ])("in a bundle refuses the import with nothing written: %s", async (_, records) => {
    const store = createMemoryStore({ [libraryKey]: "[]" });
    const env: LibraryEnv = { store, now: () => 1, newId: () => "n" };
    const text = JSON.stringify({ format: "corvane-assets", version: 1, name: "P", icon: null, screenshots: null, ...records });
    const state = await importProject(initialLibraryState(store), { size: text.length, text: async () => text }, env);
    expect(state.libraryNotice).toBe("Could not import the project. Invalid project format.");
    expect(state.entries).toEqual([]);
    expect(store.keys()).toEqual([libraryKey]);
  });

  it("as a whole bundle file refuses the import", async () => {
    const store = createMemoryStore();
    const text = `{"format":"corvane-assets","version":1,"name":"P","icon":null,"screenshots":null,"x":${nested(200_000)}}`;
    const env: LibraryEnv = { store, now: () => 1, newId: () => "n" };
    const state = await importProject(initialLibraryState(store), { size: text.length, text: async () => text }, env);
    expect(state.libraryNotice).toBe("Could not import the project. Invalid project format.");
    expect(store.keys()).toEqual([]);
  });
});

describe("a value that cannot be serialised", () => {
  const throwing = {
    toJSON: () => {
      throw new Error("not serialisable");
    },
  };

  it("fails the autosave's write, keeps the stored record, and later writes still run", () => {
    const store = createMemoryStore({ k: '"before"' });
    expect(writeRecord(store, "k", { fine: 1, bad: throwing })).toBe(false);
    expect(writeRecord(store, "k", { deep: JSON.parse(nested(100_000)) as unknown })).toBe(false);
    expect(writeRecord(store, "k", undefined)).toBe(false);
    expect(store.entries.get("k")).toBe('"before"');
    expect(store.calls.filter((call) => call.kind === "write")).toEqual([]);

    // A writer that throws does not end the scheduler: the next change is still written.
    const callbacks: (() => void)[] = [];
    const timers: Timers = { set: (callback) => callbacks.push(callback), clear: () => undefined };
    const written: unknown[] = [];
    const scheduler = createSaveScheduler<unknown>({
      timers,
      write: function* (record) {
        if (record === throwing) throw new Error("thrown by the writer");
        written.push(record);
        return true;
      },
    });
    scheduler.change(throwing);
    expect(() => callbacks.at(-1)!()).not.toThrow();
    scheduler.change("next");
    callbacks.at(-1)!();
    expect(written).toEqual(["next"]);
  });

  it("fails the icon editor's and the library's writes with their notices, the stored text kept", () => {
    const store = createMemoryStore({ [iconKey]: '{"padding":3}', [libraryKey]: "[]" });
    const services: IconEditorServices = { store, readDataUrl: async () => "", exportPng: async () => {}, exportZip: async () => {} };
    const model = new IconEditorModel("p", services);
    model.open();
    model.change({ extra: throwing });
    expect(model.getState().unsaved).toBe(true);
    expect(store.entries.get(iconKey)).toBe(JSON.stringify({ ...defaultIconSettings, padding: 3 }));
    model.change({ extra: 1 });
    expect(model.getState().unsaved).toBe(false);

    const env: LibraryEnv = { store, now: () => 1, newId: () => "n" };
    const saved = saveLibrary(initialLibraryState(store), [{ id: "n", name: "N", favorite: false, updated: 1, extra: throwing }], env);
    expect(saved.ok).toBe(false);
    expect(saved.state.libraryNotice).toBe("Could not save the library. Check the available space.");
    expect(store.entries.get(libraryKey)).toBe("[]");
  });
});
