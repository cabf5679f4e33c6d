import type { SplitRecord } from "./recordStore";

// Stored records are read with a bound on their nesting: a value nested deeper than any record
// of ours can still be parsed, but writing it again overflows the engine's stack, so the
// record would open and then never save. Such a text is unreadable, like text that is no JSON.

/** The deepest nesting a stored record may have; ours stay below 20. */
export const recordDepthLimit = 1000;

/** The text's value is nested deeper than the limit. */
export class RecordTooDeep extends Error {
  constructor() {
    super("The record is nested too deeply.");
    this.name = "RecordTooDeep";
  }
}

/**
 * Whether the JSON text opens more than `limit` arrays or objects inside each other. Reads the
 * text once without parsing it; strings are skipped whole, so brackets inside them do not count.
 * Malformed text is left for the parser to refuse.
 */
export function jsonDeeperThan(text: string, limit: number = recordDepthLimit): boolean {
  let depth = 0;
  const length = text.length;
  for (let at = 0; at < length; at++) {
    const code = text.charCodeAt(at);
    if (code === 0x22) {
      // A string: its end is the next quote preceded by an even number of backslashes.
      let from = at + 1;
      for (;;) {
        const quote = text.indexOf('"', from);
        if (quote < 0) return false;
        let slashes = 0;
        while (quote - slashes - 1 > at && text.charCodeAt(quote - slashes - 1) === 0x5c) slashes++;
        if (slashes % 2 === 0) {
          at = quote;
          break;
        }
        from = quote + 1;
      }
    } else if (code === 0x5b || code === 0x7b) {
      if (++depth > limit) return true;
    } else if (code === 0x5d || code === 0x7d) {
      depth--;
    }
  }
  return false;
}

/** `JSON.parse` of a stored record; throws `RecordTooDeep` for a text nested deeper than the limit. */
export function parseRecord(text: string, limit: number = recordDepthLimit): unknown {
  if (jsonDeeperThan(text, limit)) throw new RecordTooDeep();
  return JSON.parse(text) as unknown;
}

/**
 * `parseRecord` of a record read with its long string values apart: its text parsed, with
 * each string that is a mark given back as its value. The values set apart hold no brackets
 * that count, so the bound is the text's.
 */
export function parseSplitRecord(record: SplitRecord, limit: number = recordDepthLimit): unknown {
  if (record.values.length === 0) return parseRecord(record.text, limit);
  if (jsonDeeperThan(record.text, limit)) throw new RecordTooDeep();
  const marks = new Map(record.values.map((value, index) => [record.mark + index, value]));
  return JSON.parse(record.text, (_key, value: unknown) => (typeof value === "string" ? (marks.get(value) ?? value) : value)) as unknown;
}
