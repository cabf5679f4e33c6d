// The screenshot editor: a project's store screenshots and banner. The state lives in
// useScreenshotEditor; this view lays out its regions and forwards their events.

import { useRef } from "react";
import { EditorDock } from "./EditorDock";
import { EditorNotices, ExportDialogSlot, StorePreviewSlot } from "./EditorOverlays";
import { EditorStage } from "./EditorStage";
import { EditorTopBar } from "./EditorTopBar";
import { useScreenshotEditor, type ScreenshotEditorProps } from "./useScreenshotEditor";

export function ScreenshotEditor(props: ScreenshotEditorProps) {
  const stageRef = useRef<HTMLElement>(null);
  const editor = useScreenshotEditor(props, stageRef);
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
        <EditorDock editor={editor} />
        <EditorStage editor={editor} stageRef={stageRef} />
        {editor.previewShown && <StorePreviewSlot editor={editor} />}
      </div>
      <EditorNotices editor={editor} />
      {editor.exportOpen && <ExportDialogSlot editor={editor} />}
    </div>
  );
}
