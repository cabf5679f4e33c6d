// The screenshot editor: a project's store screenshots and banner. The state lives in
// useScreenshotEditor; this view lays out its regions and forwards their events.

import "../editor/editor.css";
import "../editor/stage.css";
import "../editor/overlays.css";
import "../editor/panels/panels.css";
import "../editor/panels/cards.css";
import "./preview/preview.css";
import { useRef } from "react";
import { EditorDock } from "../editor/EditorDock";
import { railTabs } from "./editorView";
import { EditorNotices } from "./EditorOverlays";
import { EditorStage } from "./EditorStage";
import { EditorTopBar } from "./EditorTopBar";
import { useScreenshotEditor, type ScreenshotEditorProps } from "./useScreenshotEditor";
import { EditorExportDialog } from "./export/EditorExportDialog";
import { useExportChoices } from "./export/useExportChoices";
import { EditorStorePreview } from "./preview/EditorStorePreview";

export function ScreenshotEditor(props: ScreenshotEditorProps) {
  const stageRef = useRef<HTMLElement>(null);
  const editor = useScreenshotEditor(props, stageRef);
  const exportChoices = useExportChoices();
  return (
    <div
      className="vq-app"
      onDragEnter={editor.drop.onDragOver}
      onDragOver={editor.drop.onDragOver}
      onDragLeave={editor.drop.onDragLeave}
      onDrop={editor.drop.onDrop}
    >
      {editor.uploads.input}
      <EditorTopBar editor={editor} />
      <div className="vq-main">
        <EditorDock
          api={editor.api}
          tabs={railTabs(editor.mode)}
          panel={editor.panel}
          setPanel={editor.setPanel}
          scope={editor.scope}
          setScope={editor.setScope}
        />
        <EditorStage editor={editor} stageRef={stageRef} />
        {editor.previewShown && <EditorStorePreview editor={editor} />}
      </div>
      <EditorNotices editor={editor} />
      {editor.exportOpen && <EditorExportDialog editor={editor} choices={exportChoices} />}
    </div>
  );
}
