#pragma once

namespace quillary::records {

// Evaluated in our page's main world before any of its scripts: gives a function that takes
// the native calls and defines `window.__quillaryRecords` (read, readSplit, readApart, write,
// writeParts, remove, version, flush) on the page, fixed so that no later script replaces it. A
// write takes its room on disk at once (so a full disk is its own error), and its text reaches
// the disk in pieces over the next tasks; `flush` hands over and syncs everything. A string that
// is not well-formed UTF-16 (a lone surrogate) has no UTF-8 form; it crosses as its WTF-8 bytes
// in a Uint8Array, and a stored record that is not plain UTF-8 comes back the same way, so every
// text round-trips exactly.
inline constexpr char const PAGE_SCRIPT[] = R"JS((native) => {
  const wellFormed = (text) => (typeof text.isWellFormed === "function" ? text.isWellFormed() : !/\p{Surrogate}/u.test(text));
  const toBytes = (text) => {
    const bytes = [];
    for (let i = 0; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      let point = unit;
      if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < text.length) {
        const next = text.charCodeAt(i + 1);
        if (next >= 0xdc00 && next <= 0xdfff) {
          point = 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00);
          i++;
        }
      }
      if (point < 0x80) bytes.push(point);
      else if (point < 0x800) bytes.push(0xc0 | (point >> 6), 0x80 | (point & 63));
      else if (point < 0x10000) bytes.push(0xe0 | (point >> 12), 0x80 | ((point >> 6) & 63), 0x80 | (point & 63));
      else bytes.push(0xf0 | (point >> 18), 0x80 | ((point >> 12) & 63), 0x80 | ((point >> 6) & 63), 0x80 | (point & 63));
    }
    return new Uint8Array(bytes);
  };
  const fromBytes = (bytes) => {
    const units = [];
    for (let i = 0; i < bytes.length; ) {
      const lead = bytes[i];
      let point;
      if (lead < 0x80) point = lead, i += 1;
      else if (lead < 0xe0) point = ((lead & 31) << 6) | (bytes[i + 1] & 63), i += 2;
      else if (lead < 0xf0) point = ((lead & 15) << 12) | ((bytes[i + 1] & 63) << 6) | (bytes[i + 2] & 63), i += 3;
      else point = ((lead & 7) << 18) | ((bytes[i + 1] & 63) << 12) | ((bytes[i + 2] & 63) << 6) | (bytes[i + 3] & 63), i += 4;
      if (point >= 0x10000) units.push(0xd800 + ((point - 0x10000) >> 10), 0xdc00 + ((point - 0x10000) & 1023));
      else units.push(point);
    }
    let text = "";
    for (let i = 0; i < units.length; i += 4096) text += String.fromCharCode.apply(null, units.slice(i, i + 4096));
    return text;
  };
  const pack = (value) => {
    const text = String(value);
    return wellFormed(text) ? text : toBytes(text);
  };
  // A large record comes as the bytes of its file, decoded here in pieces: a piece of plain ASCII
  // (the pictures' data) becomes a compact string at once, where one decoding of the whole text
  // would widen every character for a few accented letters. Bytes that are no UTF-8 (WTF-8)
  // are read as above.
  const Decoder = TextDecoder;
  const PIECE = 1 << 20;
  const decode = (bytes) => {
    try {
      const decoder = new Decoder("utf-8", { fatal: true, ignoreBOM: true });
      const pieces = [];
      for (let at = 0; at < bytes.length; at += PIECE) pieces.push(decoder.decode(bytes.subarray(at, at + PIECE), { stream: true }));
      pieces.push(decoder.decode());
      return pieces.join("");
    } catch {
      return fromBytes(bytes);
    }
  };
  const unpack = (value) => (value === null || typeof value === "string" ? value : decode(value));

  // A write hands its text over in parts, a few per task, so that a large record never holds
  // the page for long; until its file is in place, a read of that key gives the text itself.
  const PART = 1 << 18;
  const SLICE_MS = 6;
  const later = window.setTimeout.bind(window);
  const now = performance.now.bind(performance);
  const pending = new Map();
  let scheduled = false;
  // The text that a write's parts make, joined only when a reader asks for it.
  const textOf = (entry) => (entry.text ??= entry.parts.length === 1 ? entry.parts[0] : entry.parts.join(""));
  const handOver = (entry) => {
    const part = entry.parts[entry.index] ?? "";
    let end = Math.min(entry.offset + PART, part.length);
    // A surrogate pair stays in one piece.
    if (end < part.length && end > entry.offset + 1) {
      const unit = part.charCodeAt(end - 1);
      if (unit >= 0xd800 && unit <= 0xdbff) end -= 1;
    }
    if (end > entry.offset) native.append(entry.id, pack(part.slice(entry.offset, end)));
    entry.offset = end;
    if (end === part.length) {
      entry.index += 1;
      entry.offset = 0;
    }
    if (entry.index >= entry.parts.length) {
      native.finish(entry.id);
      entry.finished = true;
    }
  };
  // Hands over parts until `deadline` (every part when there is none); gives whether all went.
  const handOverAll = (deadline) => {
    for (const entry of pending.values()) {
      while (!entry.finished) {
        handOver(entry);
        if (deadline !== undefined && now() >= deadline) return [...pending.values()].every((each) => each.finished);
      }
    }
    return true;
  };
  const schedule = () => {
    if (scheduled) return;
    scheduled = true;
    later(() => {
      scheduled = false;
      if (!handOverAll(now() + SLICE_MS)) schedule();
    }, 0);
  };
  // What the page leaves behind is handed over before it goes; the process keeps writing it.
  window.addEventListener("pagehide", () => handOverAll());
  window.addEventListener("unload", () => handOverAll());

  // Texts read lately, by key, with the version of the file they came from: a record that did
  // not change is not read again. Kept to a bound in UTF-16 units, the least recently used
  // going first.
  const CACHE_UNITS = 80 * 1024 * 1024;
  const cache = new Map();
  let cachedUnits = 0;
  const forget = (key) => {
    const hit = cache.get(key);
    if (!hit) return;
    cache.delete(key);
    cachedUnits -= hit.length;
  };
  const remember = (key, version, entry) => {
    forget(key);
    cache.set(key, entry);
    entry.version = version;
    cachedUnits += entry.length;
    for (const [oldest] of cache) {
      if (cachedUnits <= CACHE_UNITS || oldest === key) break;
      forget(oldest);
    }
  };

  // The write of `key` that is still under way, or null once its file is in place (or failed:
  // the disk then keeps the earlier record, and the next write reports the failure).
  const underWay = (key) => {
    const entry = pending.get(key);
    if (!entry) return null;
    if (!entry.finished) return entry;
    const outcome = native.outcome(entry.id);
    if (outcome === null) return entry;
    pending.delete(key);
    if (typeof outcome.version === "string") remember(key, outcome.version, entry);
    return null;
  };
  const read = (key) => {
    const entry = underWay(key);
    if (entry) return textOf(entry);
    const packed = pack(key);
    const version = native.version(packed);
    if (version === null) {
      forget(key);
      return null;
    }
    const hit = cache.get(key);
    if (hit && hit.version === version) {
      cache.delete(key);
      cache.set(key, hit);
      return textOf(hit);
    }
    const found = native.read(packed);
    if (found === null) return null;
    const text = unpack(found[0]);
    remember(key, found[1], { parts: [text], text, length: text.length });
    return text;
  };
  // The text is the parts joined; each part is handed over as it is. A surrogate pair split
  // between two parts is put back together first. Only the units at the parts' edges are looked
  // at: an expression anchored at a part's end tries every position of it, which over a listing's
  // pictures held the page for tens of milliseconds at each save.
  const isUnit = (unit, from, to) => unit >= from && unit <= to;
  const writeParts = (key, given) => {
    const parts = [];
    for (const value of given) {
      const part = String(value);
      const last = parts.length - 1;
      const before = last >= 0 ? parts[last] : "";
      if (isUnit(before.charCodeAt(before.length - 1), 0xd800, 0xdbff) && isUnit(part.charCodeAt(0), 0xdc00, 0xdfff)) parts[last] += part;
      else parts.push(part);
    }
    const length = parts.reduce((sum, part) => sum + part.length, 0);
    // The store keeps no empty record (a file of no bytes is unreadable): refused here at once.
    if (length === 0) return { ok: false, error: new Error("A record cannot be empty.") };
    const packed = pack(key);
    const earlier = native.failure(packed);
    const id = native.begin(packed, length);
    if (typeof id === "string") return { ok: false, error: new Error(id) };
    forget(key);
    const entry = { id, parts, length, index: 0, offset: 0, finished: false };
    pending.set(key, entry);
    schedule();
    return earlier === null ? { ok: true } : { ok: false, error: new Error(earlier) };
  };
  // A file's version names the file; a write still under way has none yet, so it is named by
  // its number and a mark of this page, which no file's version and no later page's write share.
  const page = [...crypto.getRandomValues(new Uint32Array(2))].map((part) => part.toString(36)).join("");
  const versionOf = (key) => {
    const entry = underWay(key);
    return entry ? "~" + page + "." + entry.id : native.version(pack(key));
  };
  // The record with its long plain string values apart: { text, mark, values }, where `text`
  // holds each value as the mark and its number (see record_split.h). It skips the page's cache
  // of texts and puts nothing into it: a listing's pictures become strings of their own, and
  // the whole text is never made. A write still under way gives its text whole.
  const mark = "~" + page + ":";
  const readSplit = (key) => {
    const entry = underWay(key);
    if (entry) return { text: textOf(entry), mark, values: [] };
    const found = native.readSplit(pack(key), mark);
    if (found === null) {
      forget(key);
      return null;
    }
    const [text, values] = found;
    return { text: unpack(text), mark, values };
  };
  // The record as readSplit gives it, each value read only when asked for: { text, mark, count,
  // value(index) }, where `value` gives null once the record has been replaced since. A caller
  // that wants few of a listing's pictures reads only those. While a write of the key is under
  // way there is no such reading of it: undefined, to be asked again once the write is over.
  const readApart = (key) => {
    if (underWay(key)) return undefined;
    const packed = pack(key);
    const found = native.readApart(packed, mark);
    if (found === null) {
      forget(key);
      return null;
    }
    const [text, places, version] = found;
    const count = places.length / 2;
    const value = (index) =>
      Number.isInteger(index) && index >= 0 && index < count ? native.readRange(packed, version, places[2 * index], places[2 * index + 1]) : null;
    return Object.freeze({ text: unpack(text), mark, count, value });
  };
  const remove = (key) => {
    pending.delete(key);
    forget(key);
    native.remove(pack(key));
  };
  // Every write so far on disk. Later reads go to the files again.
  const flush = () => {
    handOverAll();
    try {
      native.flush();
    } finally {
      for (const key of [...pending.keys()]) underWay(key);
      pending.clear();
      cache.clear();
      cachedUnits = 0;
    }
  };
  const store = Object.freeze({
    read: (key) => read(String(key)),
    readSplit: (key) => readSplit(String(key)),
    readApart: (key) => readApart(String(key)),
    write: (key, text) => writeParts(String(key), [text]),
    writeParts: (key, parts) => writeParts(String(key), [...parts]),
    remove: (key) => remove(String(key)),
    version: (key) => versionOf(String(key)),
    flush: () => void flush(),
  });
  Object.defineProperty(window, "__quillaryRecords", { value: store, writable: false, configurable: false, enumerable: false });
})JS";

}
