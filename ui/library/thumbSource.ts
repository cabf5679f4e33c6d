// What a project card previews, chosen once from the project's stored records: the screenshot
// set of a phone, else the mockup scene, else the icon, else nothing. A record that cannot be
// read or drawn falls through to the next one; nothing here writes.

import { isSlideDoc } from "../document";
import { readProjectIcon, type IconSettings } from "../icon";
import { loadMockupProject } from "../mockups/mockupProject";
import type { SceneDocument } from "../render/types";
import { parseSplitRecord } from "../foundation/jsonDepth";
import { readOrNull, readSplit, type RecordStore, type SplitRecord } from "../foundation/storage";
import { projectKeys } from "./library";

export type ThumbSource =
  | { kind: "document"; doc: SceneDocument; locale: string; uploads: Record<string, string> | null }
  | { kind: "icon"; settings: IconSettings }
  | { kind: "none" };

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

const uploadsOf = (value: unknown) => (isObject(value) ? (value as Record<string, string>) : null);

const positive = (value: unknown) => typeof value === "number" && Number.isFinite(value) && value > 0;

/** A document with slides and a reference frame whose sides give a thumbnail's width. */
function drawable(doc: unknown): doc is SceneDocument {
  return isSlideDoc(doc) && positive(doc.ref.w) && positive(doc.ref.h);
}

const PREFERRED_SETS = ["ios-phone", "android-phone"];

// The record is read with its pictures apart: a listing's record is tens of megabytes of them,
// which a whole read and parse would copy and scan on the page's thread for the few it shows.
function screenshotSource(split: SplitRecord | null): ThumbSource | null {
  if (split === null) return null;
  let record: unknown;
  try {
    record = parseSplitRecord(split);
  } catch {
    return null;
  }
  if (!isObject(record) || record.version !== 2 || !isObject(record.profiles)) return null;
  const profiles = record.profiles;
  const key = PREFERRED_SETS.find((name) => name in profiles) ?? Object.keys(profiles)[0];
  const doc = key === undefined ? undefined : profiles[key];
  // A set that cannot be drawn (an imported file may carry one) gives way to the next source.
  if (!drawable(doc)) return null;
  const locale = typeof record.locale === "string" ? record.locale : "pt-BR";
  return { kind: "document", doc, locale, uploads: uploadsOf(record.uploads) };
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
    () => screenshotSource(readSplit(store, shotsKey)),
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
