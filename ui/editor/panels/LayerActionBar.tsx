// The four actions on the selected layer that end the layer panels.

import "./cards.css";
import { translate } from "../../foundation/i18n";
import { Icon } from "../../foundation/kit";
import type { EditorApi } from "../editorApi";

export function LayerActionBar({ api }: { api: Pick<EditorApi, "duplicate" | "zOrder" | "removeLayer"> }) {
  const actions = [
    { word: translate("Duplicate"), title: translate("Duplicate (Ctrl+D)"), icon: "copy", run: () => api.duplicate() },
    { word: translate("To front"), title: translate("Bring to front"), icon: "front", run: () => api.zOrder("front") },
    { word: translate("To back"), title: translate("Send to back"), icon: "back", run: () => api.zOrder("back") },
    { word: translate("Remove"), title: translate("Remove (Delete)"), icon: "trash", run: () => api.removeLayer(), danger: true },
  ];
  return (
    <div className="vq-actions">
      {actions.map((action) => (
        <button key={action.icon} type="button" className={action.danger ? "danger" : undefined} title={action.title} onClick={action.run}>
          <Icon name={action.icon} size={16} />
          {action.word}
        </button>
      ))}
    </div>
  );
}
