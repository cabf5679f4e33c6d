// The JSON text of a stored record, exactly as `JSON.stringify(value)` gives it, made so that a
// record whose large strings (pictures as data URLs) did not change since the last save does
// not escape and copy them again: their JSON texts are kept between calls, and the record is
// given as a list of parts that a store can write one after the other without joining them.

// Strings at least this long (UTF-16 units) keep their JSON text between calls.
const LARGE = 16 * 1024;

let kept = new Map<string, string>();
let used = new Map<string, string>();
// The objects being written, to refuse a cycle as JSON.stringify does.
const open = new Set<object>();

// What JSON.stringify writes other than as it is: quotes, backslashes, control characters and
// (here, to be safe) every surrogate.
const ESCAPED = /["\\\u0000-\u001f\ud800-\udfff]/;

// The JSON text of a large string without its quotes where nothing in it needs escaping: the
// string itself, which is then handed on as it is, never copied.
function largeText(text: string): string {
  let json = used.get(text) ?? kept.get(text);
  if (json === undefined) json = ESCAPED.test(text) ? JSON.stringify(text) : text;
  used.set(text, json);
  return json;
}

// The text is written as a list of parts: each large string's JSON text is a part of its own
// (see writeLarge), and what lies between them is joined into one.
let parts: string[] = [];
let current = "";

function emitLarge(json: string): void {
  if (current !== "") parts.push(current);
  parts.push(json);
  current = "";
}

// A large string's text is a part of its own; its quotes, when they are not in that text, go
// with the parts around it.
function writeLarge(value: string): void {
  const json = largeText(value);
  if (json !== value) return emitLarge(json);
  current += '"';
  emitLarge(value);
  current = '"';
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

function write(value: unknown): void {
  if (typeof value === "string") {
    if (value.length < LARGE) current += JSON.stringify(value);
    else writeLarge(value);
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
}

function writeContainer(value: object): void {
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
}

/** `JSON.stringify(value)` as a list of parts to be joined, with the JSON texts of large strings
 *  kept from the last call; undefined where JSON.stringify gives undefined. */
export function recordParts(value: unknown): string[] | undefined {
  used = new Map();
  open.clear();
  parts = [];
  current = "";
  try {
    const root = prepared("", value);
    if (omitted(root)) return undefined;
    write(root);
    if (current !== "") parts.push(current);
    return parts;
  } finally {
    kept = used;
    parts = [];
    current = "";
  }
}

/** `JSON.stringify(value)`, made as `recordParts` makes it. */
export function recordText(value: unknown): string | undefined {
  return recordParts(value)?.join("");
}
