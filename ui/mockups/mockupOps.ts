// The mockups editor's operations as plain functions from a project to the next one. Each copies
// only the scene, keeps the uploads map and whatever did not change as the same objects, and
// returns the very same project when nothing changes, so that such an edit leaves no undo step.

import { formatById, profileKey, screenshotProjectKey } from "../document/formats";
import { loadScreenshotProject } from "../document/load";
import { fillScreens, uploadedScreens } from "../document/screens";
import { readOrNull, type RecordStore } from "../foundation/storage";
import { appGeneration } from "../document/generation";
import { brandCarryOver, copyTitles, generateDocument } from "../generator/generate";
import type { Palette } from "../generator/palettes";
import { applyPalette, currentPalette } from "../generator/recolor";
import { setDeviceScreen } from "../render/devices";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import type { Point } from "../editor/canvasGeometry";
import { reuseUnchanged, unchangedDocument } from "../document/clone";
import { deviceAt, editedDocument, findLayer, removeImageRefs } from "../document/documentEdits";
import { panelOf, type LayerPanel } from "../editor/editorApi";
import { defaultMockupLayout, findMockupAspect, mockupRef, type MockupAspect, type MockupProject } from "./mockupProject";

/** Texts are edited and drawn in this language whatever the interface speaks: it is stored data. */
export const mockupLocale = "pt-BR";

/** The model of new devices and regenerated scenes. */
export const mockupModel = "iphone";

export const mockupExportScales = [1, 2, 3] as const;
export type MockupExportScale = (typeof mockupExportScales)[number];
export type MockupFileFormat = "png" | "jpg";

/** The project with its scene replaced; the same project when it is the same scene. */
function withDoc(project: MockupProject, doc: SceneDocument): MockupProject {
  return doc === project.doc ? project : { ...project, doc };
}

/** The editor's scene edit: the mutation runs on a copy, untouched parts keep their objects. */
export function editMockupScene(project: MockupProject, mutation: (copy: SceneDocument) => void): MockupProject {
  return withDoc(project, editedDocument(project.doc, mutation));
}

export interface RegenerateOptions {
  theme?: { id: string; palette: number };
  layout?: string;
  format?: string;
}

/**
 * A new scene from the generator. A theme brings its background and texts; without one the
 * scene keeps its brand, title, subtitle and background. The uploaded pictures always stay.
 */
export function regenerateMockup(project: MockupProject, options: RegenerateOptions): MockupProject {
  const old = project.doc;
  const format = options.format ?? project.format;
  const themed = options.theme !== undefined;
  const fresh = generateDocument({
    ...appGeneration,
    theme: options.theme?.id ?? old.theme,
    palette: options.theme?.palette ?? old.palette,
    ref: mockupRef(format),
    model: mockupModel,
    layout: options.layout ?? old.layout ?? defaultMockupLayout,
    ...(themed ? {} : brandCarryOver(old)),
  });
  fillScreens(fresh, uploadedScreens(old));
  if (!themed) {
    if (old.slides[0] && fresh.slides[0]) copyTitles(old.slides[0], fresh.slides[0]);
    fresh.bg = old.bg;
  }
  return { ...project, format, doc: fresh };
}

export type FormatChange = { kind: "none" } | { kind: "rebuilt"; project: MockupProject } | { kind: "scaled"; project: MockupProject };

/**
 * A scene made from a template is rebuilt in the new format; any other keeps its layers where
 * they are across, and moves them down in proportion to the new frame's height.
 */
export function changeMockupFormat(project: MockupProject, format: string): FormatChange {
  if (format === project.format || !findMockupAspect(format)) return { kind: "none" };
  if (project.doc.layout) return { kind: "rebuilt", project: regenerateMockup(project, { format }) };
  const ref = mockupRef(format);
  const factor = ref.h / project.doc.ref.h;
  const doc = editedDocument(project.doc, (copy) => {
    copy.ref = ref;
    for (const slide of copy.slides) for (const layer of slide.layers) layer.y *= factor;
  });
  return { kind: "scaled", project: { ...project, format, doc } };
}

