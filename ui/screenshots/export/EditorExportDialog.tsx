// The export dialog as the screenshot editor opens it: its project, stage, notice and autosave.

import type { ScreenshotEditorState } from "../useScreenshotEditor";
import { ExportDialog } from "./ExportDialog";
import type { ExportChoices } from "./useExportChoices";

export function EditorExportDialog({ editor, choices }: { editor: ScreenshotEditorState; choices: ExportChoices }) {
  return (
    <ExportDialog
      project={editor.project}
      mode={editor.mode}
      doc={editor.doc}
      slide={editor.sel.slide}
      format={editor.format}
      fileFormat={choices.fileFormat}
      onFileFormat={choices.setFileFormat}
      exporting={choices.exporting}
      onExporting={choices.setExporting}
      onNotice={editor.setNotice}
      lastWriteFailed={() => editor.lastWriteFailed}
      onClose={() => editor.setExportOpen(false)}
    />
  );
}
