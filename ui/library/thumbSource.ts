// What a project card previews, chosen once from the project's stored records: the screenshot
// set of a phone, else the mockup scene, else the icon, else nothing. A record that cannot be
// read or drawn falls through to the next one; one being written is read once its write is
// over. Nothing here writes.

import { isSlideDoc } from "../document";
import { readProjectIcon, type IconSettings } from "../icon";
import { loadMockupProject } from "../mockups/mockupProject";
import type { SceneDocument } from "../render/types";
import { parseRecord } from "../foundation/jsonDepth";
import { readApart, readOrNull, type ApartRecord, type RecordStore } from "../foundation/storage";
import { cardUploads } from "./cardDrawing";
import { projectKeys } from "./library";

export type ThumbSource =
  /** The document, with the uploads that the card's slides show. */
  | { kind: "document"; doc: SceneDocument; locale: string; uploads: Record<string, string> | null }
  | { kind: "icon"; settings: IconSettings }
  | { kind: "none" }
  /** The screenshots record is being written (an editor just left): ask again once it is over. */
  | { kind: "later" };

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

const uploadsOf = (value: unknown) => (isObject(value) ? (value as Record<string, string>) : null);

const positive = (value: unknown) => typeof value === "number" && Number.isFinite(value) && value > 0;

/** A document with slides and a reference frame whose sides give a thumbnail's width. */
function drawable(doc: unknown): doc is SceneDocument {
  return isSlideDoc(doc) && positive(doc.ref.w) && positive(doc.ref.h);
}

const PREFERRED_SETS = ["ios-phone", "android-phone"];

// A value of the record's text as the record holds it: a mark stands for the value of its number.
// Null where that value can no longer be read (the record was replaced since).
function resolver({ mark, count, value }: ApartRecord): (text: string) => string | null {
  return (text) => {
    if (count === 0 || !text.startsWith(mark)) return text;
    const number = text.slice(mark.length);
    const index = Number(number);
    return String(index) === number && index < count ? value(index) : text;
  };
}

// `value` with every string resolved; null where one cannot be.
function resolved(value: unknown, resolve: (text: string) => string | null): unknown {
  if (typeof value === "string") return resolve(value);
  if (value === null || typeof value !== "object") return value;
  const copy: Record<string, unknown> | unknown[] = Array.isArray(value) ? [] : {};
  for (const [key, item] of Object.entries(value)) {
    const done = resolved(item, resolve);
    if (done === null && item !== null) return null;
    (copy as Record<string, unknown>)[key] = done;
  }
  return copy;
}

// The record is read with its pictures apart, and only those that the card shows are read: a
// listing's record is tens of megabytes of them, which a whole read would copy and scan on the
// page's thread.
function screenshotSource(apart: ApartRecord | null | undefined): ThumbSource | null {
  if (apart === undefined) return { kind: "later" };
  if (apart === null) return null;
  let record: unknown;
  try {
    record = parseRecord(apart.text);
  } catch {
    return null;
  }
  if (!isObject(record) || record.version !== 2 || !isObject(record.profiles)) return null;
  const profiles = record.profiles;
  const key = PREFERRED_SETS.find((name) => name in profiles) ?? Object.keys(profiles)[0];
  const resolve = resolver(apart);
  const doc = key === undefined ? undefined : resolved(profiles[key], resolve);
  if (doc === null) return { kind: "later" };
  // A set that cannot be drawn (an imported file may carry one) gives way to the next source.
  if (!drawable(doc)) return null;
  const locale = typeof record.locale === "string" ? record.locale : "pt-BR";
  const marked = uploadsOf(record.uploads);
  const uploads = marked && resolved(cardUploads({ doc, locale, uploads: marked }), resolve);
  if (uploads === null && marked) return { kind: "later" };
  return { kind: "document", doc, locale, uploads: uploads as Record<string, string> | null };
}

function mockupSource(key: string, store: RecordStore): ThumbSource | null {
  if (!readOrNull(store, key)) return null;
  const loaded = loadMockupProject(key, store);
  if (loaded.protected || !drawable(loaded.project.doc)) return null;
  return { kind: "document", doc: loaded.project.doc, locale: "pt-BR", uploads: uploadsOf(loaded.project.uploads) };
}

/** The preview of project `id`; never throws. */
export function chooseThumbSource(store: RecordStore, id: string): ThumbSource {
  const [, shotsKey, mockupKey] = projectKeys(id);
  const steps = [
    () => screenshotSource(readApart(store, shotsKey)),
    () => mockupSource(mockupKey, store),
    (): ThumbSource | null => {
      const settings = readProjectIcon(id, store);
      return settings ? { kind: "icon", settings } : null;
    },
  ];
  for (const step of steps) {
    try {
      const source = step();
      if (source) return source;
    } catch {
      // This record cannot be used; the next one may.
    }
  }
  return { kind: "none" };
}