export type DropDecision = { kind: "nothing" } | { kind: "fill" } | { kind: "device"; id: string } | { kind: "no-device" };

/**
 * What the uploaded references dropped at a point do: several fill the devices widest first,
 * one goes to the device under the point or else the widest, none does nothing.
 */
export function dropDecision(doc: SceneDocument, point: Point, refs: readonly string[]): DropDecision {
  if (refs.length === 0) return { kind: "nothing" };
  if (refs.length > 1) return { kind: "fill" };
  const slide = doc.slides[0];
  const device = slide && deviceAt(slide, point);
  return device ? { kind: "device", id: device.id } : { kind: "no-device" };
}

/** The project after the decision; the same project for "nothing" and "no-device". */
export function applyDrop(project: MockupProject, decision: DropDecision, refs: readonly string[]): MockupProject {
  switch (decision.kind) {
    case "fill":
      return editMockupScene(project, (copy) => fillScreens(copy, refs));
    case "device":
      return editMockupScene(project, (copy) => {
        const target = copy.slides[0]?.layers.find((layer) => layer.id === decision.id);
        if (target?.type === "device") setDeviceScreen(target, refs[0]!);
      });
    default:
      return project;
  }
}

/** Puts the references on the scene's devices in turn, widest first. */
export function fillMockupScreens(project: MockupProject, refs: readonly string[]): MockupProject {
  return editMockupScene(project, (copy) => fillScreens(copy, refs));
}

/** Deletes an upload together with every use of it in the scene. */
export function removeMockupUpload(project: MockupProject, id: string): MockupProject {
  const copy = reuseUnchanged(project.doc, removeImageRefs(project.doc, `up:${id}`));
  const cleaned = withDoc(project, unchangedDocument(project.doc, copy) ? project.doc : copy);
  if (!Object.hasOwn(project.uploads, id)) return cleaned;
  const { [id]: _removed, ...uploads } = project.uploads;
  return { ...cleaned, uploads };
}

/** Re-colours the scene from its own palette to `palette`. */
export function recolorMockup(project: MockupProject, palette: Palette): MockupProject {
  return editMockupScene(project, (copy) => applyPalette(copy, currentPalette(project.doc), palette));
}

/**
 * The palette of the project's screenshots: that of the set of the screenshot project's own
 * format (a stored record that cannot be read gives the default project's), or null when there
 * is no screenshot record or it has no set for its format.
 */
export function screenshotPalette(projectId: string, store: RecordStore): Palette | null {
  const key = screenshotProjectKey(projectId);
  if (!readOrNull(store, key)) return null;
  try {
    const { project } = loadScreenshotProject(key, store);
    const format = formatById(project.format);
    const doc = format ? project.profiles[profileKey(format)] : undefined;
    return doc ? currentPalette(doc) : null;
  } catch {
    return null;
  }
}

/** The side panel that fits a layer of the scene, or null when the id names none. */
export function panelForLayer(doc: SceneDocument, layerId: string | null): LayerPanel | null {
  const layer: Layer | undefined = findLayer(doc, 0, layerId);
  return layer ? panelOf(layer) : null;
}

/** Pixel size of an export at a scale. */
export function mockupExportSize(aspect: MockupAspect, scale: number): { width: number; height: number } {
  return { width: aspect.width * scale, height: aspect.height * scale };
}

/** A scene without background keeps its transparency, which only PNG carries. */
export function isTransparentScene(doc: SceneDocument): boolean {
  return doc.bg.type === "none";
}

export function effectiveFileFormat(doc: SceneDocument, chosen: MockupFileFormat): MockupFileFormat {
  return isTransparentScene(doc) ? "png" : chosen;
}

/** "<name>-mockup-<w>x<h>.<ext>", the name trimmed and freed of path separators, "mockup" when empty. */
export function mockupFileName(appName: string, width: number, height: number, format: MockupFileFormat): string {
  const name = appName.trim().replace(/[/\\:]/g, "-") || "mockup";
  return `${name}-mockup-${width}x${height}.${format}`;
}
