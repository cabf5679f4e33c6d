// What the store package holds and what stops it, as one ordered list of steps: the checks of
// the sets, then per language its own checks and its files, in the order the archive receives
// them. The export dialog and the export read this one plan, so they never disagree.

import { translate } from "../../foundation/i18n";
import { packageLayout } from "../../foundation/packageLayout";
import { bannerSize, storeFormats, type ProfileKey, type StoreFormat, type StorePlatform } from "../../document/formats";
import { profileFormat, type ScreenshotProject } from "../../document/project";
import { countRealScreens, slidesWithSampleScreens } from "../../document/screens";
import type { SceneDocument } from "../../render/types";
import { isExportLocale, type EditorMode } from "../editorView";
import { profileDoc } from "../preview/storeRules";

export type ExportFileFormat = "png" | "jpg";

export const packageFileName = "assets-da-loja.zip";

/** A message key with its values; translated only when it is shown. */
export interface ExportFailure {
  key: string;
  params?: Record<string, string | number>;
}

export interface ExportProfile {
  key: ProfileKey;
  label: string;
  doc: SceneDocument | undefined;
  fmt: StoreFormat;
}

const labels: Record<ProfileKey, () => string> = {
  "ios-phone": () => "iPhone",
  "ios-tablet": () => "iPad",
  "android-phone": () => translate("Android phone"),
  "android-tablet": () => "Android tablet",
};

function exportProfile(project: ScreenshotProject, key: ProfileKey): ExportProfile {
  // Through profileFormat only: a record naming another profile's format must not draw this
  // set at that size or file it under that set's device name.
  return { key, label: labels[key](), doc: profileDoc(project, key), fmt: storeFormats[profileFormat(project, key)]! };
}

/**
 * The sets a store's package holds: Google Play always both; the App Store the iPhone set, and
 * the iPad set only when it shows at least one of the user's screenshots.
 */
export function exportProfiles(project: ScreenshotProject, platform: StorePlatform): ExportProfile[] {
  if (platform === "android") return [exportProfile(project, "android-phone"), exportProfile(project, "android-tablet")];
  const profiles = [exportProfile(project, "ios-phone")];
  const tablet = profileDoc(project, "ios-tablet");
  if (tablet && countRealScreens(tablet) > 0) profiles.push(exportProfile(project, "ios-tablet"));
  return profiles;
}

/** The first failing check of a set: missing, sample screens, too many slides. */
export function profileFailure(profile: ExportProfile): ExportFailure | null {
  const { doc, label: name, fmt } = profile;
  if (!doc) return { key: "Create the {name} set: pick a size in that category and add your screenshots.", params: { name } };
  const samples = slidesWithSampleScreens(doc);
  if (samples.length > 0)
    return {
      key: "{name}: slide {slides} still uses a sample screen. Add the real app screenshot.",
      params: { name, slides: samples.join(", ") },
    };
  if (doc.slides.length > fmt.maxScreenshots)
    return { key: "{name} accepts up to {max} screenshots.", params: { name, max: fmt.maxScreenshots } };
  return null;
}

/** One line of the dialog's package list. */
export interface PlanLine {
  ok: boolean;
  label: string;
  width: number;
  height: number;
  /** The set's slide count, or null when the set does not exist. */
  slides: number | null;
  /** 1-based numbers of the slides that still show sample screens. */
  samples: number[];
}

export function planLines(project: ScreenshotProject, platform: StorePlatform): PlanLine[] {
  return exportProfiles(project, platform).map(({ label, doc, fmt }) => {
    const samples = doc ? slidesWithSampleScreens(doc) : [];
    return {
      ok: doc !== undefined && samples.length === 0,
      label,
      width: fmt.width,
      height: fmt.height,
      slides: doc?.slides.length ?? null,
      samples,
    };
  });
}

/** One file of the package: what to draw, at which size and language, and the failure when encoding gives nothing. */
export interface PackageEntry {
  name: string;
  doc: SceneDocument;
  slide: number;
  width: number;
  height: number;
  locale: string;
  encodeFailure: ExportFailure;
}

