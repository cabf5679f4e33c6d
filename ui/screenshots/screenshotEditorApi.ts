// The screenshot editor's operations, and the record it hands to the side panels. Operations
// read the latest project and mode through references, so they act on the latest committed
// value even between renders.

import { translate, uiLanguage } from "../foundation/i18n";
import type { ScreenshotProject } from "../document/project";
import { defaultBannerLayout, layoutCatalogue } from "../generator/layouts";
import type { Palette } from "../generator/palettes";
import { currentPalette } from "../generator/recolor";
import type { Layer } from "../document/scene/layers";
import type { SceneDocument, Slide } from "../render/types";
import type { Point } from "../editor/canvasGeometry";
import { findLayer } from "../document/documentEdits";
import { panelOf, type EditorApi } from "../editor/editorApi";
import type { EditorSelection, SetSelection } from "../editor/editorSelection";
import type { LayerEditing } from "../editor/useLayerEditing";
import * as ops from "./editorOps";
import type { EditorMode } from "./editorOps";

/** What the screenshot editor's operations need from its view. */
export interface ScreenshotEditorContext {
  projectRef: { readonly current: ScreenshotProject };
  modeRef: { readonly current: EditorMode };
  commit(change: (project: ScreenshotProject) => ScreenshotProject, key?: string, at?: number): void;
  setSel: SetSelection;
  /** Switches the side panel ("text", "device", "elements", "themes"). */
  setPanel(panel: string): void;
  addFiles(files: readonly File[]): Promise<string[]>;
  toast(text: string): void;
  notify(text: string): void;
  newId(): string;
  /** Commits without rendering, and shows an edited slide before the render (see `editLayerLive`). */
  live?: {
    commit(change: (project: ScreenshotProject) => ScreenshotProject, key?: string): void;
    show(slide: Slide): void;
  };
}

/** The screenshot editor's operations, built once per view. */
export function screenshotOperations(context: ScreenshotEditorContext) {
  const project = () => context.projectRef.current;
  const mode = () => context.modeRef.current;
  const commit = context.commit;
  const current = () => ops.currentDocument(project(), mode());
  const reset = () => context.setSel({ slide: 0, layer: null });
  const slideStep = (slide: number, change: (p: ScreenshotProject) => ScreenshotProject) => {
    commit(change);
    context.setSel({ slide, layer: null });
  };
  const operations = {
    current,
    edit: (mutation: (doc: SceneDocument) => void, key?: string, at?: number) =>
      commit((p) => ops.editCurrent(p, mode(), mutation), key, at),
    /** A layer edit whose render follows after the paint: its slide is shown ahead of that render. */
    editLayerLive(slide: number, layerId: string, mutation: (layer: Layer) => void, key?: string) {
      const change = (p: ScreenshotProject) => ops.editSlideLayer(p, mode(), slide, layerId, mutation);
      const live = context.live;
      if (!live) return commit(change, key);
      const before = current().slides[slide];
      live.commit(change, key);
      const after = current().slides[slide];
      if (after && after !== before) live.show(after);
    },
    select(slide: number, layer: string | null) {
      context.setSel({ slide, layer });
      const found = findLayer(current(), slide, layer);
      if (found) context.setPanel(panelOf(found));
    },
    applyTheme(theme: string, palette: number) {
      commit((p) => ops.regenerate(p, mode(), theme, palette));
      reset();
      context.setPanel("themes");
    },
    applyLayout(id: string) {
      commit((p) => {
        const doc = ops.currentDocument(p, mode());
        return ops.regenerate(p, mode(), doc.theme, doc.palette, id);
      });
      reset();
    },
    applyPalette: (palette: Palette, key?: string) => commit((p) => ops.applyPaletteEverywhere(p, palette), key),
    changeFormat(id: string) {
      const before = project();
      commit((p) => ops.changeFormat(p, id));
      if (project() !== before) reset();
    },
    switchStore(platform: "ios" | "android") {
      const before = project();
      commit((p) => ops.switchStore(p, platform));
      if (project() !== before) reset();
    },
    addSlide() {
      const p = project();
      const n = current().slides.length;
      if (mode() === "set" && n >= ops.slideLimit(p)) {
        const max = ops.slideLimit(p);
        context.notify(translate("This store accepts up to {max} screenshots for the selected device.", { max }));
        return;
      }
      slideStep(n, (q) => ops.addSlide(q, mode()));
    },
    deleteSlide: (i: number) => {
      if (current().slides.length <= 1) return;
      slideStep(Math.max(0, i - 1), (p) => ops.deleteSlide(p, mode(), i));
    },
    duplicateSlide: (i: number) => slideStep(i + 1, (p) => ops.duplicateSlide(p, mode(), i, context.newId)),
    moveSlide: (i: number, direction: -1 | 1) => {
      const count = current().slides.length;
      const target = direction < 0 ? Math.max(0, i - 1) : Math.min(count - 1, i + 1);
      slideStep(target, (p) => ops.moveSlide(p, mode(), i, direction));
    },
    fillPhones(refs: readonly string[]) {
      commit((p) => ops.fillPhones(p, refs));
      context.toast(translate("Screenshots placed on the devices"));
    },
    removeUpload: (id: string) => commit((p) => ops.removeUpload(p, id)),
    async dropFiles(i: number, point: Point, files: readonly File[]) {
      const refs = await context.addFiles(files);
      if (refs.length === 0) return;
      let placed = true;
      commit((p) => {
        const result = ops.dropOnSlide(p, mode(), i, point, refs);
        placed = result.placed;
        return result.project;
      });
      if (!placed) context.toast(translate("No device on this slide"));
    },
  };
  return operations;
}

export type ScreenshotOperations = ReturnType<typeof screenshotOperations>;

/** The record handed to the panels, rebuilt on every render from the rendered project. */
export function screenshotEditorApi(
  project: ScreenshotProject,
  mode: EditorMode,
  sel: EditorSelection,
  operations: ScreenshotOperations,
  layers: LayerEditing,
  uploads: { addFiles: EditorApi["addFiles"]; pickFiles: EditorApi["pickFiles"] },
  toast: (text: string) => void,
): EditorApi {
  const doc = ops.currentDocument(project, mode);
  const slideIndex = Math.max(0, Math.min(sel.slide, doc.slides.length - 1));
  const slide = doc.slides[slideIndex]!;
  const bannerMode = mode === "banner";
  return {
    ...layers,
    doc,
    slide,
    layer: findLayer(doc, slideIndex, sel.layer) ?? null,
    slideIndex,
    locale: project.locale,
    baseLocale: project.locales[0] ?? project.locale,
    model: bannerMode ? "iphone" : ops.currentModel(project, mode),
    wide: doc.ref.h < 0.9 * doc.ref.w,
    bannerMode,
    uploads: Object.keys(project.uploads),
    edit: operations.edit,
    select: operations.select,
    addFiles: uploads.addFiles,
    pickFiles: uploads.pickFiles,
    removeUpload: operations.removeUpload,
    applyTheme: operations.applyTheme,
    fillPhones: operations.fillPhones,
    toast,
    palette: { brand: currentPalette(doc), apply: operations.applyPalette },
    ...(bannerMode
      ? { layouts: { list: layoutCatalogue(uiLanguage).banner, current: doc.layout ?? defaultBannerLayout, apply: operations.applyLayout } }
      : {}),
  };
}
