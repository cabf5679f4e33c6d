// The editor's floating layers: the protected-project alert, the failure notice, the toast,
// the drop veil, and the places of the store listing preview and the export dialog.

import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import type { ScreenshotEditorState } from "./useScreenshotEditor";

/**
 * Where the store listing preview is shown while `previewShown` is on. It draws nothing yet:
 * the toggle keeps its state and the preview reads it when it arrives.
 */
export function StorePreviewSlot(_props: { editor: ScreenshotEditorState }) {
  return null;
}

/** Where the export dialog opens while `exportOpen` is on; nothing is drawn there yet. */
export function ExportDialogSlot(_props: { editor: ScreenshotEditorState }) {
  return null;
}

export function EditorNotices({ editor }: { editor: ScreenshotEditorState }) {
  return (
    <>
      {editor.isProtected && (
        <div className="vq-notice" role="alert">
          {translate("Could not read the saved project. The original data was kept and changes in this session will not be saved.")}
        </div>
      )}
      {editor.notice && (
        <div className="vq-notice" role="alert">
          <span>{editor.notice}</span>
          <button type="button" aria-label={translate("Close notice")} onClick={() => editor.setNotice("")}>
            <Icon name="close" size={16} />
          </button>
        </div>
      )}
      {editor.toast && (
        <div className="vq-toast" role="status">
          <Icon name="check" size={16} />
          {editor.toast}
        </div>
      )}
      {editor.veil && <div className="vq-dropveil">{translate("Drop the images")}</div>}
    </>
  );
}
