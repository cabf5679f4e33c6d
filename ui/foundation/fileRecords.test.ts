import { describe, expect, it } from "vitest";
import { fileRecordStore, migrateRecords, openFileRecords, type HostRecords, type LegacyStorage } from "./fileRecords";
import { createMemoryStore, localRecordStore, recordVersion, type MemoryStoreOptions } from "./storage";

// The host's files: the memory store, plus a flush that the log shows in order.
function hostFiles(seed: Record<string, string> = {}, options: MemoryStoreOptions = {}) {
  const store = createMemoryStore(seed, options);
  const log: string[] = [];
  const files: HostRecords = {
    read: (key) => store.read(key),
    write: (key, text) => {
      const result = store.write(key, text);
      log.push(`write:${key}:${result.ok}`);
      return result;
    },
    remove: (key) => store.remove(key),
    flush: () => void log.push("flush"),
  };
  return { files, store, log };
}

function legacyStorage(seed: Record<string, string>, log: string[] = [], failRemoveAfter = Infinity) {
  const entries = new Map(Object.entries(seed));
  let removals = 0;
  const legacy: LegacyStorage = {
    get length() {
      return entries.size;
    },
    key: (index) => [...entries.keys()][index] ?? null,
    getItem: (key) => entries.get(key) ?? null,
    removeItem: (key) => {
      // A start that dies here leaves the rest where it was.
      if (removals++ >= failRemoveAfter) throw new Error("killed");
      log.push(`remove:${key}`);
      entries.delete(key);
    },
  };
  return { legacy, entries };
}

const OLD = {
  "corvane-projects-v1": '[{"id":"a","name":"Ünï 🙂"}]',
  "vesk-icon-editor-v1:a": '{"glyph":"\\ud800"}',
  "corvane-lang": "pt-BR",
  "": "empty key",
};

describe("moving the web view's records into files", () => {
  it("copies every record byte for byte, syncs, and only then empties the old storage", () => {
    const { files, store, log } = hostFiles();
    const { legacy, entries } = legacyStorage(OLD, log);
    expect(migrateRecords(files, legacy)).toBe(true);
    expect(Object.fromEntries(store.entries)).toEqual(OLD);
    expect(entries.size).toBe(0);
    const flushAt = log.indexOf("flush");
    expect(log.slice(0, flushAt).every((line) => line.startsWith("write:"))).toBe(true);
    expect(log.slice(flushAt + 1).every((line) => line.startsWith("remove:"))).toBe(true);
    expect(log.filter((line) => line.startsWith("remove:"))).toHaveLength(4);
  });

  it("never overwrites a record the files already hold with the older local copy", () => {
    const { files, store } = hostFiles({ "corvane-projects-v1": "newer" });
    const { legacy, entries } = legacyStorage(OLD);
    expect(migrateRecords(files, legacy)).toBe(true);
    expect(store.entries.get("corvane-projects-v1")).toBe("newer");
    expect(entries.size).toBe(0);
  });

  it("moves on past an empty record, which the files refuse and which holds nothing", () => {
    const { files, store } = hostFiles();
    const write = files.write;
    files.write = (key, text) => (text === "" ? { ok: false, error: new Error("empty") } : write(key, text));
    const { legacy, entries } = legacyStorage({ ...OLD, "corvane-projects-v1": "", "corvane-lang": "" });
    expect(migrateRecords(files, legacy)).toBe(true);
    expect(Object.fromEntries(store.entries)).toEqual({ ...OLD, "corvane-projects-v1": undefined, "corvane-lang": undefined });
    expect(entries.size).toBe(0);
  });

  it("stops at a full disk with every record readable in one place or the other, and a later start finishes", () => {
    let full = true;
    const { files, store } = hostFiles(
      {},
      { fail: (call) => (full && call.kind === "write" && call.key === "corvane-lang" ? new Error("full") : undefined) },
    );
    const { legacy, entries } = legacyStorage(OLD);
    const page = openFileRecords(files, () => legacy);
    expect(entries.size).toBeGreaterThan(0);
    for (const [key, text] of Object.entries(OLD)) expect(page.read(key)).toBe(text);
    // A save made meanwhile goes to the files and wins over the old copy.
    expect(page.write("corvane-lang", "en")).toEqual({ ok: false, error: new Error("full") });
    full = false;
    expect(page.write("corvane-lang", "en")).toEqual({ ok: true });
    expect(page.read("corvane-lang")).toBe("en");
    page.remove("");
    expect(page.read("")).toBeNull();

    const next = openFileRecords(files, () => legacy);
    expect(entries.size).toBe(0);
    expect(Object.fromEntries(store.entries)).toEqual({ ...OLD, "corvane-lang": "en", "": undefined });
    expect(next.read("corvane-lang")).toBe("en");
  });

  it("resumes a start that died half-way through removing the old copies", () => {
    const { files, store } = hostFiles();
    const dying = legacyStorage(OLD, [], 2);
    expect(() => migrateRecords(files, dying.legacy)).toThrow("killed");
    expect(dying.entries.size).toBe(2);
    const again = legacyStorage(Object.fromEntries(dying.entries));
    expect(migrateRecords(files, again.legacy)).toBe(true);
    expect(Object.fromEntries(store.entries)).toEqual(OLD);
  });

  it("keeps the local copy of a record whose file reads back different", () => {
    const { store } = hostFiles();
    const files: HostRecords = {
      read: (key) => store.read(key),
      write: (key, text) => store.write(key, text + "!"),
      remove: (key) => store.remove(key),
      flush: () => undefined,
    };
    const { legacy, entries } = legacyStorage({ a: "1" });
    expect(migrateRecords(files, legacy)).toBe(false);
    expect(entries.get("a")).toBe("1");
    expect(fileRecordStore(files, legacy).read("b")).toBeNull();
  });
});

