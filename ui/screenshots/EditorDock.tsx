// The tool rail and the side panel it opens.

import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { railTabs } from "./editorView";
import { BackgroundPanel } from "./panels/BackgroundPanel";
import { DevicePanel } from "./panels/DevicePanel";
import { ElementsPanel } from "./panels/ElementsPanel";
import { ImagesPanel } from "./panels/ImagesPanel";
import { LayoutsPanel } from "./panels/LayoutsPanel";
import { PalettePanel } from "./panels/PalettePanel";
import { TextPanel } from "./panels/TextPanel";
import { ThemesPanel } from "./panels/ThemesPanel";
import type { ScreenshotEditorState } from "./useScreenshotEditor";

function PanelBody({ editor }: { editor: ScreenshotEditorState }) {
  const { api } = editor;
  switch (editor.panel) {
    case "layouts":
      return <LayoutsPanel api={api} />;
    case "themes":
      return <ThemesPanel api={api} />;
    case "palette":
      return <PalettePanel api={api} />;
    case "text":
      return <TextPanel api={api} />;
    case "device":
      return <DevicePanel api={api} />;
    case "background":
      return <BackgroundPanel api={api} scope={editor.scope} setScope={editor.setScope} />;
    case "elements":
      return <ElementsPanel api={api} />;
    default:
      return <ImagesPanel api={api} />;
  }
}

export function EditorDock({ editor }: { editor: ScreenshotEditorState }) {
  return (
    <div className="vq-dock">
      <nav className="vq-rail" aria-label={translate("Tools")}>
        {railTabs(editor.mode).map((tab) => (
          <button
            key={tab.id}
            type="button"
            className={editor.panel === tab.id ? "on" : undefined}
            aria-pressed={editor.panel === tab.id}
            onClick={() => editor.setPanel(tab.id)}
          >
            <Icon name={tab.id} />
            <span>{translate(tab.label)}</span>
          </button>
        ))}
      </nav>
      <aside className="vq-panel" aria-label={translate("Panel")}>
        <PanelBody editor={editor} />
      </aside>
    </div>
  );
}
