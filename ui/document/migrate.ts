// Converts the older "frames" form of the screenshot project into the current record. The
// older record is only read; every slide, layer and upload id of the result is new.
import { generateDocument, newId } from "../generator/generate";
import { appGeneration } from "./generation";
import { findTheme, paletteAt, themeCatalogue } from "../generator/themes";
import { setDeviceScreen } from "../render/devices";
import type { BadgeLayer, TextLayer } from "./scene/layers";
import type { Background, SceneDocument, Slide } from "../render/types";
import {
  defaultFormat,
  deviceModelForFormat,
  firstFormatOfProfile,
  formatById,
  formatReferenceSize,
  isFormatId,
  legacyFormatIds,
  profileKey,
  type StoreFormat,
} from "./formats";
import { newBanner, newProfile, type ScreenshotProject } from "./project";
import { devicesOfSlide } from "./screens";
import type { LegacyFrame, LegacyScreenshotProject } from "./validate";

type Loose = Record<string, unknown>;

const isMap = (value: unknown): value is Loose => value !== null && typeof value === "object" && !Array.isArray(value);

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

// Stored maps are walked with their own keys only; anything but a map there is malformed.
function entriesOf(value: unknown, what: string): [string, unknown][] {
  if (!isMap(value)) throw new TypeError(`${what} is not a map`);
  return Object.entries(value);
}

// Keys that come from stored data (locales) are set as own entries, so that a key such as
// "__proto__" stays an entry instead of replacing the map's prototype.
function setEntry(map: object, key: string, value: unknown): void {
  Object.defineProperty(map, key, { value, enumerable: true, writable: true, configurable: true });
}

const isBannerFrame = (frame: LegacyFrame): boolean => frame.kind === "banner";

/** Turns image texts into upload references, one upload per distinct text. */
class UploadTable {
  readonly uploads: Record<string, string> = {};
  private readonly refs = new Map<string, string>();

  refer(image: unknown): string {
    if (typeof image !== "string" || image === "") return "";
    let ref = this.refs.get(image);
    if (ref === undefined) {
      const id = newId();
      this.uploads[id] = image;
      ref = `up:${id}`;
      this.refs.set(image, ref);
    }
    return ref;
  }
}

interface Conversion {
  base: string;
  locales: Set<string>;
  uploads: UploadTable;
}

// The two colours a background shows first, used where an older frame lacks its own.
function generatedColors(bg: Background): [string | undefined, string | undefined] {
  switch (bg.type) {
    case "solid":
      return [bg.color, bg.color];
    case "linear":
      return [bg.colors?.[0], bg.colors?.[1] ?? bg.colors?.[0]];
    case "mesh":
      return [bg.base, bg.blobs?.[0]?.c ?? bg.base];
    case "image":
      return [bg.color, bg.color];
    default:
      return [undefined, undefined];
  }
}

// Fields are written only when they have a value: a colour the frame lacks stays generated.
function defined<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

function frameBackground(frame: LegacyFrame, generated: Background, uploads: UploadTable): Background {
  const [first, second] = generatedColors(generated);
  const background = text(frame.background) ?? first;
  if (frame.backgroundStyle === "solid") return defined({ type: "solid", color: background, grain: 0.1 });
  const photo = frame.backgroundStyle === "photo" ? uploads.refer(frame.photo) : "";
  if (photo !== "") {
    return defined({ type: "image", src: photo, color: background, overlay: "#000000", overlayOpacity: 0.2, blur: 0 });
  }
  const colors = [background, text(frame.accent) ?? second].filter((color): color is string => color !== undefined);
  return { type: "linear", colors, angle: 160, grain: 0.15 };
}

function setText(layer: TextLayer | undefined, locale: string, value: unknown, base: string): void {
  if (layer === undefined || typeof value !== "string") return;
  if (locale === base) layer.text = value;
  else setEntry((layer.i18n ??= {}), locale, { text: value });
}

