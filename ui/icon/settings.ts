import { parseRecord } from "../foundation/jsonDepth";
import { pageRecordStore, readOrNull, type RecordStore } from "../foundation/storage";

// The per-project icon record: one flat set of settings, stored whole as JSON under the
// project's key. The record is used as it was stored: loading overlays the defaults with every
// stored field, checks nothing and carries fields it does not know.

export type IconSource = "clipart" | "text" | "image" | "svg" | "none";
export type IconBackground = "solid" | "gradient" | "transparent";
export type IconPlatform = "ios" | "android" | "custom";

export interface IconSettings {
  source: IconSource;
  /** A glyph id of `iconGlyphs`, drawn when `source` is "clipart". */
  clipart: string;
  text: string;
  /** A picture as a data URL, drawn when `source` is "image" or "svg". */
  image: string;
  color: string;
  background: IconBackground;
  backgroundColor: string;
  gradientColor: string;
  /** Degrees, as in CSS: 0 runs from the bottom (start colour) to the top, 90 from left to right. */
  gradientAngle: number;
  /** Inset of the foreground box on each side, in percent of the icon side. */
  padding: number;
  /** Size of the foreground box in percent, after the padding. */
  scale: number;
  /** Degrees about the icon centre, clockwise positive. */
  rotation: number;
  /** Corner radius in percent of the icon side. */
  radius: number;
  shadow: number;
  platform: IconPlatform;
  /** Side in pixels of the single PNG export. */
  size: number;
  /** White highlight on the background; absent draws as 0. */
  gloss?: number;
  /** Fields this version does not know are kept. */
  [field: string]: unknown;
}

/** Freezes a value and everything it holds, so that a caller changing a shared table throws. */
export function deepFreeze<T>(value: T): T {
  if (value && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

/** The record of a new icon. Shared and frozen: copy it before changing anything. */
export const defaultIconSettings: Readonly<IconSettings> = deepFreeze({
  source: "clipart",
  clipart: "sparkle",
  text: "Aa",
  image: "",
  color: "#ffffff",
  background: "gradient",
  backgroundColor: "#8064f3",
  gradientColor: "#3f36a8",
  gradientAngle: 135,
  padding: 18,
  scale: 100,
  rotation: 0,
  radius: 22,
  shadow: 0,
  platform: "ios",
  size: 1024,
});

/** The export sizes in pixels offered per platform, in menu order. */
export const iconSizesByPlatform: Readonly<Record<IconPlatform, readonly number[]>> = deepFreeze({
  custom: [64, 128, 256, 512, 1024],
  ios: [20, 29, 40, 60, 76, 120, 152, 167, 180, 1024],
  android: [48, 72, 96, 144, 192, 512],
});

/** The sizes of a platform; a platform the table does not know is offered the custom sizes. */
export function sizesOfPlatform(platform: unknown): readonly number[] {
  return typeof platform === "string" && Object.hasOwn(iconSizesByPlatform, platform)
    ? iconSizesByPlatform[platform as IconPlatform]
    : iconSizesByPlatform.custom;
}

/** The record on another platform, with the size set to that platform's largest entry. */
export function withPlatform(settings: IconSettings, platform: IconPlatform): IconSettings {
  const sizes = iconSizesByPlatform[platform];
  return { ...settings, platform, size: sizes[sizes.length - 1]! };
}

export const iconStoragePrefix = "vesk-icon-editor-v1";

export function iconStorageKey(projectId: string): string {
  return `${iconStoragePrefix}:${projectId}`;
}

export interface LoadedIcon {
  settings: IconSettings;
  /** The stored text could not be read; it must never be overwritten. */
  unreadable: boolean;
}

/**
 * The record under `key`: the defaults when none is stored, marked unreadable when the text is no
 * JSON object or is nested too deeply to be written again.
 */
export function loadIconSettings(key: string, store: RecordStore = pageRecordStore): LoadedIcon {
  try {
    const text = store.read(key);
    if (text === null) return { settings: defaultIconSettings as IconSettings, unreadable: false };
    const value = parseRecord(text);
    if (value === null || typeof value !== "object" || Array.isArray(value)) throw new Error("not an object");
    return { settings: { ...defaultIconSettings, ...(value as Partial<IconSettings>) }, unreadable: false };
  } catch {
    return { settings: defaultIconSettings as IconSettings, unreadable: true };
  }
}

/** The stored icon of a project, or null when it has none or its text cannot be read. */
export function readProjectIcon(projectId: string, store: RecordStore = pageRecordStore): IconSettings | null {
  const key = iconStorageKey(projectId);
  if (readOrNull(store, key) === null) return null;
  const loaded = loadIconSettings(key, store);
  return loaded.unreadable ? null : loaded.settings;
}

// A picture's JSON text, kept for the next write: every edit stores the whole record, and
// escaping a picture of several megabytes again for each slider step would cost more than the
// write itself.
let lastImage: string | undefined;
let lastImageJson = "";
const HOLE = `\u0001picture ${Math.random()}`;
const HOLE_JSON = JSON.stringify(HOLE);

/** The record's stored text: exactly `JSON.stringify(settings)`, made faster for a large picture. */
export function iconRecordText(settings: IconSettings): string {
  const image = settings.image;
  if (typeof image !== "string" || image.length < 65536) return JSON.stringify(settings);
  if (image !== lastImage) {
    lastImage = image;
    lastImageJson = JSON.stringify(image);
  }
  const text = JSON.stringify({ ...settings, image: HOLE });
  const at = text.indexOf(HOLE_JSON);
  return text.slice(0, at) + lastImageJson + text.slice(at + HOLE_JSON.length);
}
