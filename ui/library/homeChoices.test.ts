import { describe, expect, it } from "vitest";
import { createMemoryStore, type StoreCall } from "../foundation/storage";
import { initialLibraryState, libraryKey, type LibraryEnv, type ProjectEntry } from "./library";
import { editedDate, submitProjectDialog, visibleEntries, type LibraryTab } from "./homeChoices";

const entry = (name: string, favorite = false): ProjectEntry => ({ id: name, name, favorite, updated: 0 });

describe("the project page's list", () => {
  const entries = [entry("My app", true), entry("Other"), entry("İstanbul")];
  it.each([
    ["all", "", ["My app", "Other", "İstanbul"]],
    ["all", "APP", ["My app"]],
    ["all", " app", ["My app"]],
    ["all", "app ", []],
    ["favorites", "", ["My app"]],
    ["favorites", "other", []],
    ["all", "zzz", []],
  ] as [LibraryTab, string, string[]][])("on %s with %j lists %j", (tab, search, names) => {
    expect(visibleEntries(entries, tab, search, "en-US").map((e) => e.name)).toEqual(names);
  });

  it("lower-cases with the locale", () => {
    expect(visibleEntries([entry("ISTANBUL")], "all", "istanbul", "tr-TR")).toEqual([]);
    expect(visibleEntries([entry("ISTANBUL")], "all", "ıstanbul", "tr-TR")).toHaveLength(1);
  });
});

describe("a card's date", () => {
  it.each([
    [Date.UTC(2024, 0, 31, 12), "en-US", "1/31/2024"],
    [Date.UTC(2024, 0, 31, 12), "pt-BR", "31/01/2024"],
    [Number.NaN, "en-US", ""],
    [Number.POSITIVE_INFINITY, "en-US", ""],
    [1e20, "en-US", ""],
    ["yesterday", "en-US", ""],
    [undefined, "en-US", ""],
  ])("of %j in %s is %j", (updated, locale, text) => {
    expect(editedDate(updated, locale)).toBe(text);
  });
});

describe("submitting the project dialog", () => {
  function env(fail?: (call: StoreCall) => unknown): LibraryEnv {
    return { store: createMemoryStore({}, { fail }), now: () => 7, newId: () => "new" };
  }

  it("creates with the trimmed name and closes; a name of spaces keeps it open and writes nothing", () => {
    const world = env();
    const state = initialLibraryState(world.store);
    const blank = submitProjectDialog(state, { kind: "create", view: "mockups" }, "   ", world);
    expect(blank).toEqual({ state, close: false });
    const made = submitProjectDialog(state, { kind: "create", view: "mockups" }, "  Shop ", world);
    expect(made.close).toBe(true);
    expect(made.state).toMatchObject({ view: "mockups", currentProject: { id: "new", name: "Shop", favorite: false, updated: 7 } });
  });

  it("keeps the dialog open when the library refuses the write", () => {
    const world = env((call) => (call.kind === "write" ? new Error("full") : undefined));
    const state = initialLibraryState(world.store);
    const project = entry("A");
    for (const dialog of [
      { kind: "create", view: "icon" },
      { kind: "rename", project },
      { kind: "remove", project },
    ] as const) {
      const outcome = submitProjectDialog(state, dialog, "B", world);
      expect([outcome.close, outcome.state.libraryNotice]).toEqual([false, "Could not save the library. Check the available space."]);
    }
    expect(submitProjectDialog(state, null, "B", world)).toEqual({ state, close: false });
  });

  it("renames and deletes the open project", () => {
    const world = env();
    const project = entry("A");
    world.store.write(libraryKey, JSON.stringify([project]));
    const state = { ...initialLibraryState(world.store), currentProject: project, view: "icon" as const };
    const renamed = submitProjectDialog(state, { kind: "rename", project }, " A2 ", world);
    expect([renamed.close, renamed.state.currentProject?.name]).toEqual([true, "A2"]);
    const removed = submitProjectDialog(renamed.state, { kind: "remove", project }, "", world);
    expect(removed).toMatchObject({ close: true, state: { entries: [], currentProject: null, view: "home" } });
  });
});
