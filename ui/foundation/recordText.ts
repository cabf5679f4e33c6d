// The JSON text of a stored record, exactly as `JSON.stringify(value)` gives it, made so that a
// record whose large strings (pictures as data URLs) did not change since the last save does
// not escape and copy them again: their JSON texts are kept between calls, and the record is
// given as a list of parts that a store can write one after the other without joining them.

// Strings at least this long (UTF-16 units) keep their JSON text between calls.
const LARGE = 16 * 1024;

let kept = new Map<string, string>();

// The JSON text of a large string without its quotes where nothing in it needs escaping: the
// string itself, which is then handed on as it is, never copied. Whether anything needs escaping
// is read from the engine's own JSON text of it, which is several times quicker over a picture's
// megabyte than any expression searching it (and gives the escaped text where one is needed).
function largeText(text: string, used: Map<string, string>): string {
  let json = used.get(text) ?? kept.get(text);
  if (json === undefined) {
    const quoted = JSON.stringify(text);
    json = quoted.length === text.length + 2 ? text : quoted;
  }
  used.set(text, json);
  return json;
}

// A large string in a record's text, whose JSON text is found in a step of its own.
interface Large {
  large: string;
}

function isBoxed(value: object): boolean {
  return value instanceof Number || value instanceof String || value instanceof Boolean;
}

// The value that JSON.stringify writes for the member `key`: what its toJSON gives, if any.
function prepared(key: string, value: unknown): unknown {
  if (value !== null && (typeof value === "object" || typeof value === "bigint")) {
    const toJSON = (value as { toJSON?: unknown }).toJSON;
    if (typeof toJSON === "function") return toJSON.call(value, key);
  }
  return value;
}

// Values that JSON.stringify leaves out of an object and writes as null in an array.
const omitted = (value: unknown) => value === undefined || typeof value === "function" || typeof value === "symbol";

// The record's text as pieces: its structure and small values as text, each large string apart.
function pieces(root: unknown): (string | Large)[] {
  const found: (string | Large)[] = [];
  // The objects being written, to refuse a cycle as JSON.stringify does.
  const open = new Set<object>();
  let current = "";

  const write = (value: unknown): void => {
    if (typeof value === "string") {
      if (value.length < LARGE) current += JSON.stringify(value);
      else {
        if (current !== "") found.push(current);
        found.push({ large: value });
        current = "";
      }
      return;
    }
    if (value === null || typeof value !== "object" || isBoxed(value)) {
      current += JSON.stringify(value);
      return;
    }
    if (open.has(value)) throw new TypeError("A record refers to itself.");
    open.add(value);
    try {
      writeContainer(value);
    } finally {
      open.delete(value);
    }
  };

  const writeContainer = (value: object): void => {
    if (Array.isArray(value)) {
      current += "[";
      for (let index = 0; index < value.length; index++) {
        if (index > 0) current += ",";
        const item = prepared(String(index), value[index]);
        if (omitted(item)) current += "null";
        else write(item);
      }
      current += "]";
      return;
    }
    current += "{";
    let first = true;
    for (const member of Object.keys(value)) {
      const item = prepared(member, (value as Record<string, unknown>)[member]);
      if (omitted(item)) continue;
      current += (first ? "" : ",") + JSON.stringify(member) + ":";
      first = false;
      write(item);
    }
    current += "}";
  };

  write(root);
  if (current !== "") found.push(current);
  return found;
}

/**
 * `recordParts` in steps: the record's structure at once (a few milliseconds for a listing), then
 * a stop after each large string, whose JSON text may take a scan of its megabyte; the caller may
 * let the page run at a stop. Each large string's JSON text is a part of its own (without its
 * quotes where it needs no escaping, the string itself); what lies between them is joined.
 */
export function* recordPartSteps(value: unknown): Generator<void, string[] | undefined, void> {
  const root = prepared("", value);
  if (omitted(root)) return undefined;
  const used = new Map<string, string>();
  const parts: string[] = [];
  let current = "";
  for (const piece of pieces(root)) {
    if (typeof piece === "string") {
      current += piece;
      continue;
    }
    const json = largeText(piece.large, used);
    if (json === piece.large) {
      // Its quotes go with the parts around it.
      parts.push(current + '"', json);
      current = '"';
    } else {
      if (current !== "") parts.push(current);
      parts.push(json);
      current = "";
    }
    yield;
  }
  if (current !== "") parts.push(current);
  kept = used;
  return parts;
}

/** `JSON.stringify(value)` as a list of parts to be joined, with the JSON texts of large strings
 *  kept from the last call; undefined where JSON.stringify gives undefined. */
export function recordParts(value: unknown): string[] | undefined {
  const steps = recordPartSteps(value);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** `JSON.stringify(value)`, made as `recordParts` makes it. */
export function recordText(value: unknown): string | undefined {
  return recordParts(value)?.join("");
}
