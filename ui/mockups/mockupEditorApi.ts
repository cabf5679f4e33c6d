// The mockups editor's operations over its one scene, and the `EditorApi` record that its panels
// receive. Operations read the latest project through a reference, so they act on the latest
// committed value even between renders (the slide canvas keeps the callbacks it first got).

import { translate, uiLanguage } from "../foundation/i18n";
import type { RecordStore } from "../foundation/storage";
import { layoutCatalogue } from "../generator/layouts";
import type { Palette } from "../generator/palettes";
import { currentPalette } from "../generator/recolor";
import type { SceneDocument } from "../render/types";
import type { Point } from "../editor/canvasGeometry";
import { findLayer } from "../document/documentEdits";
import type { EditorApi, EditorSelection, SetSelection } from "../editor/editorApi";
import type { LayerEditing } from "../editor/useLayerEditing";
import {
  applyDrop,
  changeMockupFormat,
  dropDecision,
  editMockupScene,
  fillMockupScreens,
  mockupLocale,
  mockupModel,
  panelForLayer,
  recolorMockup,
  regenerateMockup,
  removeMockupUpload,
  screenshotPalette,
  type DropDecision,
  type RegenerateOptions,
} from "./mockupOps";
import type { MockupProject } from "./mockupProject";
import { mockupTexts } from "./mockupTexts";

/** What the operations need from the editor view. */
export interface MockupEditorContext {
  projectId: string;
  projectRef: { readonly current: MockupProject };
  commit(change: (project: MockupProject) => MockupProject, key?: string, at?: number): void;
  setSel: SetSelection;
  /** Switches the side panel. */
  setTab(tab: string): void;
  addFiles(files: readonly File[]): Promise<string[]>;
  pickFiles(multiple: boolean, callback: (files: File[]) => void): void;
  toast(text: string): void;
  store: RecordStore;
}

const cleared: EditorSelection = { slide: 0, layer: null };

/** The mockups editor's operations, built once per view. */
export function mockupOperations(context: MockupEditorContext) {
  const { commit, setSel, toast } = context;
  const project = () => context.projectRef.current;
  const regenerate = (options: RegenerateOptions) => {
    commit((p) => regenerateMockup(p, options));
    setSel(cleared);
  };
  const operations = {
    current: (): SceneDocument => project().doc,
    edit: (mutation: (doc: SceneDocument) => void, key?: string, at?: number) => commit((p) => editMockupScene(p, mutation), key, at),
    select(_slide: number, layer: string | null) {
      setSel({ slide: 0, layer });
      const panel = panelForLayer(project().doc, layer);
      if (panel) context.setTab(panel);
    },
    applyTheme: (theme: string, palette: number) => regenerate({ theme: { id: theme, palette } }),
    applyLayout: (layout: string) => regenerate({ layout }),
    changeFormat(format: string) {
      let kind = "none";
      commit((p) => {
        const change = changeMockupFormat(p, format);
        kind = change.kind;
        return change.kind === "none" ? p : change.project;
      });
      if (kind !== "rebuilt") return;
      setSel(cleared);
      toast(translate(mockupTexts.rebuilt));
    },
    applyPalette: (palette: Palette, key?: string) => commit((p) => recolorMockup(p, palette), key),
    pullPalette() {
      const palette = screenshotPalette(context.projectId, context.store);
      if (!palette) {
        toast(translate(mockupTexts.noScreenshots));
        return;
      }
      commit((p) => recolorMockup(p, palette));
      toast(translate(mockupTexts.paletteApplied));
    },
    fillPhones(refs: readonly string[]) {
      commit((p) => fillMockupScreens(p, refs));
      toast(translate(mockupTexts.imagesPlaced));
    },
    removeUpload: (id: string) => commit((p) => removeMockupUpload(p, id)),
    /** Files dropped on the canvas: onto the device under the point, or filling the devices. */
    async dropOnScene(_slide: number, point: Point, files: readonly File[]) {
      const refs = await context.addFiles(files);
      let decision = { kind: "nothing" } as DropDecision;
      commit((p) => {
        decision = dropDecision(p.doc, point, refs);
        return applyDrop(p, decision, refs);
      });
      if (decision.kind === "no-device") toast(translate(mockupTexts.noDevice));
    },
    /** Files dropped beside the canvas: into the uploads only. */
    async dropBeside(files: readonly File[]) {
      const refs = await context.addFiles(files);
      if (refs.length === 0) return;
      context.setTab("uploads");
      toast(translate(mockupTexts.imagesAdded, { n: refs.length }));
    },
    /** The sample bar's button: the chosen images go onto the devices. */
    addSampleImages() {
      context.pickFiles(true, (files) => {
        void context.addFiles(files).then((refs) => {
          if (refs.length > 0) operations.fillPhones(refs);
        });
      });
    },
  };
  return operations;
}

export type MockupOperations = ReturnType<typeof mockupOperations>;

/** The record handed to the panels, rebuilt on every render from the rendered project. */
export function mockupEditorApi(
  project: MockupProject,
  sel: EditorSelection,
  operations: MockupOperations,
  layers: LayerEditing,
  uploads: { addFiles: EditorApi["addFiles"]; pickFiles: EditorApi["pickFiles"] },
  toast: (text: string) => void,
): EditorApi {
  const doc = project.doc;
  return {
    ...layers,
    doc,
    slide: doc.slides[0]!,
    layer: findLayer(doc, 0, sel.layer) ?? null,
    slideIndex: 0,
    locale: mockupLocale,
    baseLocale: mockupLocale,
    model: mockupModel,
    wide: doc.ref.h < 0.9 * doc.ref.w,
    bannerMode: false,
    transparent: true,
    uploads: Object.keys(project.uploads),
    edit: operations.edit,
    select: operations.select,
    addFiles: uploads.addFiles,
    pickFiles: uploads.pickFiles,
    removeUpload: operations.removeUpload,
    fillPhones: operations.fillPhones,
    toast,
    applyTheme: operations.applyTheme,
    layouts: { list: layoutCatalogue(uiLanguage).mockup, current: doc.layout ?? "", apply: operations.applyLayout },
    palette: { brand: currentPalette(doc), apply: operations.applyPalette, pull: operations.pullPalette },
  };
}
