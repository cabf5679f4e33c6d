import "./install.css";
import type { ApplyPreview } from "../bridge";
import { translate } from "../foundation/i18n";
import type { InstallFlows } from "./installFlows";
import { canApply, type InstallPanelState } from "./installPanelState";
import { projectKindLabel, sizeText } from "./labels";
import { useInstallPanel } from "./useInstallPanel";

// The page from which the program writes into the user's own project. Entry names and paths
// come from an archive and a folder the program does not control: they are only ever shown
// as text.

export function InstallPanel() {
  const [state, flows] = useInstallPanel();
  return <InstallPanelView state={state} flows={flows} />;
}

function InstallPanelView({ state, flows }: { state: InstallPanelState; flows: InstallFlows }) {
  const { preview, transaction, error, busy } = state;
  return (
    <div className="sync-page">
      <header className="sync-head">
        <div>
          <div className="sync-eyebrow">{translate("LOCAL INTEGRATION")}</div>
          <h1>{translate("Apply to the app")}</h1>
          <p>{translate("Install exported icons and screenshots into an Xcode, Flutter or Android project.")}</p>
        </div>
        <button type="button" className="sync-primary" disabled={busy} onClick={() => void flows.select()}>
          {busy ? translate("Please wait…") : translate("Select ZIP and project")}
        </button>
      </header>

      {error ? (
        <p role="alert" className="sync-error">
          {error}
        </p>
      ) : null}

      {preview ? <PreviewSection state={state} preview={preview} flows={flows} /> : null}

      {transaction ? (
        <section className="sync-success" role="status">
          <strong>{translate("Assets applied.")}</strong>
          <p>{translate("Local backup created. No file was uploaded.")}</p>
          <button type="button" disabled={busy} onClick={() => void flows.undo()}>
            {translate("Undo apply")}
          </button>
        </section>
      ) : null}

      {state.undone ? (
        <section className="sync-undone" role="status">
          <strong>{translate("Apply undone.")}</strong>
          <p>{translate("Replaced files were restored; new files and the folders made for them were removed.")}</p>
        </section>
      ) : null}

      {!preview && !transaction ? <Note /> : null}

      <p className="sync-footer">
        {translate("Everything stays on this computer. The operation only writes the recognized files in the selected project.")}
      </p>
    </div>
  );
}

function PreviewSection({ state, preview, flows }: { state: InstallPanelState; preview: ApplyPreview; flows: InstallFlows }) {
  return (
    <section className="sync-panel">
      <p className="sync-summary">
        <strong>{projectKindLabel(preview.projectKind)}</strong>{" "}
        <span>{translate("{count} file(s) ready", { count: preview.files.length })}</span>
      </p>
      <p className="sync-path">{state.projectPath}</p>
      <ul className="sync-list">
        {preview.files.map((file, index) => (
          <li key={index}>
            <span className="sync-action">{file.existing ? translate("Replace") : translate("Create")}</span>
            <code>{file.target}</code>
            <span className="sync-size">{sizeText(file.size)}</span>
          </li>
        ))}
      </ul>
      {preview.skipped.length > 0 ? (
        <details className="sync-skipped">
          <summary>{translate("{count} item(s) skipped", { count: preview.skipped.length })}</summary>
          <ul>
            {preview.skipped.map((name, index) => (
              <li key={index}>
                <code>{name}</code>
              </li>
            ))}
          </ul>
        </details>
      ) : null}
      <label className="sync-confirm">
        <input type="checkbox" checked={state.confirmed} onChange={(event) => flows.confirm(event.currentTarget.checked)} />
        <span>{translate("I confirm writing the listed files. Previous copies will stay available for undo.")}</span>
      </label>
      <div className="sync-actions">
        <button type="button" disabled={state.busy} onClick={() => flows.cancel()}>
          {translate("Cancel")}
        </button>
        <button type="button" className="sync-primary" disabled={!canApply(state)} onClick={() => void flows.apply()}>
          {translate("Apply files")}
        </button>
      </div>
    </section>
  );
}

function Note() {
  return (
    <section className="sync-note">
      <h2>{translate("Preview before writing")}</h2>
      <p>
        {translate(
          "The ZIP does not change your project until you confirm. The app shows each destination, keeps the replaced files and offers undo.",
        )}
      </p>
      <p>
        {translate("Supports the iOS and Android icon structure and Fastlane screenshots. The proprietary format")} <code>.vesk</code>{" "}
        {translate("was not confirmed; import and export projects of this app as")} <code>.corvane.json</code>.
      </p>
    </section>
  );
}
