// The JSON text of a stored record, exactly as `JSON.stringify(value)` gives it, made so that a
// record whose large strings (pictures as data URLs) did not change since the last save does
// not escape and copy them again: their JSON texts are kept between calls and the record's text
// is joined from pieces without copying them.

// Strings at least this long (UTF-16 units) keep their JSON text between calls.
const LARGE = 16 * 1024;

let kept = new Map<string, string>();
let used = new Map<string, string>();
// The objects being written, to refuse a cycle as JSON.stringify does.
const open = new Set<object>();

// What JSON.stringify writes other than as it is: quotes, backslashes, control characters and
// (here, to be safe) every surrogate.
const ESCAPED = /["\\\u0000-\u001f\ud800-\udfff]/;

function stringText(text: string): string {
  if (text.length < LARGE) return JSON.stringify(text);
  let json = used.get(text) ?? kept.get(text);
  // A text with nothing to escape is joined to its quotes rather than copied.
  if (json === undefined) json = ESCAPED.test(text) ? JSON.stringify(text) : '"' + text + '"';
  used.set(text, json);
  return json;
}

function isBoxed(value: object): boolean {
  return value instanceof Number || value instanceof String || value instanceof Boolean;
}

// The text of `value` as the member `key` of its holder, or undefined where JSON.stringify
// leaves the member out.
function valueText(key: string, value: unknown): string | undefined {
  if (value !== null && (typeof value === "object" || typeof value === "bigint")) {
    const toJSON = (value as { toJSON?: unknown }).toJSON;
    if (typeof toJSON === "function") value = toJSON.call(value, key);
  }
  if (typeof value === "string") return stringText(value);
  if (value === null || typeof value !== "object" || isBoxed(value)) return JSON.stringify(value);
  if (open.has(value)) throw new TypeError("A record refers to itself.");
  open.add(value);
  try {
    return containerText(value);
  } finally {
    open.delete(value);
  }
}

function containerText(value: object): string {
  if (Array.isArray(value)) {
    let text = "[";
    for (let index = 0; index < value.length; index++) {
      if (index > 0) text += ",";
      text += valueText(String(index), value[index]) ?? "null";
    }
    return text + "]";
  }
  let text = "{";
  let first = true;
  for (const member of Object.keys(value)) {
    const part = valueText(member, (value as Record<string, unknown>)[member]);
    if (part === undefined) continue;
    text += (first ? "" : ",") + JSON.stringify(member) + ":" + part;
    first = false;
  }
  return text + "}";
}

/** `JSON.stringify(value)`, with the JSON texts of large strings kept from the last call. */
export function recordText(value: unknown): string | undefined {
  used = new Map();
  open.clear();
  try {
    return valueText("", value);
  } finally {
    kept = used;
  }
}
