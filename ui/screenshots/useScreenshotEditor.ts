// The screenshot editor's state and operations, apart from its layout: the project in one undo
// history, autosave, the selection, mode and panel rules, languages, the page-wide file drop
// and the redraw signals. The view only lays out what this returns.

import { useCallback, useMemo, useRef, useState, type RefObject } from "react";
import { translate } from "../foundation/i18n";
import {
  editableProject,
  formatById,
  loadScreenshotProject,
  profileKey,
  screenshotProjectKey,
  type LoadResult,
  type ScreenshotProject,
} from "../document";
import { newId } from "../generator/ids";
import type { EditorApi, EditorSelection, SetSelection } from "../editor/editorApi";
import {
  cardWidth,
  initialStageSize,
  panelAfterModeChange,
  previewShownAtOpening,
  selectionAfter,
  slideAspect,
  withAddedLanguage,
  withLanguage,
  type EditorMode,
  type PanelId,
} from "./editorView";
import { currentDocument } from "./editorOps";
import { screenshotEditorApi, screenshotOperations } from "./screenshotEditorApi";
import type { BackgroundScope } from "../editor/panels/backgroundRules";
import { noticeAfterWrite, storageFullNotice } from "../editor/saveScheduler";
import { useAutosave } from "../editor/useAutosave";
import { useDropVeil } from "../editor/useDropVeil";
import { useHistory } from "../editor/useHistory";
import { useLayerEditing } from "../editor/useLayerEditing";
import { createSlideChannel, inFrameAfterNext } from "../editor/liveEdits";
import { useFontCheck, useImageLoadedCallback, useStageSize, useUploadRegistry, useVersion } from "../editor/useRedrawSignals";
import { useAfterFirstPaint } from "../editor/useAfterFirstPaint";
import { useToast } from "../editor/useToast";
import { useUploads } from "../editor/useUploads";

export interface ScreenshotEditorProps {
  projectId?: string;
  appName?: string;
}

/** A state value with a reference that is current at once, for operations that run between renders. */
function useLatestState<T>(initial: T): [T, RefObject<T>, (next: T | ((old: T) => T)) => void] {
  const [value, setValue] = useState(initial);
  const ref = useRef(value);
  const set = useCallback((next: T | ((old: T) => T)) => {
    ref.current = typeof next === "function" ? (next as (old: T) => T)(ref.current) : next;
    setValue(ref.current);
  }, []);
  return [value, ref, set];
}

function useLanguageMenu(history: ReturnType<typeof useHistory<ScreenshotProject>>) {
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  return {
    open,
    typed,
    setTyped,
    toggle: () => setOpen((o) => !o),
    choose(code: string) {
      history.commit((p) => withLanguage(p, code));
      setOpen(false);
    },
    /** Adds the typed language; an empty, known or refused code changes nothing and keeps the menu open. */
    add() {
      if (withAddedLanguage(history.ref.current, typed) === null) return;
      history.commit((p) => withAddedLanguage(p, typed) ?? p);
      setTyped("");
      setOpen(false);
    },
  };
}

