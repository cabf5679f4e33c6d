// The screenshot editor's document operations as plain functions: (project, mode, arguments)
// to the next project. Each copies only the document it changes, keeps untouched slides,
// documents and uploads as the same objects, and returns the very same project when nothing
// changes, so that such an edit leaves no undo step.

import { deviceModelForFormat, formatById, profileKey, type ProfileKey } from "../document/formats";
import type { ScreenshotProject } from "../document/project";
import { fillScreens, mainScreens, uploadedScreens } from "../document/screens";
import { applyPalette, currentPalette } from "../generator/recolor";
import { appGeneration } from "../document/generation";
import { brandCarryOver, copyTitles, generateDocument } from "../generator/generate";
import { defaultBannerLayout } from "../generator/layouts";
import type { Palette } from "../generator/palettes";
import { setDeviceScreen } from "../render/devices";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import { deepClone, reuseUnchanged, unchangedDocument } from "../document/clone";
import { deviceAt, editedDocument, removeImageRefs } from "../document/documentEdits";
import type { Point } from "../editor/canvasGeometry";
import { editedSlide, sameDrawing } from "../editor/liveEdits";

export { changeFormat, switchStore } from "./formatOps";

/** "set": the store screenshots of the current format; "banner": the banner. */
export type EditorMode = "set" | "banner";

/** The profile key of the project's format. */
export function currentProfileKey(project: ScreenshotProject): ProfileKey {
  return profileKey(formatById(project.format)!);
}

/** The document being edited: the banner, or the set of the project's format. */
export function currentDocument(project: ScreenshotProject, mode: EditorMode): SceneDocument {
  return mode === "banner" ? project.banner : project.profiles[currentProfileKey(project)]!;
}

/** The device model of new devices and regenerated documents. */
export function currentModel(project: ScreenshotProject, mode: EditorMode): string {
  if (mode === "banner") return "iphone";
  return deviceModelForFormat(formatById(project.format)!);
}

/** The project with the current document replaced; the same project when it is the same document. */
export function withCurrentDocument(project: ScreenshotProject, mode: EditorMode, doc: SceneDocument): ScreenshotProject {
  if (doc === currentDocument(project, mode)) return project;
  if (mode === "banner") return { ...project, banner: doc };
  return { ...project, profiles: { ...project.profiles, [currentProfileKey(project)]: doc } };
}

/** The editor's document edit: the mutation runs on a copy of the current document. */
export function editCurrent(project: ScreenshotProject, mode: EditorMode, mutation: (copy: SceneDocument) => void): ScreenshotProject {
  return withCurrentDocument(project, mode, editedDocument(currentDocument(project, mode), mutation));
}

/**
 * The layer edit of `editCurrent` with `editLayer`, copying only the edited layer: the other
 * slides, layers and fields stay the same objects, and a mutation that changes nothing (or a
 * layer that is not there) gives the very same project.
 */
export function editSlideLayer(
  project: ScreenshotProject,
  mode: EditorMode,
  slideIndex: number,
  layerId: string,
  mutation: (layer: Layer) => void,
): ScreenshotProject {
  const doc = currentDocument(project, mode);
  const slide = doc.slides[slideIndex];
  if (!slide) return project;
  const edited = editedSlide(slide, layerId, mutation);
  if (sameDrawing(edited, slide)) return project;
  const slides = [...doc.slides];
  slides[slideIndex] = edited;
  return withCurrentDocument(project, mode, { ...doc, slides });
}

/** Every document of the project (banner and profiles) passed through `change`. */
function everyDocument(project: ScreenshotProject, change: (doc: SceneDocument) => SceneDocument): ScreenshotProject {
  const banner = change(project.banner);
  const entries = Object.entries(project.profiles).map(([key, doc]) => [key, change(doc)] as const);
  const profilesChanged = entries.some(([key, doc]) => doc !== project.profiles[key]);
  if (banner === project.banner && !profilesChanged) return project;
  return { ...project, banner, profiles: profilesChanged ? Object.fromEntries(entries) : project.profiles };
}

/** Re-colours the banner and every store size from its own palette to `palette`. */
export function applyPaletteEverywhere(project: ScreenshotProject, palette: Palette): ScreenshotProject {
  return everyDocument(project, (doc) => editedDocument(doc, (copy) => applyPalette(copy, currentPalette(doc), palette)));
}

const nonEmpty = (screens: string[]) => screens.filter((screen) => screen !== "");

/**
 * A new theme (and palette) for the current document, or a banner layout when `layout` is
 * given: slides, texts and background are generated anew, the user's screenshots stay; with a
 * layout the theme, palette, background, brand and the first slide's texts stay too.
 */
export function regenerate(
  project: ScreenshotProject,
  mode: EditorMode,
  theme: string,
  palette: number,
  layout?: string,
): ScreenshotProject {
  const old = currentDocument(project, mode);
  const banner = mode === "banner";
  const fresh = generateDocument({
    ...appGeneration,
    theme,
    palette,
    ref: old.ref,
    model: currentModel(project, mode),
    count: old.slides.length,
    layout: banner ? (layout ?? old.layout ?? defaultBannerLayout) : undefined,
    ...(layout !== undefined ? brandCarryOver(old) : {}),
  });
  fillScreens(fresh, banner ? uploadedScreens(old) : nonEmpty(mainScreens(old)));
  if (layout !== undefined && old.slides[0] && fresh.slides[0]) copyTitles(old.slides[0], fresh.slides[0]);
  return editCurrent(project, mode, (doc) => {
    const fields: Array<keyof SceneDocument> = ["theme", "palette", "slides", "layout", "brand", "plain"];
    if (layout === undefined) fields.push("bg");
    const target = doc as unknown as Record<string, unknown>;
    for (const field of fields) {
      if (fresh[field] === undefined) delete target[field];
      else target[field] = fresh[field];
    }
  });
}

