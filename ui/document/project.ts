// The screenshot project record and its constructors.
import { uiLocale } from "../foundation/i18n";
import { generateDocument } from "../generator/generate";
import { appGeneration } from "./generation";
import { defaultBannerLayout } from "../generator/layouts";
import type { SceneDocument } from "../render/types";
import {
  bannerReferenceSize,
  defaultFormat,
  deviceModelForFormat,
  firstFormatOfProfile,
  formatReferenceSize,
  profileKey,
  storeFormats,
  type ProfileKey,
  type StoreFormat,
} from "./formats";

/**
 * A project's store screenshots: one slide set per opened profile, the banner, the languages
 * and the user's pictures. Written with its keys in this order.
 */
export interface ScreenshotProject {
  version: 2;
  /** Locale tag of the language being edited. */
  locale: string;
  /** The project's languages; the first is the base language, kept in the layers' own fields. */
  locales: string[];
  /** Id of the store format being edited; its profile's set is the current set. */
  format: string;
  /** One slide set per profile key; only opened profiles exist. */
  profiles: Record<string, SceneDocument>;
  /** The format last chosen per profile key; read it through `profileFormat`. May be absent in stored records. */
  profileFormats?: Record<string, string>;
  /** The banner: frame 1000 × 488, one slide. */
  banner: SceneDocument;
  /** Upload id → image text (a data URL), referred to as "up:" + id. */
  uploads: Record<string, string>;
}

/** A new slide set for the format: five generated slides in its frame, with its device model. */
export function newProfile(format: StoreFormat, theme = "aurora", palette = 0): SceneDocument {
  return generateDocument({ ...appGeneration, theme, palette, ref: formatReferenceSize(format), model: deviceModelForFormat(format) });
}

/** A new banner: one slide of the first banner layout in the 1000 × 488 frame. */
export function newBanner(theme = "aurora", palette = 0): SceneDocument {
  return generateDocument({
    ...appGeneration,
    theme,
    palette,
    ref: { ...bannerReferenceSize },
    model: "iphone",
    layout: defaultBannerLayout,
  });
}

/** A new project in the interface's language with the default format's set and a banner. */
export function newScreenshotProject(theme = "aurora", palette = 0): ScreenshotProject {
  const format = storeFormats[defaultFormat]!;
  const key = profileKey(format);
  return {
    version: 2,
    locale: uiLocale,
    locales: [uiLocale],
    format: defaultFormat,
    profiles: { [key]: newProfile(format, theme, palette) },
    profileFormats: { [key]: defaultFormat },
    banner: newBanner(theme, palette),
    uploads: {},
  };
}

/**
 * The format recorded for a profile: its `profileFormats` entry when that names a format of
 * this profile, else the profile's first format. An older id, another profile's format or a
 * missing map all count as no entry.
 */
export function profileFormat(project: Pick<ScreenshotProject, "profileFormats">, key: ProfileKey): string {
  const map: unknown = project.profileFormats;
  const entry = map !== null && typeof map === "object" && Object.hasOwn(map, key) ? (map as Record<string, unknown>)[key] : undefined;
  const format = typeof entry === "string" && Object.hasOwn(storeFormats, entry) ? storeFormats[entry]! : undefined;
  return format && profileKey(format) === key ? (entry as string) : firstFormatOfProfile(key)!;
}
