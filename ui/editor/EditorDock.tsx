// The tool rail and the side panel it opens, shared by both scene editors.

import { useRef } from "react";
import "./stage.css";
import "./panels/cards.css";
import { translate } from "../foundation/i18n";
import { Icon } from "../foundation/kit";
import type { EditorApi } from "./editorApi";
import type { editorTabs, PanelId } from "./editorTabs";
import { BackgroundPanel } from "./panels/BackgroundPanel";
import type { BackgroundScope } from "./panels/backgroundRules";
import { DevicePanel } from "./panels/DevicePanel";
import { ElementsPanel } from "./panels/ElementsPanel";
import { ImagesPanel } from "./panels/ImagesPanel";
import { LayoutsPanel } from "./panels/LayoutsPanel";
import { PalettePanel } from "./panels/PalettePanel";
import { TextPanel } from "./panels/TextPanel";
import { ThemesPanel } from "./panels/ThemesPanel";
import { useAfterFirstPaint } from "./useAfterFirstPaint";

export interface EditorDockProps {
  api: EditorApi;
  /** The rail's entries, in order. */
  tabs: readonly (typeof editorTabs)[number][];
  panel: PanelId;
  setPanel(panel: PanelId): void;
  scope: BackgroundScope;
  setScope(scope: BackgroundScope): void;
}

function PanelBody({ api, panel, scope, setScope }: EditorDockProps) {
  switch (panel) {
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
      return <BackgroundPanel api={api} scope={scope} setScope={setScope} />;
    case "elements":
      return <ElementsPanel api={api} />;
    default:
      return <ImagesPanel api={api} />;
  }
}

export function EditorDock(props: EditorDockProps) {
  // An editor that opens draws its slide in its first frame; the panel's body (the themes'
  // gallery is hundreds of elements to make and lay out) comes in a task after that frame.
  const panel = useRef<HTMLElement>(null);
  const bodyShown = useAfterFirstPaint(panel);
  return (
    <div className="vq-dock">
      <nav className="vq-rail" aria-label={translate("Tools")}>
        {props.tabs.map((tab) => (
          <button
            key={tab.id}
            type="button"
            className={props.panel === tab.id ? "on" : undefined}
            aria-pressed={props.panel === tab.id}
            onClick={() => props.setPanel(tab.id)}
          >
            <Icon name={tab.id} size={20} />
            <span>{translate(tab.label)}</span>
          </button>
        ))}
      </nav>
      <aside ref={panel} className="vq-panel" aria-label={translate("Panel")}>
        {bodyShown && <PanelBody {...props} />}
      </aside>
    </div>
  );
}