describe("record versions", () => {
  it("are the files' own, none while the old storage alone holds the record, and unknown to stores without them", () => {
    const { files } = hostFiles({ a: "1" });
    const versioned: HostRecords = { ...files, version: (key) => (files.read(key) === null ? null : `v:${key}`) };
    const { legacy } = legacyStorage({ b: "2" });
    expect(["a", "b", "c"].map((key) => recordVersion(fileRecordStore(versioned, legacy), key))).toEqual(["v:a", undefined, null]);
    expect(recordVersion(fileRecordStore(files, null), "a")).toBeUndefined();
    expect(recordVersion(localRecordStore, "a")).toBeUndefined();
  });
});

describe("records read with their long values apart", () => {
  it("come from the files where they split, else whole from the files or the old storage", () => {
    const { files } = hostFiles({ a: '{"p":"~0"}' });
    const splitting: HostRecords = {
      ...files,
      readSplit: (key) => (files.read(key) === null ? null : { text: files.read(key)!, mark: "~", values: ["picture"] }),
    };
    const { legacy } = legacyStorage({ b: '"old"' });
    const whole = (text: string) => ({ text, mark: "", values: [] });
    expect(["a", "b", "c"].map((key) => fileRecordStore(splitting, legacy).readSplit!(key))).toEqual([
      { text: '{"p":"~0"}', mark: "~", values: ["picture"] },
      whole('"old"'),
      null,
    ]);
    expect(["a", "b", "c"].map((key) => fileRecordStore(files, legacy).readSplit!(key))).toEqual([
      whole('{"p":"~0"}'),
      whole('"old"'),
      null,
    ]);
  });

  it("reads a record's values apart through the files' own reading, and one still in the old storage whole", () => {
    const { files } = hostFiles({ a: '{"p":"~0"}' });
    const apart = (key: string) =>
      files.read(key) === null ? null : { text: files.read(key)!, mark: "~", count: 1, value: () => "picture" };
    const { legacy } = legacyStorage({ b: '"old"' });
    const store = fileRecordStore({ ...files, readApart: apart }, legacy);
    const read = ["a", "b", "c"].map((key) => store.readApart!(key));
    expect(read.map((record) => record && { text: record.text, count: record.count, first: record.value(0) })).toEqual([
      { text: '{"p":"~0"}', count: 1, first: "picture" },
      { text: '"old"', count: 0, first: null },
      null,
    ]);
    // Files that cannot read values apart leave the store without that reading.
    expect(fileRecordStore(files, legacy).readApart).toBeUndefined();
  });
});
