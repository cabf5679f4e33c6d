// The contract of the one store that every record of the interface goes through.

export type WriteResult = { ok: true } | { ok: false; error: unknown };

/**
 * A record whose long plain string values stand apart from its text: `text` holds each of them
 * as the string `mark` followed by its number in `values`. Parsing `text` and putting each value
 * back where its mark stands gives what parsing the record gives (see `parseSplitRecord`).
 */
export interface SplitRecord {
  text: string;
  mark: string;
  values: readonly string[];
}

/** A whole text as a `SplitRecord` without values apart; null stays null. */
export function wholeRecord(text: string | null): SplitRecord | null {
  return text === null ? null : { text, mark: "", values: [] };
}

export interface RecordStore {
  /** The stored text, or null when the key holds nothing. Throws what the engine throws. */
  read(key: string): string | null;
  /**
   * The record as a `SplitRecord`, or null when the key holds nothing; for a record of large
   * pictures this costs far less than `read`, which makes the whole text. Throws as `read` does.
   */
  readSplit?(key: string): SplitRecord | null;
  /** Stores the text; when the engine does not keep it, the result carries the engine's error. */
  write(key: string, text: string): WriteResult;
  /** Stores the text that the parts make joined, where the store can do so without joining them. */
  writeParts?(key: string, parts: readonly string[]): WriteResult;
  /** Removes the key; what the engine throws is passed on. */
  remove(key: string): void;
  /**
   * A short text that changes whenever the record under `key` is replaced, given without reading
   * the record: null when the key holds none, undefined when this store cannot tell (the caller
   * then looks at the text itself).
   */
  version?(key: string): string | null | undefined;
}
