// The mockups editor's record: one scene in one of nine formats with its pictures, the older
// stored form and its conversion, and the loader that falls back to a protected default.

import { translate } from "../foundation/i18n";
import { parseRecord } from "../foundation/jsonDepth";
import type { RecordStore } from "../foundation/storage";
import { appGeneration } from "../document/generation";
import { generateDocument } from "../generator/generate";
import { newId as randomId } from "../generator/ids";
import type { DeviceLayer } from "../document/scene/layers";
import { referenceSize, type Background, type RefFrame, type SceneDocument } from "../render/types";

export interface MockupAspect {
  id: string;
  label: string;
  width: number;
  height: number;
}

/** The scene formats in the order the editor lists them. */
export const mockupAspects: readonly MockupAspect[] = [
  { id: "16:9", label: translate("16:9 · Presentation"), width: 1600, height: 900 },
  { id: "16:10", label: translate("16:10 · Laptop screen"), width: 1600, height: 1000 },
  { id: "4:3", label: translate("4:3 · Classic slide"), width: 1500, height: 1125 },
  { id: "3:2", label: translate("3:2 · Photo"), width: 1500, height: 1000 },
  { id: "1:1", label: translate("1:1 · Square"), width: 1200, height: 1200 },
  { id: "4:5", label: "4:5 · Feed", width: 1080, height: 1350 },
  { id: "9:16", label: "9:16 · Story", width: 900, height: 1600 },
  { id: "og", label: translate("Link preview · 1200 × 630"), width: 1200, height: 630 },
  { id: "3:1", label: translate("Profile cover · 1500 × 500"), width: 1500, height: 500 },
];

export function findMockupAspect(id: string): MockupAspect | undefined {
  return mockupAspects.find((aspect) => aspect.id === id);
}

/** The reference frame of a format: 1000 wide, its height in proportion. */
export function mockupRef(format: string): RefFrame {
  const aspect = findMockupAspect(format) ?? mockupAspects[0]!;
  return referenceSize(aspect.width, aspect.height);
}

export const mockupStorageKey = "vesk-mockups-project-v1";

/** The storage key of a project's mockup record. */
export function mockupProjectKey(projectId: string): string {
  return `${mockupStorageKey}:${projectId}`;
}
export const defaultMockupLayout = "m-laptop-phone";

export interface MockupProject {
  version: 2;
  format: string;
  doc: SceneDocument;
  uploads: Record<string, string>;
}

/** The generated scene of a format and mockup layout. */
export function newMockupDoc(format = "16:9", layout = defaultMockupLayout): SceneDocument {
  return generateDocument({ ...appGeneration, theme: "aurora", palette: 0, ref: mockupRef(format), model: "iphone", layout });
}

export function defaultMockupProject(): MockupProject {
  return { version: 2, format: "16:9", doc: newMockupDoc(), uploads: {} };
}

/** The width at 1x of a legacy device of scale 1. */
export const legacyDeviceWidths: Readonly<Record<string, { width: number; landscape?: number }>> = {
  phone: { width: 250, landscape: 520 },
  tablet: { width: 390, landscape: 500 },
  laptop: { width: 640 },
  desktop: { width: 600 },
};

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);
const isAspectId = (value: unknown) => typeof value === "string" && findMockupAspect(value) !== undefined;
const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

export function isMockupProject(value: unknown): value is MockupProject {
  if (!isObject(value) || value.version !== 2 || !isAspectId(value.format) || !isObject(value.uploads)) return false;
  const doc = value.doc;
  if (!isObject(doc) || doc.bg === undefined || doc.bg === null || doc.ref === undefined || doc.ref === null) return false;
  const slides = doc.slides;
  return Array.isArray(slides) && slides.length > 0 && slides.every((slide) => isObject(slide) && Array.isArray(slide.layers));
}

