import { describe, expect, it } from "vitest";
import { newScreenshotProject, type ScreenshotProject } from "../document/project";
import { editedDocument, findLayer } from "../document/documentEdits";
import type { BadgeLayer, Layer, TextLayer } from "../document/scene/layers";
import type { SceneDocument } from "../render/types";
import type { EditorApi } from "../editor/editorApi";
import type { EditorSelection, SetSelection } from "../editor/editorSelection";
import { commitHistory, createHistory, undoHistory, type HistoryState } from "../editor/history";
import { layerOperations, type LayerEditing, type LayerEditingOptions } from "../editor/useLayerEditing";
import { setFields, setText } from "../editor/panels/layerFields";
import { currentDocument } from "./editorOps";
import { screenshotOperations } from "./screenshotEditorApi";

// The panels' edits over both editors' layer operations, without a view: a change made in a
// field goes to the layer the field shows, even when another layer was selected since and the
// panel has not rendered that yet (a busy machine), and undo steps back one layer at a time.

const text = (id: string, words: string): TextLayer => ({
  id,
  type: "text",
  text: words,
  x: 500,
  y: 300,
  w: 800,
  font: "Inter Variable",
  weight: 800,
  size: 100,
  lh: 1.1,
  ls: 0,
  color: "#ffffff",
  accent: "#ff0000",
});
const review = (id: string, title: string, translated: string): BadgeLayer => ({
  id,
  type: "badge",
  kind: "review",
  title,
  sub: "Love it",
  x: 500,
  y: 900,
  size: 40,
  font: "Inter Variable",
  color: "#ffffff",
  i18n: { "pt-BR": { title: translated } },
});
const layers: Layer[] = [text("a", "Small steps"), text("b", "Every day"), review("c", "Great", "Ótimo"), review("d", "Best", "Melhor")];

interface Rig {
  ops: LayerEditing;
  sel: { current: EditorSelection };
  doc(): SceneDocument;
  undo(): void;
  /** The clock moves on by 100 ms, well inside the history's join window. */
  tick(): void;
}

function rig<T>(
  start: T,
  wire: (
    commit: (change: (value: T) => T, key?: string, at?: number) => void,
    ref: { readonly current: T },
  ) => Omit<LayerEditingOptions, "selRef" | "setSel" | "undo" | "redo" | "toast">,
  doc: (value: T) => SceneDocument,
): Rig {
  let history: HistoryState<T> = createHistory(start);
  let now = 0;
  const ref = {
    get current() {
      return history.value;
    },
  };
  const commit = (change: (value: T) => T, key?: string, at = now) => void (history = commitHistory(history, change, key, at));
  const sel = { current: { slide: 0, layer: null } as EditorSelection };
  const setSel: SetSelection = (next) => void (sel.current = typeof next === "function" ? next(sel.current) : next);
  const undo = () => void (history = undoHistory(history));
  const ops = layerOperations(() => ({ ...wire(commit, ref), selRef: sel, setSel, undo, redo: () => {}, toast: () => {} }));
  return { ops, sel, doc: () => doc(history.value), undo, tick: () => void (now += 100) };
}

/** The screenshot editor's operations: a typed text is committed quietly and shown on its slide. */
function screenshotRig(): Rig {
  const project = newScreenshotProject();
  currentDocument(project, "set").slides[0]!.layers = structuredClone(layers);
  return rig<ScreenshotProject>(
    project,
    (commit, projectRef) => {
      const operations = screenshotOperations({
        projectRef,
        modeRef: { current: "set" },
        commit,
        setSel: () => {},
        setPanel: () => {},
        addFiles: async () => [],
        toast: () => {},
        notify: () => {},
        newId: () => "new",
        live: { commit: (change, key) => commit(change, key), show: () => {} },
      });
      return { editDoc: operations.edit, editLayerLive: operations.editLayerLive, current: operations.current };
    },
    (p) => currentDocument(p, "set"),
  );
}

/** The mockups editor's wiring: one scene, every edit through `editDoc`. */
function sceneRig(): Rig {
  const scene = structuredClone(newScreenshotProject().banner);
  scene.slides[0]!.layers = structuredClone(layers);
  return rig<SceneDocument>(
    scene,
    (commit, ref) => ({
      editDoc: (mutation, key, at) => commit((doc) => editedDocument(doc, mutation), key, at),
      current: () => ref.current,
    }),
    (doc) => doc,
  );
}

const rigs = [
  ["the screenshot editor", screenshotRig],
  ["the mockups editor", sceneRig],
] as const;

/** The panel as rendered while `id` was selected: the layer it shows, and the editor's edits. */
function panel(rig: Rig, id: string, locale = "en-US"): Pick<EditorApi, "layer" | "slideIndex" | "locale" | "baseLocale"> & LayerEditing {
  rig.sel.current = { slide: 0, layer: id };
  return { ...rig.ops, layer: findLayer(rig.doc(), 0, id) ?? null, slideIndex: 0, locale, baseLocale: "en-US" };
}

const layer = (rig: Rig, id: string) => findLayer(rig.doc(), 0, id)!;

describe.each(rigs)("fields of %s", (_, make) => {
  it.each<[string, string, string, string, (shown: ReturnType<typeof panel>) => void, Partial<Layer>]>([
    ["the text area, live", "a", "en-US", "b", (shown) => setText(shown, "text", "Small steps!", true), { text: "Small steps!" }],
    ["a slider", "a", "en-US", "b", (shown) => setFields(shown, { size: 120 }, "size"), { size: 120 }],
    [
      "a badge's title in another language",
      "c",
      "pt-BR",
      "d",
      (shown) => setText(shown, "title", "Ótimo!"),
      { title: "Great", i18n: { "pt-BR": { title: "Ótimo!" } } },
    ],
  ])("%s edits the layer it shows after another one was selected", (_, from, locale, to, change, edited) => {
    const editor = make();
    const shown = panel(editor, from, locale);
    editor.sel.current = { slide: 0, layer: to };
    change(shown);
    expect(layer(editor, from)).toMatchObject(edited);
    expect(layer(editor, to)).toEqual(layers.find((l) => l.id === to));
  });

  it("keys typed into two text layers in turn are undone one layer at a time", () => {
    const editor = make();
    const texts = () => [layer(editor, "a"), layer(editor, "b")].map((l) => (l as TextLayer).text);
    // One text area for the first layer: it keeps the render it was made in while the keys come.
    const first = panel(editor, "a");
    for (const typed of ["Small steps!", "Small steps!!"]) {
      setText(first, "text", typed, true);
      editor.tick();
    }
    editor.sel.current = { slide: 0, layer: "b" };
    setText(first, "text", "Small steps!!!", true);
    editor.tick();
    setText(panel(editor, "b"), "text", "Every day?", true);
    editor.tick();
    setText(panel(editor, "a"), "text", "Small steps!!!x", true);
    const seen = [texts()];
    for (let step = 0; step < 5; step++) {
      editor.undo();
      if (texts().join() !== seen.at(-1)!.join()) seen.push(texts());
    }
    expect(seen).toEqual([
      ["Small steps!!!x", "Every day?"],
      ["Small steps!!!", "Every day?"],
      ["Small steps!!!", "Every day"],
      ["Small steps", "Every day"],
    ]);
  });
});
