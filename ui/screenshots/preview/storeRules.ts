// The store rules under the listing preview, and the values the preview derives from the
// project: the subtitle line, the stand-in icon and the picture widths of both stores.

import { translate } from "../../foundation/i18n";
import { profileKey, type ProfileKey, type StoreFormat } from "../../document/formats";
import type { ScreenshotProject } from "../../document/project";
import { countRealScreens, slidesWithSampleScreens } from "../../document/screens";
import { layerText } from "../../render/text";
import type { TextLayer } from "../../document/scene/layers";
import type { Background, SceneDocument } from "../../render/types";

export interface StoreRule {
  ok: boolean;
  text: string;
}

/** The project's slide set of a profile, or undefined when it was never opened. */
export function profileDoc(project: Pick<ScreenshotProject, "profiles">, key: ProfileKey): SceneDocument | undefined {
  return Object.hasOwn(project.profiles, key) ? project.profiles[key] : undefined;
}

const cleanSet = (doc: SceneDocument | undefined) => doc !== undefined && slidesWithSampleScreens(doc).length === 0;

/** What the current store needs, in checklist order. */
export function exportRules(project: ScreenshotProject, format: StoreFormat): StoreRule[] {
  if (format.platform === "android") {
    const banner = project.banner;
    return [
      { ok: countRealScreens(banner) > 0 || slidesWithSampleScreens(banner).length === 0, text: "Feature graphic 1024 × 500" },
      { ok: cleanSet(profileDoc(project, "android-phone")), text: translate("Phone screenshots") },
      { ok: cleanSet(profileDoc(project, "android-tablet")), text: translate("Tablet screenshots") },
    ];
  }
  const doc = profileDoc(project, profileKey(format));
  const count = doc?.slides.length ?? 0;
  return [
    { ok: doc !== undefined && countRealScreens(doc) > 0, text: translate("Real screenshots in the selected profile") },
    { ok: count <= format.maxScreenshots, text: `${count} / ${format.maxScreenshots} screenshots` },
  ];
}

/** The first slide's title in the language, without emphasis marks, on one line; "" without one. */
export function subtitleLine(doc: SceneDocument, locale: string): string {
  const title = doc.slides[0]?.layers.find((layer): layer is TextLayer => layer.type === "text" && layer.role === "title");
  if (!title) return "";
  return layerText(title, "text", locale).replace(/[*_]/g, "").replace(/\s+/g, " ").trim();
}

export interface FallbackIcon {
  /** The 145-degree gradient's two colours. */
  from: string;
  to: string;
  letters: string;
}

/** The square shown when the project has no icon: the set's background colours and the name's first letters. */
export function fallbackIcon(background: Background, appName: string): FallbackIcon {
  const bg = background as Partial<{ colors: string[]; blobs: { c: string }[]; color: string; base: string }>;
  const from = bg.colors?.[0] ?? bg.blobs?.[0]?.c ?? bg.color ?? "#6d4aff";
  const to = bg.colors?.[1] ?? bg.base ?? "#222";
  const letters = [...appName.trim()].slice(0, 2).join("").toUpperCase() || "A";
  return { from, to, letters };
}

export interface PreviewSizes {
  /** Height over width of the set's slides. */
  aspect: number;
  landscape: boolean;
  /** App Store listing row: six slides at this width. */
  iosRow: number;
  /** App Store search result: how many slides, and their width. */
  iosSearch: { count: number; width: number };
  /** Google Play row: the slides' width and the banner's, as high as the slides. */
  playSlide: number;
  playBanner: number;
}

/** Picture widths in CSS pixels for a store format. */
export function previewSizes(format: Pick<StoreFormat, "width" | "height">): PreviewSizes {
  const aspect = format.height / format.width;
  const landscape = aspect < 1;
  const k = landscape ? 150 : 64;
  const rowHeight = Math.round(k * aspect);
  return {
    aspect,
    landscape,
    iosRow: landscape ? 236 : 124,
    iosSearch: landscape ? { count: 1, width: 248 } : { count: 3, width: 78 },
    playSlide: k,
    playBanner: Math.round((rowHeight * 1024) / 500),
  };
}
