// The mockups editor: a thin view over useMockupsEditor. The top bar, the dock with the shared
// panels, the stage with the one slide canvas, the foot and the floating layers.

// The frame first, before the rest of the kit: it sets the order of the kit's sheets.
import { EditorFrame } from "../editor/EditorFrame";
import { useRef, type PointerEvent } from "react";
import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { SlideCanvas } from "../editor/SlideCanvas";
import { useStageSize } from "../editor/useRedrawSignals";
import { EditorDock } from "../editor/EditorDock";
import { editorTabs } from "../editor/editorTabs";
import { MockupExportDialog } from "./MockupExportDialog";
import { mockupLocale } from "./mockupOps";
import { mockupAspects } from "./mockupProject";
import { mockupTexts as texts } from "./mockupTexts";
import { useMockupsEditor, type MockupsEditorProps, type MockupsEditorServices, type MockupsEditorState } from "./useMockupsEditor";

function TopBar({ editor }: { editor: MockupsEditorState }) {
  const { history, aspect } = editor;
  return (
    <header className="vq-top">
      <button
        type="button"
        className="vq-ib"
        title={translate(texts.undoTitle)}
        aria-label={translate(texts.undo)}
        disabled={!history.canUndo}
        onClick={history.undo}
      >
        <Icon name="undo" />
      </button>
      <button
        type="button"
        className="vq-ib"
        title={translate(texts.redoTitle)}
        aria-label={translate(texts.redo)}
        disabled={!history.canRedo}
        onClick={history.redo}
      >
        <Icon name="redo" />
      </button>
      <label className="vq-cap vq-size">
        <Icon name="background" size={16} />
        {translate(texts.format)}
        <select
          aria-label={translate(texts.sceneFormat)}
          value={editor.project.format}
          onChange={(event) => editor.operations.changeFormat(event.target.value)}
        >
          {mockupAspects.map((row) => (
            <option key={row.id} value={row.id}>
              {row.label}
            </option>
          ))}
        </select>
      </label>
      <span className="vq-stage-info">
        {aspect.width} × {aspect.height} px{editor.transparent ? ` · ${translate(texts.noBackground)}` : ""}
      </span>
      <div className="vq-spacer" />
      <button type="button" className="vq-btn white" onClick={() => editor.exportDialog.setOpen(true)}>
        <Icon name="download" size={16} />
        {translate(texts.export)}
      </button>
    </header>
  );
}

const hints: readonly [keys: readonly string[], word: string][] = [
  [[translate(texts.hintDrag)], translate(texts.hintMove)],
  [[translate(texts.hintCorner)], translate(texts.hintResize)],
  [[translate(texts.hintDot)], translate(texts.hintRotate)],
  [["Ctrl", "Z"], translate(texts.hintUndo)],
  [["Ctrl", "D"], translate(texts.hintDuplicate)],
  [[texts.hintDel], translate(texts.hintRemove)],
];

function Foot({ editor }: { editor: MockupsEditorState }) {
  return (
    <footer className="vq-foot">
      {editor.samplesRemain && editor.sampleBar && (
        <div className="vq-samplebar">
          <span>
            <b>{translate(texts.sampleBold)}</b> {translate(texts.sampleRest)}
          </span>
          <button type="button" className="vq-btn white sm" onClick={editor.operations.addSampleImages}>
            {translate(texts.addImages)}
          </button>
          <button
            type="button"
            className="vq-ib"
            aria-label={translate(texts.hide)}
            title={translate(texts.hide)}
            onClick={editor.hideSampleBar}
          >
            <Icon name="close" size={16} />
          </button>
        </div>
      )}
      <div className="vq-hint">
        {hints.map(([keys, word]) => (
          <span key={word}>
            {keys.map((key) => (
              <kbd key={key}>{key}</kbd>
            ))}
            {word}
          </span>
        ))}
      </div>
    </footer>
  );
}

function Stage({ editor }: { editor: MockupsEditorState }) {
  const strip = useRef<HTMLDivElement>(null);
  const stage = useStageSize(strip, mockupStageSize);
  const { api, canvasAspect } = editor;
  const cssWidth = Math.max(160, Math.floor(Math.min(stage.w, stage.h / canvasAspect)));
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (!(event.target as Element).closest(".vq-slide-frame")) editor.clearSelection();
  };
  return (
    <section className="vq-stage">
      <div ref={strip} className="vq-strip one" onPointerDown={onPointerDown}>
        <SlideCanvas
          doc={api.doc}
          slide={api.slide}
          index={0}
          aspect={canvasAspect}
          cssWidth={cssWidth}
          locale={mockupLocale}
          version={editor.version}
          selectedLayer={editor.sel.layer}
          active
          interactive
          onSelect={editor.operations.select}
          onEdit={editor.layers.setLayerAt}
          onDropFile={editor.operations.dropOnScene}
        />
      </div>
      <Foot editor={editor} />
    </section>
  );
}

function Overlays({ editor }: { editor: MockupsEditorState }) {
  return (
    <>
      {editor.loadProtected && (
        <div className="vq-notice" role="alert">
          {translate(texts.protectedNotice)}
        </div>
      )}
      {editor.notice && (
        <div className="vq-notice" role="alert">
          <span>{editor.notice}</span>
          <button type="button" aria-label={translate(texts.closeNotice)} onClick={() => editor.setNotice("")}>
            <Icon name="close" size={14} />
          </button>
        </div>
      )}
      {editor.toast && (
        <div className="vq-toast" role="status">
          <Icon name="check" size={14} />
          {editor.toast}
        </div>
      )}
      {editor.dragOver && <div className="vq-dropveil">{translate(texts.dropImages)}</div>}
      {editor.exportDialog.open && <MockupExportDialog editor={editor} />}
    </>
  );
}

// The scene is one slide: the background panel always edits the whole scene.
const keepScope = () => {};

// The stage's size until it is first measured.
const mockupStageSize = { w: 900, h: 560 };

export function MockupsEditor(props: MockupsEditorProps & { services?: MockupsEditorServices }) {
  const editor = useMockupsEditor(props, props.services);
  return (
    <EditorFrame drop={editor.drop}>
      {editor.uploads.input}
      <TopBar editor={editor} />
      <div className="vq-main">
        <EditorDock api={editor.api} tabs={editorTabs} panel={editor.tab} setPanel={editor.setTab} scope="all" setScope={keepScope} />
        <Stage editor={editor} />
      </div>
      <Overlays editor={editor} />
    </EditorFrame>
  );
}
