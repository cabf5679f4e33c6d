import "./icon.css";
import "./phone.css";
import type { DragEvent } from "react";
import { translate } from "../foundation/i18n";
import type { IconEditorServices, OfferedFile } from "./iconEditorModel";
import { IconControls } from "./IconControls";
import { IconPhone } from "./IconPhone";
import { STAGE_SIDE } from "./livePreview";
import { useIconEditor } from "./useIconEditor";

export interface IconEditorProps {
  projectId?: string;
  /** The name under the icon on the phone. */
  appName?: string;
  /** Storage, file reading and exports; the page's own by default. */
  services?: IconEditorServices;
}

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes("Files");
}

// The page on which the user designs a project's icon: controls, a large live preview that
// takes dropped pictures, and the icon on a phone's home screen.
export function IconEditor({ projectId = "default", appName = translate("My app"), services }: IconEditorProps) {
  const { state, model, stage, phone } = useIconEditor(projectId, services);
  const size = String(state.settings.size);
  const accept = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  };
  const drop = (event: DragEvent) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    void model.importFile(event.dataTransfer.files[0] as OfferedFile | undefined);
  };
  return (
    <div className="icon-editor">
      <IconControls state={state} model={model} />
      <section className="icon-workspace">
        <div className="icon-workspace-title">
          <div>
            <span className="icon-eyebrow">{translate("YOUR PROJECT")}</span>
            <h2>{translate("Icon editor")}</h2>
          </div>
          <span>{translate("Live preview")}</span>
        </div>
        <div className="icon-stage" onDragEnter={accept} onDragOver={accept} onDrop={drop}>
          <div className="icon-canvas-frame">
            <canvas ref={stage} width={STAGE_SIDE} height={STAGE_SIDE} role="img" aria-label={translate("Icon preview")} />
          </div>
        </div>
        <p className="icon-stage-caption">{`${size} × ${size} px · PNG`}</p>
      </section>
      <IconPhone device={state.device} appName={appName} canvas={phone} model={model} />
    </div>
  );
}
