// The store listing preview as the screenshot editor shows it: the current profile's set
// (never the banner), the store rules of the project, and the editor's mode and selection.

import type { ScreenshotEditorState } from "../useScreenshotEditor";
import { StorePreview } from "./StorePreview";
import { exportRules } from "./storeRules";

export function EditorStorePreview({ editor }: { editor: ScreenshotEditorState }) {
  const { project, format, profile } = editor;
  if (!profile) return null;
  // The listing's page comes in a task after the editor's first frame, which shows the slide
  // without it: the first use of the stores' own font families, which a Linux system lacks, has
  // the engine search the system's fonts for each of them at each size and weight, a good part
  // of the opening. Its column holds its place meanwhile, so the stage keeps the size it will have.
  if (!editor.painted) return <aside className="vq-store" aria-hidden="true" />;
  return (
    <StorePreview
      project={project}
      setDoc={profile}
      format={format}
      appName={editor.appName}
      projectId={editor.projectId}
      version={editor.version}
      rules={exportRules(project, format)}
      onPick={(slide) => {
        // The mode change resets the selection first; the picked slide is selected after it.
        editor.setMode("set");
        editor.setSel({ slide, layer: null });
      }}
      onBanner={() => editor.setMode("banner")}
      onClose={() => editor.setPreviewShown(false)}
    />
  );
}