/** The limit of slides of the current set: the format's `maxScreenshots`. */
export function slideLimit(project: ScreenshotProject): number {
  return formatById(project.format)!.maxScreenshots;
}

/**
 * One more slide at the end of the current set, generated in its theme and carrying the next
 * of its screenshots; the same project when the set is at the store's limit.
 */
export function addSlide(project: ScreenshotProject, mode: EditorMode): ScreenshotProject {
  const doc = currentDocument(project, mode);
  const n = doc.slides.length;
  if (mode === "set" && n >= slideLimit(project)) return project;
  const gen = generateDocument({
    ...appGeneration,
    theme: doc.theme,
    palette: doc.palette,
    ref: doc.ref,
    model: currentModel(project, mode),
    count: n + 1,
    ...brandCarryOver(doc),
  });
  const slide = gen.slides[n]!;
  const screens = nonEmpty(mainScreens(doc));
  if (screens.length > 0) fillScreens({ ...gen, slides: [slide] }, [screens[n % screens.length]!]);
  return editCurrent(project, mode, (copy) => copy.slides.push(slide));
}

/** Removes slide i; a set keeps its last slide. */
export function deleteSlide(project: ScreenshotProject, mode: EditorMode, i: number): ScreenshotProject {
  if (currentDocument(project, mode).slides.length <= 1) return project;
  return editCurrent(project, mode, (copy) => copy.slides.splice(i, 1));
}

/** Inserts a copy of slide i after it, with new ids for the slide and each of its layers. */
export function duplicateSlide(project: ScreenshotProject, mode: EditorMode, i: number, newId: () => string): ScreenshotProject {
  return editCurrent(project, mode, (copy) => {
    const slide = copy.slides[i];
    if (!slide) return;
    const twin = deepClone(slide);
    twin.id = newId();
    for (const layer of twin.layers) layer.id = newId();
    copy.slides.splice(i + 1, 0, twin);
  });
}

/** Swaps slide i with its neighbour on the left (-1) or right (+1) when there is one. */
export function moveSlide(project: ScreenshotProject, mode: EditorMode, i: number, direction: -1 | 1): ScreenshotProject {
  return editCurrent(project, mode, (copy) => {
    const j = i + direction;
    if (!copy.slides[i] || !copy.slides[j]) return;
    [copy.slides[i], copy.slides[j]] = [copy.slides[j]!, copy.slides[i]!];
  });
}

/** Puts the screenshots on the devices of the current store size and of the banner. */
export function fillPhones(project: ScreenshotProject, refs: readonly string[]): ScreenshotProject {
  const fill = (doc: SceneDocument) => editedDocument(doc, (copy) => fillScreens(copy, refs));
  const setKey = currentProfileKey(project);
  const set = project.profiles[setKey]!;
  const filledSet = fill(set);
  const banner = fill(project.banner);
  if (filledSet === set && banner === project.banner) return project;
  return { ...project, banner, profiles: filledSet === set ? project.profiles : { ...project.profiles, [setKey]: filledSet } };
}

/** The project with one more upload. */
export function addUpload(project: ScreenshotProject, id: string, dataUrl: string): ScreenshotProject {
  return { ...project, uploads: { ...project.uploads, [id]: dataUrl } };
}

/** Deletes an upload together with every use of it in every document. */
export function removeUpload(project: ScreenshotProject, id: string): ScreenshotProject {
  const ref = `up:${id}`;
  const cleaned = everyDocument(project, (doc) => {
    const copy = reuseUnchanged(doc, removeImageRefs(doc, ref));
    return unchangedDocument(doc, copy) ? doc : copy;
  });
  if (!Object.hasOwn(project.uploads, id)) return cleaned;
  const { [id]: _removed, ...uploads } = project.uploads;
  return { ...cleaned, uploads };
}

/**
 * Uploaded references dropped on slide i at a point: one goes onto the device under the point
 * (or the slide's main device); several fill the slides from i to the last. `placed` is false
 * when a single reference found no device on the slide.
 */
export function dropOnSlide(
  project: ScreenshotProject,
  mode: EditorMode,
  i: number,
  point: Point,
  refs: readonly string[],
): { project: ScreenshotProject; placed: boolean } {
  const slide = currentDocument(project, mode).slides[i];
  if (!slide || refs.length === 0) return { project, placed: refs.length > 1 };
  if (refs.length > 1) {
    const next = editCurrent(project, mode, (copy) => fillScreens({ ...copy, slides: copy.slides.slice(i) }, refs));
    return { project: next, placed: true };
  }
  const device = deviceAt(slide, point);
  if (!device) return { project, placed: false };
  const next = editCurrent(project, mode, (copy) => {
    const target = copy.slides[i]!.layers.find((layer) => layer.id === device.id);
    if (target?.type === "device") setDeviceScreen(target, refs[0]!);
  });
  return { project: next, placed: true };
}
