#pragma once

namespace quillary::records {

// Evaluated in our page's main world before any of its scripts: gives a function that takes
// the native calls and defines `window.__quillaryRecords` (read, write, remove, flush) on the
// page, fixed so that no later script replaces it. A string that is not well-formed UTF-16
// (a lone surrogate) has no UTF-8 form; it crosses as its WTF-8 bytes in a Uint8Array, and a
// stored record that is not plain UTF-8 comes back the same way, so every text round-trips
// exactly.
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
  const unpack = (value) => (value === null || typeof value === "string" ? value : fromBytes(value));
  const store = Object.freeze({
    read: (key) => unpack(native.read(pack(key))),
    write: (key, text) => {
      const error = native.write(pack(key), pack(text));
      return error === null ? { ok: true } : { ok: false, error: new Error(error) };
    },
    remove: (key) => void native.remove(pack(key)),
    flush: () => void native.flush(),
  });
  Object.defineProperty(window, "__quillaryRecords", { value: store, writable: false, configurable: false, enumerable: false });
})JS";

}