function fillSlide(slide: Slide, doc: SceneDocument, frame: LegacyFrame, screenshot: unknown, badge: boolean, run: Conversion): void {
  const screen = run.uploads.refer(screenshot);
  if (screen !== "") for (const device of devicesOfSlide(slide)) setDeviceScreen(device, screen);
  slide.bg = frameBackground(frame, doc.bg, run.uploads);
  const texts = slide.layers.filter((layer): layer is TextLayer => layer.type === "text");
  const textColor = text(frame.textColor);
  if (textColor !== undefined) for (const layer of texts) layer.color = textColor;
  const title = texts.find((layer) => layer.role === "title");
  const subtitle = texts.find((layer) => layer.role === "subtitle");
  const copies = entriesOf(frame.copies, "copies");
  for (const [locale, copy] of copies) {
    run.locales.add(locale);
    const { title: titleText, subtitle: subtitleText } = copy as Loose;
    setText(title, locale, titleText, run.base);
    setText(subtitle, locale, subtitleText, run.base);
  }
  const baseCopy = copies.find(([locale]) => locale === run.base)?.[1] as Loose | undefined;
  const badgeText = text(baseCopy?.badge);
  if (badge && frame.badgeEnabled === true && badgeText) {
    const palette = paletteAt(findTheme(doc.theme, themeCatalogue(appGeneration.language)), doc.palette);
    const layer: BadgeLayer = {
      id: newId(),
      type: "badge",
      kind: "chip",
      title: badgeText,
      x: 760,
      y: 760,
      size: 40,
      font: "Inter Variable",
      color: text(frame.badgeColor) ?? palette.chipText,
      bg: text(frame.badgeBackground) ?? palette.chipBg,
      rot: -6,
    };
    slide.layers.push(layer);
  }
}

function convertSet(frames: LegacyFrame[], format: StoreFormat, run: Conversion): SceneDocument {
  const slides = frames.filter((frame) => !isBannerFrame(frame));
  const doc = generateDocument({
    ...appGeneration,
    theme: "blank",
    palette: 0,
    ref: formatReferenceSize(format),
    model: deviceModelForFormat(format),
    count: slides.length,
  });
  slides.forEach((frame, k) => fillSlide(doc.slides[k]!, doc, frame, frame.screenshot, true, run));
  doc.bg = structuredClone(doc.slides[0]!.bg!);
  return doc;
}

function convertBanner(banner: LegacyFrame, frames: LegacyFrame[], run: Conversion): SceneDocument {
  const doc = newBanner("blank", 0);
  const screenshot = text(banner.screenshot) || frames.find((frame) => !isBannerFrame(frame) && text(frame.screenshot))?.screenshot;
  fillSlide(doc.slides[0]!, doc, banner, screenshot, false, run);
  doc.bg = structuredClone(doc.slides[0]!.bg!);
  return doc;
}

/**
 * The current record made from an older one: the current format's frames and the other
 * profiles' frame lists become slide sets of the blank theme, the first banner frame the
 * banner, and every distinct picture one upload. Throws on malformed frames or profiles.
 */
export function migrateLegacyProject(legacy: LegacyScreenshotProject): ScreenshotProject {
  const base = legacy.locale || "pt-BR";
  const stored = legacy.format as unknown;
  const formatId = typeof stored === "string" && Object.hasOwn(legacyFormatIds, stored) ? legacyFormatIds[stored] : stored;
  const format = isFormatId(formatId) ? formatId : defaultFormat;
  const current = profileKey(formatById(format)!);
  const run: Conversion = { base, locales: new Set([base]), uploads: new UploadTable() };

  // Like every optional field of the older form, a profiles field of null, false, 0 or "" is absent.
  const legacyProfiles = (legacy.profiles as unknown) || {};
  const work = entriesOf(legacyProfiles, "profiles");
  const own = work.findIndex(([key]) => key === current);
  if (own >= 0) work[own] = [current, legacy.frames];
  else work.push([current, legacy.frames]);
  const chosen = isMap(legacy.profileFormats) ? legacy.profileFormats : {};

  const profiles: Record<string, SceneDocument> = {};
  const profileFormats: Record<string, string> = {};
  for (const [key, frames] of work) {
    const recorded = key === current ? formatId : Object.hasOwn(chosen, key) ? chosen[key] : undefined;
    const rowId = isFormatId(recorded) ? recorded : firstFormatOfProfile(key);
    const row = formatById(rowId);
    if (row === undefined || profileKey(row) !== key) continue;
    if (!Array.isArray(frames)) throw new TypeError(`the frames of ${key} are not a list`);
    if (!(frames as LegacyFrame[]).some((frame) => !isBannerFrame(frame))) continue;
    profiles[key] = convertSet(frames as LegacyFrame[], row, run);
    profileFormats[key] = rowId!;
  }

  const bannerFrame = legacy.frames.find(isBannerFrame);
  const banner = bannerFrame ? convertBanner(bannerFrame, legacy.frames, run) : newBanner("blank", 0);
  if (profiles[current] === undefined) profiles[current] = newProfile(formatById(format)!);

  return {
    version: 2,
    locale: base,
    locales: [...run.locales],
    format,
    profiles,
    profileFormats,
    banner,
    uploads: run.uploads.uploads,
  };
}
