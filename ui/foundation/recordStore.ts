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

/**
 * A record read as a `SplitRecord` whose values are read one by one, only when asked for: a
 * caller that wants a few of a listing's pictures does not make strings of the rest.
 */
export interface ApartRecord {
  text: string;
  mark: string;
  /** How many values stand apart (numbered from 0). */
  count: number;
  /** The value of that number; null when there is none, or the record was replaced since. */
  value(index: number): string | null;
}

/** A whole text as a `SplitRecord` without values apart; null stays null. */
export function wholeRecord(text: string | null): SplitRecord | null {
  return text === null ? null : { text, mark: "", values: [] };
}

/** A `SplitRecord` read as an `ApartRecord`, its values at hand; null stays null. */
export function apartRecord(split: SplitRecord | null): ApartRecord | null {
  if (split === null) return null;
  const { text, mark, values } = split;
  return { text, mark, count: values.length, value: (index) => values[index] ?? null };
}

export interface RecordStore {
  /** The stored text, or null when the key holds nothing. Throws what the engine throws. */
  read(key: string): string | null;
  /**
   * The record as a `SplitRecord`, or null when the key holds nothing; for a record of large
   * pictures this costs far less than `read`, which makes the whole text. Throws as `read` does.
   */
  readSplit?(key: string): SplitRecord | null;
  /**
   * The record as an `ApartRecord`; null when the key holds nothing; undefined while a write of
   * it is under way (ask again once it is over). Throws as `read` does.
   */
  readApart?(key: string): ApartRecord | null | undefined;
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
