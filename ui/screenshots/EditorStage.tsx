// The stage: the set / banner tabs with the info line, and the strip of slide canvases.

import { memo, useLayoutEffect, type RefObject } from "react";
import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { EditorFoot } from "./EditorFoot";
import { SlideCanvas } from "../editor/SlideCanvas";
import type { ScreenshotEditorState } from "./useScreenshotEditor";

function StageTop({ editor }: { editor: ScreenshotEditorState }) {
  const { mode, setMode, profile, format, project } = editor;
  const banner = mode === "banner";
  return (
    <div className="vq-stage-top">
      <div className="vq-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={!banner} className={banner ? undefined : "on"} onClick={() => setMode("set")}>
          Screenshots <small>{profile.slides.length}</small>
        </button>
        <button type="button" role="tab" aria-selected={banner} className={banner ? "on" : undefined} onClick={() => setMode("banner")}>
          Banner <small>1024 × 500</small>
        </button>
      </div>
      <div className="vq-stage-info">{banner ? translate("Google Play feature graphic") : `${format.label} · ${project.locale}`}</div>
    </div>
  );
}

// A slide's bar renders again only when its place, the slide count or the mode changes: a key
// typed on one slide leaves every bar as it is.
const CellBar = memo(function CellBar({
  operations,
  mode,
  index,
  count,
}: {
  operations: ScreenshotEditorState["operations"];
  mode: ScreenshotEditorState["mode"];
  index: number;
  count: number;
}) {
  const move = translate("Move left");
  const right = translate("Move right");
  return (
    <div className="vq-cell-bar">
      <b>{String(index + 1).padStart(2, "0")}</b>
      {mode === "set" && (
        <div className="vq-cell-ops">
          <button type="button" title={move} aria-label={move} disabled={index === 0} onClick={() => operations.moveSlide(index, -1)}>
            ‹
          </button>
          <button
            type="button"
            title={right}
            aria-label={right}
            disabled={index === count - 1}
            onClick={() => operations.moveSlide(index, 1)}
          >
            ›
          </button>
          <button
            type="button"
            title={translate("Duplicate slide")}
            aria-label={translate("Duplicate slide")}
            onClick={() => operations.duplicateSlide(index)}
          >
            <Icon name="copy" size={14} />
          </button>
          <button
            type="button"
            title={translate("Delete slide")}
            aria-label={translate("Delete slide")}
            disabled={count <= 1}
            onClick={() => operations.deleteSlide(index)}
          >
            <Icon name="trash" size={14} />
          </button>
        </div>
      )}
    </div>
  );
});

export function EditorStage({ editor, stageRef }: { editor: ScreenshotEditorState; stageRef: RefObject<HTMLElement | null> }) {
  const { api, doc, mode, sel, aspect, cardWidth, project, version, operations, format } = editor;
  const count = doc.slides.length;
  // Slides drawn ahead of the render give way once the render shows the latest document.
  const rendersLatest = editor.history.value === editor.history.ref.current;
  useLayoutEffect(() => {
    if (rendersLatest) editor.slideChannel.settle();
  });
  return (
    <section className="vq-stage" ref={stageRef}>
      <StageTop editor={editor} />
      <div
        className="vq-strip"
        onPointerDown={(event) => {
          if (event.target === event.currentTarget) editor.setSel((old) => ({ slide: old.slide, layer: null }));
        }}
      >
        {editor.stageMeasured &&
          doc.slides.map((slide, index) => (
            <div key={slide.id} className="vq-cell">
              <CellBar operations={operations} mode={mode} index={index} count={count} />
              <SlideCanvas
                doc={doc}
                slide={slide}
                index={index}
                aspect={aspect}
                cssWidth={cardWidth}
                locale={project.locale}
                version={version}
                selectedLayer={index === api.slideIndex ? sel.layer : null}
                active={index === api.slideIndex}
                interactive
                onSelect={operations.select}
                onEdit={api.setLayerAt}
                onDropFile={operations.dropFiles}
                live={editor.slideChannel}
              />
            </div>
          ))}
        {mode === "set" && (
          <button
            type="button"
            className="vq-add-slide"
            style={{ width: 110, height: cardWidth * aspect }}
            disabled={count >= format.maxScreenshots}
            onClick={operations.addSlide}
          >
            <Icon name="plus" />
            {translate("Add slide")}
          </button>
        )}
      </div>
      <EditorFoot editor={editor} />
    </section>
  );
}
