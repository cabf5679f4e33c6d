import "./assistant.css";
import { translate, translateHostMessage } from "../foundation/i18n";
import type { AiProject } from "./buildAiProject";
import { aiProviders } from "./providers";
import { useAiMode } from "./useAiMode";
import { canGenerate, selectedProvider, statusLabel } from "./wizard";

export interface AiModeViewProps {
  /** Stores the project and opens it; false when it could not be stored. */
  onCreate: (project: AiProject) => boolean;
}

// The "AI mode" page: address, provider, key, model and the generation's progress.
export function AiModeView({ onCreate }: AiModeViewProps) {
  const mode = useAiMode(onCreate);
  const { state, inShell } = mode;
  const { info, status, ready } = selectedProvider(state);
  const model = state.prefs.models[info.id] ?? "";
  return (
    <div className="ai-page">
      <header className="library-top">
        <div>
          <h1>{translate("AI mode")}</h1>
          <p>
            {translate(
              "Enter the address of your site or system. The AI reads the page, takes the icon and the brand colours and builds icon, screenshots, banner and mockup. Then you adjust everything in the editors.",
            )}
          </p>
        </div>
      </header>
      {!inShell && (
        <p role="alert" className="app-error ai-alert">
          {translate("AI mode works in the installed app: it reads the site and talks to the AI outside the browser.")}
        </p>
      )}
      <form
        className="ai-card"
        onSubmit={(event) => {
          event.preventDefault();
          mode.generate();
        }}
      >
        <label className="ai-field">
          <span>{translate("Address of the site or system")}</span>
          <input
            type="text"
            inputMode="url"
            autoComplete="url"
            spellCheck={false}
            required
            placeholder={translate("https://tidyplanner.app")}
            value={state.address}
            onChange={(event) => mode.setAddress(event.target.value)}
          />
        </label>
        <fieldset className="ai-providers">
          <legend>{translate("Who writes the texts")}</legend>
          {aiProviders.map((provider) => {
            const on = provider.id === info.id;
            const providerReady = state.statuses?.some((entry) => entry.id === provider.id && entry.ready) === true;
            return (
              <label key={provider.id} className={on ? "on" : undefined}>
                <input type="radio" name="ai-provider" value={provider.id} checked={on} onChange={() => mode.chooseProvider(provider.id)} />
                <b>{provider.name}</b>
                <span>{provider.kind}</span>
                <small className={providerReady ? "ok" : undefined}>{statusLabel(provider, state.statuses)}</small>
              </label>
            );
          })}
        </fieldset>
        {status && (
          <p className={ready ? "ai-detail ok" : "ai-detail"}>
            {translateHostMessage(status.detail)}
            {info.key === undefined && !ready && (
              <button type="button" onClick={mode.checkAgain}>
                {translate("Check again")}
              </button>
            )}
          </p>
        )}
        {info.key !== undefined && (
          <div className="ai-row">
            <label className="ai-field">
              <span>{ready ? translate("Change the key") : translate("{name} key", { name: info.name })}</span>
              <input
                type="password"
                autoComplete="off"
                spellCheck={false}
                placeholder={info.key}
                value={state.keyText}
                onChange={(event) => mode.setKeyText(event.target.value)}
              />
            </label>
            <button type="button" disabled={state.keyText.trim() === "" || !inShell} onClick={mode.saveKey}>
              {translate("Save key")}
            </button>
            {ready && (
              <button type="button" onClick={mode.removeKey}>
                {translate("Remove")}
              </button>
            )}
          </div>
        )}
        <label className="ai-field">
          <span>
            {translate("Model")} <small>{translate("optional")}</small>
          </span>
          <input
            type="text"
            spellCheck={false}
            placeholder={info.model || translate("your account default")}
            value={model}
            onChange={(event) => mode.setModel(event.target.value)}
          />
        </label>
        <button type="submit" className="ai-go" disabled={!canGenerate(state, inShell)}>
          {state.busy ? translate("Generating…") : translate("Generate with AI")}
        </button>
        <p className="ai-note">
          {translate(
            "The public text of the page is sent to the chosen provider. Subscriptions use the Codex or Claude Code already installed and connected on this computer; keys stay in the system password vault and never come back to this screen.",
          )}
        </p>
      </form>
      {state.steps.length > 0 && (
        <ol className="ai-steps" aria-live="polite">
          {state.steps.map((step, index) => (
            <li key={index} className={step.state}>
              {step.label}
            </li>
          ))}
        </ol>
      )}
      {state.error !== "" && (
        <p role="alert" className="app-error ai-alert">
          {state.error}
        </p>
      )}
    </div>
  );
}
