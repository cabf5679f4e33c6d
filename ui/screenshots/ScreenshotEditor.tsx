// The screenshot editor: a project's store screenshots and banner. The state lives in
// useScreenshotEditor; this view lays out its regions and forwards their events.

// The frame first, before the rest of the kit: it sets the order of the kit's sheets.
import { EditorFrame } from "../editor/EditorFrame";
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
    <EditorFrame drop={editor.drop}>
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
    </EditorFrame>
  );
}
