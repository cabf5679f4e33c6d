// Changing the store size: a set of the same orientation only takes the new frame, another
// orientation is generated anew, and a profile opened for the first time starts from the
// current set's theme, palette and screenshots.

import { deviceModelForFormat, formatById, formatReferenceSize, profileKey, sameOrientation, type StoreFormat } from "../document/formats";
import { newProfile, profileFormat, type ScreenshotProject } from "../document/project";
import { fillScreens, mainScreens } from "../document/screens";
import { appGeneration } from "../document/generation";
import { brandCarryOver, copyTitles, generateDocument } from "../generator/generate";
import type { SceneDocument } from "../render/types";
import { deepClone } from "../document/clone";

const userScreens = (doc: SceneDocument) => mainScreens(doc).filter((screen) => screen !== "");

/**
 * The source set generated again for the format, with the source's theme, palette and slide
 * count; a branded source keeps its brand, background and every slide's texts.
 */
function rebuild(source: SceneDocument, format: StoreFormat): SceneDocument {
  const doc = generateDocument({
    ...appGeneration,
    theme: source.theme,
    palette: source.palette,
    ref: formatReferenceSize(format),
    model: deviceModelForFormat(format),
    count: source.slides.length,
    ...brandCarryOver(source),
  });
  if (source.brand) {
    doc.bg = deepClone(source.bg);
    doc.slides.forEach((slide, k) => {
      const from = source.slides[k];
      if (from) copyTitles(from, slide);
    });
  }
  fillScreens(doc, userScreens(source));
  return doc;
}

function profileFor(project: ScreenshotProject, format: StoreFormat): SceneDocument {
  const target = formatReferenceSize(format);
  // A stored set without slides (a record may hold one) counts as never opened.
  const existing = project.profiles[profileKey(format)];
  if (existing && existing.slides.length > 0) {
    if (!sameOrientation(existing.ref, target)) return rebuild(existing, format);
    return existing.ref.h === target.h ? existing : { ...existing, ref: target };
  }
  const source = project.profiles[profileKey(formatById(project.format)!)];
  if (!source) return newProfile(format);
  if (source.brand) return rebuild(source, format);
  const doc = newProfile(format, source.theme, source.palette);
  fillScreens(doc, userScreens(source));
  return doc;
}

/** The project edited at another store size; the same project for an unknown id or no change. */
export function changeFormat(project: ScreenshotProject, id: string): ScreenshotProject {
  const format = formatById(id);
  if (!format) return project;
  const key = profileKey(format);
  const profile = profileFor(project, format);
  if (project.format === id && project.profiles[key] === profile && project.profileFormats?.[key] === id) return project;
  return {
    ...project,
    format: id,
    profiles: { ...project.profiles, [key]: profile },
    profileFormats: { ...project.profileFormats, [key]: id },
  };
}

/** Enters a store at the phone size last used in it (its first phone size otherwise). */
export function switchStore(project: ScreenshotProject, platform: "ios" | "android"): ScreenshotProject {
  return changeFormat(project, profileFormat(project, profileKey(platform, "phone")));
}
