// Judging stored values: a scene document, the current project record and the older record.
// Each checks only what it lists; what else the editor needs is left to `editableProject`.
import type { SceneDocument } from "../render/types";
import { isFormatId } from "./formats";
import type { ScreenshotProject } from "./project";

/** An older frame as stored; read only. */
export interface LegacyFrame {
  id: string;
  /** "banner" marks the banner; anything else is a slide. */
  kind?: string;
  /** Locale → texts of the frame. */
  copies: Record<string, { title?: string; subtitle?: string; badge?: string }>;
  screenshot?: string;
  background?: string;
  accent?: string;
  /** "solid", "photo", anything else a gradient. */
  backgroundStyle?: string;
  photo?: string;
  textColor?: string;
  badgeEnabled?: boolean;
  badgeColor?: string;
  badgeBackground?: string;
}

/** The older form of the screenshot project; converted on load, never written. */
export interface LegacyScreenshotProject {
  frames: LegacyFrame[];
  /** Base language; "" stands for "pt-BR". */
  locale: string;
  format?: string;
  profiles?: Record<string, LegacyFrame[]>;
  profileFormats?: Record<string, string>;
}

type Loose = Record<string, unknown>;

// Present as the stored form understands it: not null, false, 0, "" or absent.
const present = (value: unknown): value is NonNullable<unknown> => Boolean(value);

const presentObject = (value: unknown): value is Loose => present(value) && typeof value === "object";

export function isSlideDoc(value: unknown): value is SceneDocument {
  if (!presentObject(value)) return false;
  const { theme, slides, bg, ref } = value;
  return (
    typeof theme === "string" &&
    Array.isArray(slides) &&
    slides.every((slide: unknown) => presentObject(slide) && Array.isArray(slide.layers)) &&
    present(bg) &&
    presentObject(ref) &&
    typeof ref.h === "number"
  );
}

export function isScreenshotProject(value: unknown): value is ScreenshotProject {
  if (!presentObject(value)) return false;
  const { version, locale, format, profiles, banner, uploads, locales } = value;
  return (
    version === 2 &&
    typeof locale === "string" &&
    isFormatId(format) &&
    presentObject(profiles) &&
    Object.values(profiles).every(isSlideDoc) &&
    isSlideDoc(banner) &&
    presentObject(uploads) &&
    Array.isArray(locales)
  );
}

export function isLegacyScreenshotProject(value: unknown): value is LegacyScreenshotProject {
  if (!presentObject(value)) return false;
  const { frames, locale } = value;
  return (
    Array.isArray(frames) &&
    frames.length > 0 &&
    frames.every((frame: unknown) => presentObject(frame) && typeof frame.id === "string" && presentObject(frame.copies)) &&
    typeof locale === "string"
  );
}
