import { describe, expect, it } from "vitest";
import type { AiProject } from "../assistant";
import { createMemoryStore, type MemoryStore, type StoreCall } from "../foundation/storage";
import {
  createProject,
  deleteProject,
  initialLibraryState,
  libraryKey,
  newProjectId,
  openProject,
  projectKeys,
  readLibrary,
  renameProject,
  toggleFavorite,
  unreadableLibraryNotice,
  type LibraryEnv,
  type ProjectEntry,
} from "./library";
import { assistantSeed } from "./seeds";

function env(seed: Record<string, string> = {}, fail?: (call: StoreCall, index: number) => unknown): LibraryEnv & { store: MemoryStore } {
  let clock = 1000;
  let id = 0;
  return { store: createMemoryStore(seed, { fail }), now: () => ++clock, newId: () => `id-${++id}` };
}

const full = new Error("full");

describe("reading the library", () => {
  it.each([
    [undefined, []],
    ["", []],
    ["[]", []],
    ['[{"id":"a","name":"A","x":1}]', [{ id: "a", name: "A", x: 1 }]],
    ["{}", null],
    ["[1]", null],
    ["not json", null],
    ['[{"id":"a","name":1}]', null],
  ])("reads %j as %j", (text, expected) => {
    expect(readLibrary(createMemoryStore(text === undefined ? {} : { [libraryKey]: text }))).toEqual(expected);
  });

  it("refuses every change to an unreadable library and keeps its text", async () => {
    const world = env({ [libraryKey]: "{}" });
    const state = initialLibraryState(world.store);
    expect(state).toMatchObject({ entries: [], libraryUnreadable: true, libraryNotice: unreadableLibraryNotice });
    const entry: ProjectEntry = { id: "a", name: "A", favorite: false, updated: 0 };
    const results = [
      createProject(state, "B", "icon", undefined, world),
      renameProject(state, entry, "C", world),
      deleteProject(state, entry, world),
      toggleFavorite(state, entry, world),
    ];
    expect(results.map((r) => [r.ok, r.state])).toEqual(results.map(() => [false, state]));
    expect(world.store.calls.filter((call) => call.kind !== "read")).toEqual([]);
    expect(world.store.entries.get(libraryKey)).toBe("{}");
  });
});

describe("changing the library", () => {
  it("puts new projects first, renames in place with a new date, favourites without one, keeping extra keys", () => {
    const world = env({ [libraryKey]: '[{"id":"old","name":"Old","favorite":false,"updated":5,"extra":"kept"}]' });
    let state = initialLibraryState(world.store);
    state = createProject(state, "A", "icon", undefined, world).state;
    state = createProject(state, "B", "screenshots", undefined, world).state;
    expect(state.entries.map((e) => e.name)).toEqual(["B", "A", "Old"]);
    expect(state.currentProject?.name).toBe("B");
    state = renameProject(state, state.entries[2]!, "Older", world).state;
    state = toggleFavorite(state, state.entries[2]!, world).state;
    expect(state.entries[2]).toEqual({ id: "old", name: "Older", favorite: true, updated: 1003, extra: "kept" });
    expect(JSON.parse(world.store.entries.get(libraryKey)!)).toEqual(state.entries);
  });

  it("renames the open project too", () => {
    const world = env();
    let state = createProject(initialLibraryState(world.store), "A", "icon", undefined, world).state;
    state = renameProject(state, state.currentProject!, "A2", world).state;
    expect(state.currentProject?.name).toBe("A2");
  });

  it.each([1, 2, 3])("a seed failing at its write %d leaves no key of the new id", (failing) => {
    let writes = 0;
    const world = env({}, (call) => (call.kind === "write" && call.key !== libraryKey && ++writes === failing ? full : undefined));
    const seed = assistantSeed({ name: "A", icon: {}, shots: {}, mockup: {} } as unknown as AiProject, world.store);
    const result = createProject(initialLibraryState(world.store), "A", "icon", seed, world);
    expect(result.ok).toBe(false);
    expect(result.state.libraryNotice).toBe("Could not create the project. Check the available space.");
    expect(world.store.keys()).toEqual([]);
  });

  it("a failing library write removes the seeded records; the next good write clears the notice", () => {
    let failLibrary = true;
    const world = env({}, (call) => (call.kind === "write" && call.key === libraryKey && failLibrary ? full : undefined));
    const seed = (id: string) => void world.store.write(projectKeys(id)[0], "{}");
    const failed = createProject(initialLibraryState(world.store), "A", "icon", seed, world);
    expect([failed.ok, failed.state.libraryNotice, world.store.keys()]).toEqual([
      false,
      "Could not save the library. Check the available space.",
      [],
    ]);
    failLibrary = false;
    const next = createProject(failed.state, "B", "icon", undefined, world);
    expect([next.ok, next.state.libraryNotice]).toEqual([true, ""]);
  });

  it("deletes the library entry first, and removes nothing when that write fails", () => {
    const world = env();
    let state = createProject(
      initialLibraryState(world.store),
      "A",
      "icon",
      (id) => void world.store.write(projectKeys(id)[1], "{}"),
      world,
    ).state;
    const entry = state.currentProject!;
    const refusing = {
      ...world,
      store: createMemoryStore(Object.fromEntries(world.store.entries), { fail: (call) => (call.kind === "write" ? full : undefined) }),
    };
    expect(deleteProject(state, entry, refusing).ok).toBe(false);
    expect(refusing.store.keys()).toContain(projectKeys(entry.id)[1]);
    state = deleteProject(state, entry, world).state;
    expect(state).toMatchObject({ entries: [], currentProject: null, view: "home" });
    expect(world.store.keys()).toEqual([libraryKey]);
    const kinds = world.store.calls.slice(-4).map((call) => `${call.kind}:${call.key}`);
    expect(kinds[0]).toBe(`write:${libraryKey}`);
  });
});

describe("opening a project", () => {
  const entry: ProjectEntry = { id: "p", name: "P", favorite: false, updated: 0 };
  it.each([
    [["icon", "shots", "mockups"], "screenshots"],
    [["mockups"], "mockups"],
    [["icon", "mockups"], "mockups"],
    [["icon"], "icon"],
    [[], "screenshots"],
  ] as const)("with records %j opens %s", (present, view) => {
    const keys = projectKeys("p");
    const seed: Record<string, string> = {};
    if (present.includes("icon" as never)) seed[keys[0]] = "";
    if (present.includes("shots" as never)) seed[keys[1]] = "";
    if (present.includes("mockups" as never)) seed[keys[2]] = "";
    const world = env(seed);
    expect(openProject(initialLibraryState(world.store), entry, world)).toMatchObject({ currentProject: entry, view });
    // A store that keeps versions answers without a read of the records, which may be huge.
    const store = world.store;
    const versioned = { ...world, store: { ...store, version: (key: string) => (store.entries.has(key) ? "1" : null) } };
    const before = store.calls.length;
    expect(openProject(initialLibraryState(store), entry, versioned)).toMatchObject({ currentProject: entry, view });
    expect(store.calls.slice(before).filter((call) => call.key !== libraryKey)).toEqual([]);
  });
});

describe("project ids", () => {
  it("builds a version-4 UUID from random bytes without randomUUID", () => {
    const id = newProjectId({
      getRandomValues: <T extends ArrayBufferView | null>(array: T) => (
        new Uint8Array((array as unknown as Uint8Array).buffer).fill(0xff),
        array
      ),
    });
    expect(id).toBe("ffffffff-ffff-4fff-bfff-ffffffffffff");
    expect(newProjectId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });
});
