import { describe, expect, it } from "vitest";
import { createMemoryStore } from "../foundation/storage";
import { cardPictureKey, readCardPicture, recordsFingerprint, withoutColourProfile, writeCardPicture } from "./cardPicture";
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

  describe("its JPEG without the colour profile", () => {
    // A JPEG's segments as the engine writes them: each a marker and a length that counts itself.
    const segment = (marker: number, body: string) =>
      "\xff" + String.fromCharCode(marker, (body.length + 2) >> 8, (body.length + 2) & 255) + body;
    const jfif = segment(0xe0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0");
    const profile = (part: number) => segment(0xe2, "ICC_PROFILE\0" + String.fromCharCode(part, 2) + "mntrRGB XYZ ".repeat(3));
    const tables = segment(0xdb, "\0" + "\x10".repeat(64));
    // The scan's data may hold bytes that look like markers; they are never read as segments.
    const scan = segment(0xda, "\x01\x01\0\0\x3f\0") + "\xff\0\xe2\x12\x34\xff\xd9";
    const url = (...parts: string[]) => "data:image/jpeg;base64," + btoa("\xff\xd8" + parts.join(""));

    it.each([
      ["drops a profile, every other byte kept", url(jfif, profile(1), tables, scan), url(jfif, tables, scan)],
      ["drops a profile written in two parts", url(jfif, profile(1), profile(2), tables, scan), url(jfif, tables, scan)],
      ["keeps a JPEG without one as it is", url(jfif, tables, scan), url(jfif, tables, scan)],
      ["keeps a picture that is not a JPEG", "data:image/png;base64,iVBORw0KGgo=", "data:image/png;base64,iVBORw0KGgo="],
      ["keeps a JPEG whose segment runs past its end", url(jfif, profile(1).slice(0, 20)), url(jfif, profile(1).slice(0, 20))],
      ["keeps text that is not base64", "data:image/jpeg;base64,%%%", "data:image/jpeg;base64,%%%"],
    ])("%s", (_, picture, expected) => {
      expect(withoutColourProfile(picture)).toBe(expected);
    });

    it("is how a picture is kept, and how one kept with its profile is shown", () => {
      const withProfile = { ...PICTURE, picture: url(jfif, profile(1), tables, scan) };
      const store = createMemoryStore();
      writeCardPicture(store, "p", "f", withProfile);
      expect(JSON.parse(store.entries.get(cardPictureKey("p"))!).picture).toBe(url(jfif, tables, scan));

      store.write(cardPictureKey("p"), JSON.stringify({ fingerprint: "f", ...withProfile }));
      expect(readCardPicture(store, "p", "f")).toEqual({ ...PICTURE, picture: url(jfif, tables, scan) });
    });
  });
});
