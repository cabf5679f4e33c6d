// Every stored record of the interface is read, written and removed through one store, so that
// loaders and editors run in Node against the in-memory store and tests can make any call fail.

import { openFileRecords, type HostRecords } from "./fileRecords";
import { apartRecord, wholeRecord, type ApartRecord, type RecordStore, type SplitRecord, type WriteResult } from "./recordStore";

export type { ApartRecord, RecordStore, SplitRecord, WriteResult } from "./recordStore";

/** Writes the text that `parts` make joined, through `writeParts` where the store has it. */
export function writeParts(store: RecordStore, key: string, parts: readonly string[]): WriteResult {
  return store.writeParts ? store.writeParts(key, parts) : store.write(key, parts.join(""));
}

/** The record under `key` through `readSplit` where the store has it, else whole. */
export function readSplit(store: RecordStore, key: string): SplitRecord | null {
  return store.readSplit ? store.readSplit(key) : wholeRecord(store.read(key));
}

/** The record under `key` through `readApart` where the store has it, else as `readSplit` reads it. */
export function readApart(store: RecordStore, key: string): ApartRecord | null | undefined {
  return store.readApart ? store.readApart(key) : apartRecord(readSplit(store, key));
}

/** The engine's local storage, looked up at each call so that a page without one fails per call. */
export const localRecordStore: RecordStore = {
  read: (key) => window.localStorage.getItem(key),
  write: (key, text) => {
    try {
      window.localStorage.setItem(key, text);
      return { ok: true };
    } catch (error) {
      return { ok: false, error };
    }
  },
  remove: (key) => window.localStorage.removeItem(key),
};

let pageStore: RecordStore | null = null;

// In the app the host gives the page its record store (files in the app's data folder); the
// plain browser has none and keeps the engine's local storage.
function chosenStore(): RecordStore {
  if (pageStore) return pageStore;
  const files = typeof window === "undefined" ? undefined : (window as { __quillaryRecords?: HostRecords }).__quillaryRecords;
  pageStore = files ? openFileRecords(files, () => window.localStorage) : localRecordStore;
  return pageStore;
}

/** The page's records: chosen at the first call, which in the app also moves over what the
 *  web view's local storage still holds. */
export const pageRecordStore: RecordStore = {
  read: (key) => chosenStore().read(key),
  readSplit: (key) => readSplit(chosenStore(), key),
  readApart: (key) => readApart(chosenStore(), key),
  write: (key, text) => chosenStore().write(key, text),
  writeParts: (key, parts) => writeParts(chosenStore(), key, parts),
  remove: (key) => chosenStore().remove(key),
  version: (key) => recordVersion(chosenStore(), key),
};

/** The record's version where the store keeps one (see `RecordStore.version`), else undefined. */
export function recordVersion(store: RecordStore, key: string): string | null | undefined {
  return store.version?.(key);
}

/** The text under `key`, or null when it is absent or the store refuses to be read. */
export function readOrNull(store: RecordStore, key: string): string | null {
  try {
    return store.read(key);
  } catch {
    return null;
  }
}

export type StoreCall = { kind: "read"; key: string } | { kind: "write"; key: string; text: string } | { kind: "remove"; key: string };

export interface MemoryStoreOptions {
  /** Called before each call with the call and its position (0-based); a returned value is thrown
   *  (read, remove) or given back as the write's error. */
  fail?: (call: StoreCall, index: number) => unknown;
}

export interface MemoryStore extends RecordStore {
  /** Every call in order, failed ones included. */
  readonly calls: StoreCall[];
  /** The stored texts by key. */
  readonly entries: Map<string, string>;
  /** The stored keys in byte order. */
  keys(): string[];
}

/** A store held in memory, for tests: records every call and can fail any chosen one. */
export function createMemoryStore(seed: Record<string, string> = {}, options: MemoryStoreOptions = {}): MemoryStore {
  const entries = new Map(Object.entries(seed));
  const calls: StoreCall[] = [];
  const failure = (call: StoreCall): unknown => {
    calls.push(call);
    return options.fail?.(call, calls.length - 1);
  };
  return {
    calls,
    entries,
    keys: () => [...entries.keys()].sort(),
    read(key) {
      const error = failure({ kind: "read", key });
      if (error !== undefined) throw error;
      return entries.get(key) ?? null;
    },
    write(key, text) {
      const error = failure({ kind: "write", key, text });
      if (error !== undefined) return { ok: false, error };
      entries.set(key, text);
      return { ok: true };
    },
    remove(key) {
      const error = failure({ kind: "remove", key });
      if (error !== undefined) throw error;
      entries.delete(key);
    },
  };
}
