// The editing harness: a strip of slide canvases over one history, the layer editing and the
// screenshot editor's operations, as the editor view wires them, without any panel.

import { useEffect, useMemo, useRef, useState } from "react";
import type { ScreenshotProject } from "../../document/project";
import { formatById } from "../../document/formats";
import { newId } from "../../generator/ids";
import { onDrawingInput, setUploads } from "../../render/images";
import type { EditorApi, EditorSelection } from "../../editor/editorApi";
import type { EditorMode } from "../../screenshots/editorOps";
import { screenshotEditorApi, screenshotOperations } from "../../screenshots/screenshotEditorApi";
import { SlideCanvas } from "../../editor/SlideCanvas";
import { useHistory } from "../../editor/useHistory";
import { useLayerEditing } from "../../editor/useLayerEditing";
import { useToast } from "../../editor/useToast";
import { useUploads } from "../../editor/useUploads";
import { pageEnv } from "../pageEnv";

/** What the page's script interface reads of a mounted harness. */
export interface EditingHandle {
  project(): ScreenshotProject;
  steps(): { undo: number; redo: boolean };
  selection(): EditorSelection;
  api(): EditorApi;
  frame(slide: number): HTMLElement | null;
  notice(): string;
  toast(): string;
}

export interface EditingHarnessProps {
  initial: ScreenshotProject;
  cssWidth: number;
  mode: EditorMode;
  handle: { current: EditingHandle | null };
}

export function EditingHarness({ initial, cssWidth, mode, handle }: EditingHarnessProps) {
  const history = useHistory(initial);
  const modeRef = useRef(mode);
  modeRef.current = mode;
  const [sel, setSelState] = useState<EditorSelection>({ slide: 0, layer: null });
  const selRef = useRef(sel);
  const [notice, showNotice] = useState("");
  const noticeRef = useRef(notice);
  const setNotice = useMemo(
    () => (text: string) => {
      noticeRef.current = text;
      showNotice(text);
    },
    [],
  );
  const [toast, showToast] = useToast();
  const [version, setVersion] = useState(0);
  const strip = useRef<HTMLDivElement>(null);

  const setSel = useMemo(
    () => (next: EditorSelection | ((old: EditorSelection) => EditorSelection)) => {
      selRef.current = typeof next === "function" ? next(selRef.current) : next;
      setSelState(selRef.current);
    },
    [],
  );
  const uploads = useUploads(history.commit, history.ref, setNotice);
  const operations = useMemo(
    () =>
      screenshotOperations({
        projectRef: history.ref,
        modeRef,
        commit: history.commit,
        setSel,
        setPanel: () => {},
        addFiles: (files) => uploads.addFiles(files),
        toast: showToast,
        notify: setNotice,
        newId,
      }),
    [history.ref, history.commit, setSel, setNotice, uploads.addFiles, showToast],
  );
  const layers = useLayerEditing({
    editDoc: operations.edit,
    current: operations.current,
    selRef,
    setSel,
    undo: history.undo,
    redo: history.redo,
    toast: showToast,
  });

  const project = history.value;
  setUploads(pageEnv, project.uploads);
  useEffect(() => onDrawingInput(pageEnv, () => setVersion((v) => v + 1)), []);

  const api = screenshotEditorApi(project, mode, sel, operations, layers, uploads, showToast);
  const format = formatById(project.format)!;
  const aspect = mode === "banner" ? 500 / 1024 : format.height / format.width;

  handle.current = {
    project: () => history.ref.current,
    steps: () => ({ undo: history.undoDepth, redo: history.canRedo }),
    selection: () => selRef.current,
    api: () => api,
    frame: (slide) => strip.current?.querySelectorAll<HTMLElement>(".vq-slide-frame")[slide] ?? null,
    notice: () => noticeRef.current,
    toast: () => toast,
  };

  return (
    <main className="vq-editing-harness">
      <div ref={strip} className="vq-strip" style={{ display: "flex", gap: 16, padding: 16, alignItems: "flex-start" }}>
        {api.doc.slides.map((slide, index) => (
          <SlideCanvas
            key={slide.id}
            doc={api.doc}
            slide={slide}
            index={index}
            aspect={aspect}
            cssWidth={cssWidth}
            locale={project.locale}
            version={version}
            selectedLayer={index === api.slideIndex ? sel.layer : null}
            active={index === api.slideIndex}
            interactive
            onSelect={operations.select}
            onEdit={layers.setLayerAt}
            onDropFile={operations.dropFiles}
          />
        ))}
      </div>
      <output data-notice="">{notice}</output>
      <output data-toast="">{toast}</output>
      {uploads.input}
    </main>
  );
}
