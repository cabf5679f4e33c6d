// A record can pass the validator and still break the editor: no set for the current format,
// a set without slides, a list where a map belongs. This is the one place that decides, between
// loading and editing, what is added and what makes the record unusable.
import { formatById, profileKey } from "./formats";
import type { LoadResult } from "./load";
import { newProfile, newScreenshotProject, type ScreenshotProject } from "./project";

const isMap = (value: unknown): value is Record<string, unknown> => value !== null && typeof value === "object" && !Array.isArray(value);

// Every slide is a map with a list of layers (the validator saw to the list), every layer a map.
function hasUsableSlides(doc: { slides: readonly unknown[] }): boolean {
  return doc.slides.every((slide) => isMap(slide) && (slide.layers as unknown[]).every(isMap));
}

function isUsable(project: ScreenshotProject): boolean {
  const { profiles, uploads, locales, profileFormats } = project as unknown as Record<string, unknown>;
  if (!isMap(profiles) || !isMap(uploads)) return false;
  if (!Object.values(uploads).every((text) => typeof text === "string")) return false;
  if (!(locales as unknown[]).every((locale) => typeof locale === "string")) return false;
  if (profileFormats !== undefined && !isMap(profileFormats)) return false;
  const current = project.profiles[profileKey(formatById(project.format)!)];
  const documents = [project.banner, ...Object.values(project.profiles)];
  if (project.banner.slides.length === 0 || (current !== undefined && current.slides.length === 0)) return false;
  return documents.every(hasUsableSlides);
}

/**
 * The loaded project as the editor can work on it. Adds only what is missing: the
 * `profileFormats` map, its entry for the current profile (the project's format), the current
 * format's set, and `locale` at the end of `locales`; every other field, unknown ones included,
 * is kept, and a project that lacks nothing comes back as the same object. A record the editor
 * cannot use becomes a protected default, so that its stored text survives.
 */
export function editableProject(result: LoadResult): LoadResult {
  if (result.protected) return result;
  const project = result.project;
  if (!isUsable(project)) return { project: newScreenshotProject(), protected: true };
  const format = formatById(project.format)!;
  const key = profileKey(format);
  const changes: Partial<ScreenshotProject> = {};
  if (project.profileFormats === undefined || project.profileFormats[key] !== project.format) {
    changes.profileFormats = { ...project.profileFormats, [key]: project.format };
  }
  if (project.profiles[key] === undefined) changes.profiles = { ...project.profiles, [key]: newProfile(format) };
  if (!project.locales.includes(project.locale)) changes.locales = [...project.locales, project.locale];
  if (Object.keys(changes).length === 0) return result;
  return { project: { ...project, ...changes }, protected: false };
}
