import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { cardPictureKey, readCardPicture, recordsFingerprint, writeCardPicture } from "./cardPicture";
import { createProject, deleteProject, initialLibraryState, libraryKey, projectKeys, type LibraryEnv } from "./library";

const PICTURE = { picture: "data:image/jpeg;base64,/9j/", slides: 3, width: 138, height: 300 };

describe("a card's stored picture", () => {
  it("is shown only while the records are as they were drawn, and is kept apart from them", () => {
    const store = createMemoryStore({ [projectKeys("p")[1]]: '{"version":2,"title":"Old"}' });
    const drawnFrom = recordsFingerprint(store, "p");
    writeCardPicture(store, "p", drawnFrom, PICTURE);
    expect(readCardPicture(store, "p", recordsFingerprint(store, "p"))).toEqual(PICTURE);
    expect(store.entries.get(projectKeys("p")[1])).toBe('{"version":2,"title":"Old"}');

    // An edit of the screenshots or a new mockup record makes it a picture of the past.
    store.write(projectKeys("p")[1], '{"version":2,"title":"New"}');
    expect(readCardPicture(store, "p", recordsFingerprint(store, "p"))).toBeNull();
    store.write(projectKeys("p")[1], '{"version":2,"title":"Old"}');
    store.write(projectKeys("p")[2], "{}");
    expect(readCardPicture(store, "p", recordsFingerprint(store, "p"))).toBeNull();
  });

  it("names the records by the store's versions where it keeps them, without reading them", () => {
    const [, shots, mockup] = projectKeys("p");
    const memory = createMemoryStore({ [shots]: '{"version":2}' });
    const versions = new Map<string, string | undefined>([[shots, "f1"]]);
    const store = { ...memory, version: (key: string) => (versions.has(key) ? versions.get(key) : null) };
    const seen = new Set([recordsFingerprint(store, "p")]);
    expect(recordsFingerprint(store, "p")).toBe([...seen][0]);
    // A rewrite of either record, even with the same text, is a new state.
    versions.set(shots, "f2");
    seen.add(recordsFingerprint(store, "p"));
    versions.set(mockup, "m1");
    seen.add(recordsFingerprint(store, "p"));
    expect(seen.size).toBe(3);
    expect(memory.calls.filter((call) => call.kind === "read")).toEqual([]);

    // A record whose version the store cannot tell is looked at itself.
    versions.set(mockup, undefined);
    expect(recordsFingerprint(store, "p")).toBe(recordsFingerprint(memory, "p"));
  });

  it.each([
    ["not JSON", "data:image/jpeg"],
    ["not a picture", JSON.stringify({ fingerprint: "f", ...PICTURE, picture: "javascript:alert(1)" })],
    ["more slides than a card has", JSON.stringify({ fingerprint: "f", ...PICTURE, slides: 4 })],
    ["no size", JSON.stringify({ fingerprint: "f", ...PICTURE, width: 0 })],
  ])("is ignored when it is %s", (_, text) => {
    expect(readCardPicture(createMemoryStore({ [cardPictureKey("p")]: text }), "p", "f")).toBeNull();
  });

  it.each([
    ["made for the screen it is shown on", 2, 2, true],
    ["made for a finer screen", 2, 1, true],
    ["made for a coarser screen, which would blur it", 1, 2, false],
    ["made before pictures named their screen (sharp up to 2)", undefined, 2, true],
    ["naming its screen with no number", "2", 1, false],
  ])("is shown when %s", (_, madeFor, screen, shown) => {
    const store = createMemoryStore({ [cardPictureKey("p")]: JSON.stringify({ fingerprint: "f", ...PICTURE, ratio: madeFor }) });
    expect(readCardPicture(store, "p", "f", screen) !== null).toBe(shown);
  });

  it("goes with its project; a refused write of the list keeps the project", () => {
    let refuse = false;
    const store = createMemoryStore(
      {},
      { fail: (call) => (refuse && call.kind === "write" && call.key === libraryKey ? "full" : undefined) },
    );
    const env: LibraryEnv = { store, now: () => 1, newId: () => "p" };
    const state = createProject(
      initialLibraryState(store),
      "A",
      "screenshots",
      (id) => void store.write(projectKeys(id)[1], "{}"),
      env,
    ).state;
    writeCardPicture(store, "p", recordsFingerprint(store, "p"), PICTURE);
    refuse = true;
    expect(deleteProject(state, state.entries[0]!, env).ok).toBe(false);
    expect(store.keys()).toContain(projectKeys("p")[1]);
    refuse = false;
    deleteProject(state, state.entries[0]!, env);
    expect(store.keys()).toEqual([libraryKey]);
  });
});
