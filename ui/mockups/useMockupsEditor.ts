// The mockups editor's state and wiring: the record read once, its history, selection, panel,
// notices, the autosave, the drawing support (uploads, pictures and fonts) and the export. The
// view lays out what this returns.

import { useCallback, useMemo, useRef, useState } from "react";
import { translate } from "../foundation/i18n";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { slidesWithSampleScreens } from "../document/screens";
import type { EditorSelection } from "../editor/editorApi";
import type { PanelId } from "../editor/editorTabs";
import { noticeAfterExport, noticeAfterWrite, storageFullNotice, type Timers } from "../editor/saveScheduler";
import { useAutosave } from "../editor/useAutosave";
import { useDropVeil } from "../editor/useDropVeil";
import { useFontCheck, useImageLoadedCallback, useUploadRegistry, useVersion } from "../editor/useRedrawSignals";
import { useHistory } from "../editor/useHistory";
import { useLayerEditing } from "../editor/useLayerEditing";
import { useToast } from "../editor/useToast";
import { useUploads } from "../editor/useUploads";
import { mockupEditorApi, mockupOperations } from "./mockupEditorApi";
import { exportFailureNotice, exportMockup, pageExportEnvironment, type MockupExportEnvironment } from "./mockupExport";
import { effectiveFileFormat, isTransparentScene, type MockupExportScale, type MockupFileFormat } from "./mockupOps";
import { findMockupAspect, loadMockupProject, mockupProjectKey } from "./mockupProject";

export interface MockupsEditorProps {
  projectId: string;
  appName: string;
}

/** What tests and the test page may replace. */
export interface MockupsEditorServices {
  store?: RecordStore;
  timers?: Timers;
  exportEnvironment?: MockupExportEnvironment;
}

export function useMockupsEditor({ projectId, appName }: MockupsEditorProps, services: MockupsEditorServices = {}) {
  const store = services.store ?? pageRecordStore;
  const key = mockupProjectKey(projectId);
  const [loaded] = useState(() => loadMockupProject(key, store));
  const history = useHistory(loaded.project);
  const project = history.value;

  const [sel, setSelState] = useState<EditorSelection>({ slide: 0, layer: null });
  const selRef = useRef(sel);
  const setSel = useCallback((next: EditorSelection | ((old: EditorSelection) => EditorSelection)) => {
    selRef.current = typeof next === "function" ? next(selRef.current) : next;
    setSelState(selRef.current);
  }, []);
  const [tab, setTab] = useState<PanelId>("layouts");
  const [notice, setNoticeState] = useState("");
  const noticeRef = useRef(notice);
  const setNotice = useCallback((text: string) => {
    noticeRef.current = text;
    setNoticeState(text);
  }, []);
  const [toast, showToast] = useToast();
  const [exportOpen, setExportOpen] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [exportFormat, setExportFormat] = useState<MockupFileFormat>("png");
  const [exportScale, setExportScale] = useState<MockupExportScale>(2);
  const [sampleBar, setSampleBar] = useState(true);
  const [version, bump] = useVersion();

  const autosave = useAutosave(key, project, {
    protected: loaded.protected,
    latest: history.ref,
    store,
    timers: services.timers,
    onWrite: (kept) => setNotice(noticeAfterWrite(noticeRef.current, kept, translate(storageFullNotice))),
  });

  const uploads = useUploads(history.commit, history.ref, setNotice);
  const operations = useMemo(
    () =>
      mockupOperations({
        projectId,
        projectRef: history.ref,
        commit: history.commit,
        setSel,
        setTab: (next) => setTab(next as PanelId),
        addFiles: uploads.addFiles,
        pickFiles: uploads.pickFiles,
        toast: showToast,
        store,
      }),
    [projectId, history.ref, history.commit, setSel, uploads.addFiles, uploads.pickFiles, showToast, store],
  );
  const { veil: dragOver, handlers: drop } = useDropVeil((files) => void operations.dropBeside(files));

  const layers = useLayerEditing({
    editDoc: operations.edit,
    current: operations.current,
    selRef,
    setSel,
    undo: history.undo,
    redo: history.redo,
    toast: showToast,
  });

  // Drawing support: the registry follows the project at every render, a picture that finishes
  // loading redraws the canvas, and so do the scene's fonts once the page has them.
  const doc = project.doc;
  useUploadRegistry(project.uploads);
  useImageLoadedCallback(bump);
  useFontCheck(doc, bump);

  // The export reads the choices through references: it draws what was chosen at the press.
  const exportingRef = useRef(false);
  const choices = useRef({ appName, scale: exportScale, format: exportFormat });
  choices.current = { appName, scale: exportScale, format: exportFormat };
  const runExport = useCallback(async () => {
    if (exportingRef.current) return;
    exportingRef.current = true;
    setExporting(true);
    try {
      await exportMockup({ project: history.ref.current, ...choices.current }, services.exportEnvironment ?? pageExportEnvironment);
      setNotice(noticeAfterExport(noticeRef.current, translate(storageFullNotice), autosave.didLastWriteFail()));
      setExportOpen(false);
    } catch (error) {
      setNotice(exportFailureNotice(error));
    } finally {
      exportingRef.current = false;
      setExporting(false);
    }
  }, [history.ref, services.exportEnvironment, setNotice, autosave]);

  const api = mockupEditorApi(project, sel, operations, layers, uploads, showToast);
  const aspect = findMockupAspect(project.format)!;
  const transparent = isTransparentScene(doc);
  return {
    project,
    loadProtected: loaded.protected,
    history,
    api,
    operations,
    layers,
    uploads,
    sel,
    clearSelection: () => setSel({ slide: 0, layer: null }),
    tab,
    setTab,
    notice,
    setNotice,
    toast,
    version,
    aspect,
    canvasAspect: aspect.height / aspect.width,
    transparent,
    samplesRemain: slidesWithSampleScreens(doc).length > 0,
    sampleBar,
    hideSampleBar: () => setSampleBar(false),
    dragOver,
    drop,
    exportDialog: {
      open: exportOpen,
      setOpen: setExportOpen,
      exporting,
      scale: exportScale,
      setScale: setExportScale,
      format: effectiveFileFormat(doc, exportFormat),
      setFormat: setExportFormat,
      run: runExport,
    },
    lastWriteFailed: autosave.lastWriteFailed,
  };
}

export type MockupsEditorState = ReturnType<typeof useMockupsEditor>;