export function isLegacyMockup(value: unknown): boolean {
  if (!isObject(value) || !isAspectId(value.aspect)) return false;
  if (!isObject(value.background) || !Array.isArray(value.background.colors) || !Array.isArray(value.devices)) return false;
  return value.devices.every(
    (device) =>
      isObject(device) &&
      typeof device.kind === "string" &&
      Object.hasOwn(legacyDeviceWidths, device.kind) &&
      isFiniteNumber(device.x) &&
      isFiniteNumber(device.y) &&
      isFiniteNumber(device.scale),
  );
}

/** A legacy shadow strength that is not a finite number counts as absent. */
const shadowOf = (value: unknown): number | undefined => (isFiniteNumber(value) ? value : undefined);

/** The current record of a value that passed `isLegacyMockup`; ids come from `newId`. */
export function migrateLegacyMockup(legacy: unknown, newId: () => string = randomId): MockupProject {
  const value = legacy as Record<string, unknown>;
  const format = value.aspect as string;
  const aspect = findMockupAspect(format)!;
  const f = 1000 / aspect.width;
  const uploads: Record<string, string> = {};
  const picture = (source: unknown): string => {
    if (typeof source !== "string" || !source.startsWith("data:image/")) return "";
    const id = newId();
    uploads[id] = source;
    return `up:${id}`;
  };
  const background = value.background as Record<string, unknown>;
  const pattern = background.pattern === "dots" || background.pattern === "grid" ? background.pattern : "none";
  let bg: Background;
  const image = background.kind === "image" ? picture(background.image) : "";
  if (background.kind === "transparent") bg = { type: "none" };
  else if (image) bg = { type: "image", src: image, color: background.solid as string, pattern } as Background;
  else if (background.kind === "gradient")
    bg = {
      type: "linear",
      colors: (background.colors as string[]).slice(0, 4),
      angle: ((isFiniteNumber(background.angle) ? background.angle : 145) + 90) % 360,
      pattern,
    } as Background;
  else bg = { type: "solid", color: background.solid as string, pattern } as Background;

  const backgroundShadow = shadowOf(background.shadow);
  const layers = (value.devices as Record<string, unknown>[]).map((device): DeviceLayer => {
    const android = device.platform === "android";
    const kind = device.kind as string;
    const model = kind === "phone" ? (android ? "android" : "iphone") : kind === "tablet" ? (android ? "tablet" : "ipad") : kind;
    const sizes = legacyDeviceWidths[kind]!;
    const landscape = device.orientation === "landscape" && sizes.landscape !== undefined;
    const width = landscape ? sizes.landscape! : sizes.width;
    const rotation = isFiniteNumber(device.rotation) ? device.rotation : 0;
    const shadow = shadowOf(device.shadow) ?? backgroundShadow ?? 35;
    return {
      id: newId(),
      type: "device",
      model,
      finish: device.body === "silver" ? "silver" : "black",
      screen: picture(device.screen),
      x: (device.x as number) * f,
      y: (device.y as number) * f,
      w: Math.round(width * (device.scale as number) * f),
      ...(landscape ? { land: true } : {}),
      tiltX: 0,
      tiltY: 0,
      rot: rotation || 0,
      shadow: Math.min(1, shadow / 60),
    };
  });
  return {
    version: 2,
    format,
    doc: { theme: "blank", palette: 0, bg, slides: [{ id: newId(), layers }], ref: mockupRef(format) },
    uploads,
  };
}

export interface MockupLoadResult {
  project: MockupProject;
  protected: boolean;
}

/** The stored record, converted from the older form when needed; never writes. */
export function loadMockupProject(key: string, store: RecordStore, newId: () => string = randomId): MockupLoadResult {
  let text: string | null;
  try {
    text = store.read(key);
  } catch {
    return { project: defaultMockupProject(), protected: true };
  }
  if (!text) return { project: defaultMockupProject(), protected: false };
  try {
    const value = parseRecord(text);
    if (isMockupProject(value)) return { project: value, protected: false };
    if (isLegacyMockup(value)) return { project: migrateLegacyMockup(value, newId), protected: false };
  } catch {
    // Unreadable, nested too deeply or unconvertible: the protected default below.
  }
  return { project: defaultMockupProject(), protected: true };
}