export function useScreenshotEditor(
  { projectId = "default", appName = translate("My App") }: ScreenshotEditorProps,
  stageRef: RefObject<HTMLElement | null>,
) {
  const key = screenshotProjectKey(projectId);
  const [load] = useState<LoadResult>(() => editableProject(loadScreenshotProject(key)));
  const history = useHistory(load.project);
  const project = history.value;

  const [mode, modeRef, setModeState] = useLatestState<EditorMode>("set");
  const [sel, selRef, setSel] = useLatestState<EditorSelection>({ slide: 0, layer: null });
  const [panel, setPanel] = useState<PanelId>("themes");
  const [scope, setScope] = useState<BackgroundScope>("all");
  const [notice, , setNotice] = useLatestState("");
  const [toast, showToast] = useToast();
  const [exportOpen, setExportOpen] = useState(false);
  const [previewShown, setPreviewShown] = useState(() => previewShownAtOpening(window.innerWidth));
  const [sampleBarShown, setSampleBarShown] = useState(true);
  const languages = useLanguageMenu(history);
  const stage = useStageSize(stageRef, initialStageSize);
  const [version, bump] = useVersion();
  const painted = useAfterFirstPaint(stageRef);

  const storageText = translate(storageFullNotice);
  const autosave = useAutosave(key, project, {
    protected: load.protected,
    latest: history.ref,
    onWrite: (kept) => setNotice((old) => noticeAfterWrite(old, kept, storageText)),
  });

  const uploads = useUploads(history.commit, history.ref, setNotice);
  const { addFiles } = uploads;
  // A typed field's edit is saved at once; its slide is drawn in the frame after the one that
  // shows the key in the field, where the editor renders too.
  const [slideChannel] = useState(() => createSlideChannel(inFrameAfterNext));
  const { changed: autosaveChanged } = autosave;
  const live = useMemo(
    () => ({
      commit(change: (p: ScreenshotProject) => ScreenshotProject, key?: string) {
        const before = history.ref.current;
        history.commitQuiet(change, key);
        if (history.ref.current !== before) autosaveChanged();
      },
      show: slideChannel.publish,
    }),
    [history.ref, history.commitQuiet, autosaveChanged, slideChannel],
  );
  const operations = useMemo(
    () =>
      screenshotOperations({
        projectRef: history.ref,
        modeRef,
        commit: history.commit,
        setSel: setSel as SetSelection,
        setPanel: (id) => setPanel(id as PanelId),
        addFiles,
        toast: showToast,
        notify: setNotice,
        newId,
        live,
      }),
    [history.ref, history.commit, modeRef, setSel, addFiles, showToast, setNotice, live],
  );
  const layers = useLayerEditing({
    editDoc: operations.edit,
    editLayerLive: operations.editLayerLive,
    current: operations.current,
    selRef,
    setSel,
    undo: history.undo,
    redo: history.redo,
    toast: showToast,
  });

  // A change of the project's format (a store switch, a size choice, or their undo) starts again
  // at the first slide; a change of mode does so in setMode, before any selection that follows it.
  const [seenFormat, setSeenFormat] = useState(project.format);
  if (seenFormat !== project.format) {
    setSeenFormat(project.format);
    const next = selectionAfter(sel, { mode, format: seenFormat }, { mode, format: project.format });
    if (next !== sel) setSel(next);
  }

  const setMode = useCallback(
    (next: EditorMode) => {
      const from = modeRef.current;
      if (from === next) return;
      setPanel((old) => panelAfterModeChange(old, from, next));
      setModeState(next);
      setSel((old) => selectionAfter(old, { mode: from, format: "" }, { mode: next, format: "" }));
    },
    [modeRef, setModeState, setSel],
  );

  const doc = currentDocument(project, mode);
  useUploadRegistry(project.uploads);
  useImageLoadedCallback(bump);
  useFontCheck(doc, bump);

  const api: EditorApi = screenshotEditorApi(project, mode, sel, operations, layers, uploads, showToast);
  const format = formatById(project.format)!;
  const aspect = slideAspect(mode, format);

  const { veil, handlers: drop } = useDropVeil((files) => {
    void uploads.addFiles(files).then((refs) => {
      if (refs.length === 0) return;
      setPanel("uploads");
      showToast(translate("{n} image(s) added", { n: refs.length }));
    });
  });

  return {
    projectId,
    appName,
    project,
    history,
    slideChannel,
    isProtected: load.protected,
    lastWriteFailed: autosave.lastWriteFailed,
    api,
    operations,
    uploads,
    mode,
    setMode,
    sel,
    setSel,
    panel,
    setPanel,
    scope,
    setScope,
    notice,
    setNotice,
    toast,
    exportOpen,
    setExportOpen,
    previewShown,
    setPreviewShown,
    sampleBarShown,
    hideSampleBar: () => setSampleBarShown(false),
    veil,
    drop,
    languages,
    version,
    doc,
    format,
    profile: project.profiles[profileKey(format)]!,
    aspect,
    cardWidth: cardWidth(mode, stage, aspect),
    /** The slides wait for the stage's size, so that the first frame draws them once. */
    stageMeasured: stage.measured,
    /** Whether the editor's first frame has been painted (see useAfterFirstPaint). */
    painted,
  };
}

export type ScreenshotEditorState = ReturnType<typeof useScreenshotEditor>;
