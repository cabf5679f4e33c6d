import { apartRecord, wholeRecord, type ApartRecord, type RecordStore, type SplitRecord, type WriteResult } from "./recordStore";

// In the app the records live in files of the app's data folder, read and written through the
// record store that the host puts into the page. Records that the web view's local storage
// still holds from earlier versions move into the files when the page first opens the store.

/** The host's record store in the page: synchronous, one file per key. */
export interface HostRecords {
  read(key: string): string | null;
  /** The record with its long plain string values apart (see `SplitRecord`), or null. */
  readSplit?(key: string): SplitRecord | null;
  /** The record with its long plain string values read only when asked for (see `ApartRecord`);
   *  null; or undefined while a write of it is under way. */
  readApart?(key: string): ApartRecord | null | undefined;
  write(key: string, text: string): WriteResult;
  /** The same for the text that the parts make joined, handed over without joining them. */
  writeParts?(key: string, parts: readonly string[]): WriteResult;
  remove(key: string): void;
  /** A text that changes whenever the key's record is replaced, or null when there is none. */
  version?(key: string): string | null;
  /** Waits until every write so far is on disk; throws what the disk reported. */
  flush(): void;
}

/** What the move needs of the web view's local storage. */
export interface LegacyStorage {
  readonly length: number;
  key(index: number): string | null;
  getItem(key: string): string | null;
  removeItem(key: string): void;
}

function legacyKeys(legacy: LegacyStorage): string[] {
  const keys: string[] = [];
  for (let index = 0; index < legacy.length; index++) {
    const key = legacy.key(index);
    if (key !== null) keys.push(key);
  }
  return keys;
}

/**
 * Copies every record of `legacy` into `files`, reads each copy back from disk and compares it,
 * and only then removes it from `legacy`. A key the files already hold keeps its file (that copy
 * is the newer one) and leaves `legacy`, as does an empty record. A write that fails, such as on a full disk, ends the
 * move there: what was not copied stays in `legacy`, and the next start goes on. Gives whether
 * `legacy` is now empty.
 */
export function migrateRecords(files: HostRecords, legacy: LegacyStorage): boolean {
  const keys = legacyKeys(legacy);
  if (keys.length === 0) return true;
  const copied = new Map<string, string>();
  const superseded: string[] = [];
  for (const key of keys) {
    const text = legacy.getItem(key);
    if (text === null) continue;
    // An empty record holds nothing, and the files take no empty text: it only leaves `legacy`.
    if (files.read(key) !== null || text === "") {
      superseded.push(key);
      continue;
    }
    if (!files.write(key, text).ok) break;
    copied.set(key, text);
  }
  files.flush();
  for (const key of superseded) legacy.removeItem(key);
  for (const [key, text] of copied) {
    if (files.read(key) === text) legacy.removeItem(key);
  }
  return legacy.length === 0;
}

/**
 * The page's store over `files`. While `legacy` still holds records that could not move, a key
 * without a file is read from there, so every record stays readable in one place or the other;
 * a removal clears both.
 */
export function fileRecordStore(files: HostRecords, legacy: LegacyStorage | null): RecordStore {
  const read = (key: string) => {
    const text = files.read(key);
    return text !== null || !legacy ? text : legacy.getItem(key);
  };
  return {
    read,
    readSplit: (key) => {
      if (!files.readSplit) return wholeRecord(read(key));
      const split = files.readSplit(key);
      return split !== null || !legacy ? split : wholeRecord(legacy.getItem(key));
    },
    // A record still waiting in `legacy` has no file: it is read from there, whole.
    ...(files.readApart && {
      readApart: (key: string) => {
        const apart = files.readApart!(key);
        return apart !== null || !legacy ? apart : apartRecord(wholeRecord(legacy.getItem(key)));
      },
    }),
    write: (key, text) => files.write(key, text),
    writeParts: (key, parts) => (files.writeParts ? files.writeParts(key, parts) : files.write(key, parts.join(""))),
    remove: (key) => {
      files.remove(key);
      legacy?.removeItem(key);
    },
    // A record still waiting in `legacy` has no file, and so no version to give.
    version: (key) => {
      const version = files.version?.(key);
      return version === null && legacy && legacy.getItem(key) !== null ? undefined : version;
    },
  };
}

/** Moves what `legacy` holds into `files` (see `migrateRecords`) and gives the page's store. */
export function openFileRecords(files: HostRecords, legacy: () => LegacyStorage | null): RecordStore {
  let storage: LegacyStorage | null = null;
  try {
    storage = legacy();
  } catch {
    // A storage that refuses access holds nothing this page can move.
  }
  let moved = true;
  if (storage) {
    try {
      moved = migrateRecords(files, storage);
    } catch {
      moved = false;
    }
  }
  return fileRecordStore(files, moved ? null : storage);
}