export type PackageStep = { kind: "file"; entry: PackageEntry } | { kind: "fail"; failure: ExportFailure | null };

const twoDigits = (n: number) => String(n).padStart(2, "0");

// The entry names, e.g. "fastlane/metadata/android/pt-BR/images/featureGraphic.png",
// "fastlane/metadata/android/pt-BR/images/phoneScreenshots/01.png",
// "arte-promocional/pt-BR/banner-1024x500.png" and "fastlane/screenshots/pt-BR/iPhone 17 Pro Max-01.png".
const { appStore, googlePlay } = packageLayout;
const playImages = (locale: string) => `${googlePlay.metadata}${locale}/${googlePlay.images}/`;

function bannerName(platform: StorePlatform, locale: string, ext: ExportFileFormat): string {
  return platform === "android"
    ? `${playImages(locale)}${googlePlay.banner}.${ext}`
    : `${appStore.promotionalArt}${locale}/${appStore.banner}.${ext}`;
}

function slideName(platform: StorePlatform, locale: string, deviceName: string, n: number, ext: ExportFileFormat): string {
  return platform === "android"
    ? `${playImages(locale)}${deviceName}/${twoDigits(n)}.${ext}`
    : `${appStore.screenshots}${locale}/${deviceName}-${twoDigits(n)}.${ext}`;
}

/**
 * The package of the store as steps in export order. A failure is the last step: the set checks
 * come first, before anything is drawn; a language's checks come at that language's turn. A
 * project without languages fails at once, without a reason, rather than saving an empty archive.
 */
export function packagePlan(project: ScreenshotProject, platform: StorePlatform, ext: ExportFileFormat): PackageStep[] {
  const profiles = exportProfiles(project, platform);
  for (const profile of profiles) {
    const failure = profileFailure(profile);
    if (failure) return [{ kind: "fail", failure }];
  }
  if (project.locales.length === 0) return [{ kind: "fail", failure: null }];
  const steps: PackageStep[] = [];
  const banner = project.banner;
  for (const locale of project.locales) {
    if (!isExportLocale(locale))
      return [...steps, { kind: "fail", failure: { key: "Invalid language for export: {locale}", params: { locale } } }];
    if (platform === "android" && slidesWithSampleScreens(banner).length > 0)
      return [
        ...steps,
        { kind: "fail", failure: { key: "The banner (feature graphic) still uses a sample screen. Add the real app screenshot." } },
      ];
    steps.push({
      kind: "file",
      entry: {
        name: bannerName(platform, locale, ext),
        doc: banner,
        slide: 0,
        ...bannerSize,
        locale,
        encodeFailure: { key: "Could not create the feature graphic." },
      },
    });
    for (const { doc, fmt, label } of profiles) {
      doc!.slides.forEach((_, index) =>
        steps.push({
          kind: "file",
          entry: {
            name: slideName(platform, locale, fmt.deviceName, index + 1, ext),
            doc: doc!,
            slide: index,
            width: fmt.width,
            height: fmt.height,
            locale,
            encodeFailure: { key: "Could not create image {n} of {name}.", params: { n: index + 1, name: label } },
          },
        }),
      );
    }
  }
  return steps;
}

/** The single export's suggested name, e.g. "screenshot-03-pt-BR.png" or "banner-01-en-US.jpg". */
export function singleExportName(mode: EditorMode, slide: number, locale: string, ext: ExportFileFormat): string {
  return `${mode === "banner" ? "banner" : "screenshot"}-${twoDigits(slide + 1)}-${locale}.${ext}`;
}

/** The single export's pixel size: the banner's, or the current format's. */
export function singleExportSize(mode: EditorMode, format: Pick<StoreFormat, "width" | "height">): { width: number; height: number } {
  return mode === "banner" ? { ...bannerSize } : { width: format.width, height: format.height };
}

/** The text of a failure in the interface language. */
export function failureText(failure: ExportFailure): string {
  return translate(failure.key, failure.params);
}

/** The package notice: the reason translated first, then set into the outer sentence. */
export function packageFailureNotice(reason: string | null): string {
  return reason ? translate("Could not export the package. {reason}", { reason }) : translate("Could not export the package.");
}
