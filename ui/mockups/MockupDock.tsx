// The tool rail with all eight tabs and the shared panel of the chosen one. The scene is one
// slide, so the background panel always edits the whole scene.

import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import { editorTabs } from "../screenshots/editorView";
import { BackgroundPanel } from "../screenshots/panels/BackgroundPanel";
import { DevicePanel } from "../screenshots/panels/DevicePanel";
import { ElementsPanel } from "../screenshots/panels/ElementsPanel";
import { ImagesPanel } from "../screenshots/panels/ImagesPanel";
import { LayoutsPanel } from "../screenshots/panels/LayoutsPanel";
import { PalettePanel } from "../screenshots/panels/PalettePanel";
import { TextPanel } from "../screenshots/panels/TextPanel";
import { ThemesPanel } from "../screenshots/panels/ThemesPanel";
import { mockupTexts as texts } from "./mockupTexts";
import type { MockupsEditorState } from "./useMockupsEditor";

const keepScope = () => {};

function PanelBody({ editor }: { editor: MockupsEditorState }) {
  const { api } = editor;
  switch (editor.tab) {
    case "layouts":
      return <LayoutsPanel api={api} />;
    case "themes":
      return <ThemesPanel api={api} />;
    case "palette":
      return <PalettePanel api={api} />;
    case "text":
      return <TextPanel api={api} />;
    case "background":
      return <BackgroundPanel api={api} scope="all" setScope={keepScope} />;
    case "device":
      return <DevicePanel api={api} />;
    case "elements":
      return <ElementsPanel api={api} />;
    default:
      return <ImagesPanel api={api} />;
  }
}

export function MockupDock({ editor }: { editor: MockupsEditorState }) {
  return (
    <div className="vq-dock">
      <nav className="vq-rail" aria-label={translate(texts.tools)}>
        {editorTabs.map((tab) => (
          <button
            key={tab.id}
            type="button"
            className={editor.tab === tab.id ? "on" : undefined}
            aria-pressed={editor.tab === tab.id}
            onClick={() => editor.setTab(tab.id)}
          >
            <Icon name={tab.id} size={20} />
            <span>{translate(tab.label)}</span>
          </button>
        ))}
      </nav>
      <aside className="vq-panel" aria-label={translate(texts.panel)}>
        <PanelBody editor={editor} />
      </aside>
    </div>
  );
}
