import { translate } from "../foundation/i18n";
import type { Provider, ProviderId } from "../bridge";
import { aiProviders, providerInfo, type AiPrefs, type ProviderInfo } from "./providers";

// The wizard's state and its transitions, as plain data: the view lays them out and the hook
// runs the host calls that feed them.

export type StepState = "run" | "ok" | "fail";

export interface ProgressStep {
  /** Translated step text. */
  label: string;
  state: StepState;
}

export interface WizardState {
  address: string;
  prefs: AiPrefs;
  /** The last status answer; null before one arrives, [] after a failed request. */
  statuses: Provider[] | null;
  /** The key field's text. It lives here only: never stored, never logged. */
  keyText: string;
  steps: ProgressStep[];
  /** The running generation has not reported a step yet: the list on screen is the last one. */
  stepsStale: boolean;
  busy: boolean;
  error: string;
}

export type WizardAction =
  | { type: "address"; text: string }
  | { type: "provider"; id: ProviderId }
  | { type: "model"; text: string }
  | { type: "keyText"; text: string }
  | { type: "statuses"; statuses: Provider[] }
  | { type: "keyStarted" }
  | { type: "keySaved" }
  | { type: "failed"; error: string }
  | { type: "generationStarted" }
  | { type: "step"; label: string }
  | { type: "generationFailed"; error: string }
  | { type: "generationEnded" };

export function initialWizardState(prefs: AiPrefs): WizardState {
  return { address: "", prefs, statuses: null, keyText: "", steps: [], stepsStale: false, busy: false, error: "" };
}

const shownSteps = (state: WizardState) => (state.stepsStale ? [] : state.steps);

export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case "address":
      return { ...state, address: action.text };
    case "provider":
      return { ...state, prefs: { ...state.prefs, provider: action.id }, keyText: "", error: "" };
    case "model":
      return { ...state, prefs: { ...state.prefs, models: { ...state.prefs.models, [state.prefs.provider]: action.text } } };
    case "keyText":
      return { ...state, keyText: action.text };
    case "statuses":
      return { ...state, statuses: action.statuses };
    case "keyStarted":
      return { ...state, error: "" };
    case "keySaved":
      return { ...state, keyText: "" };
    case "failed":
      return { ...state, error: action.error };
    case "generationStarted":
      return { ...state, busy: true, error: "", stepsStale: true };
    case "step": {
      const done = shownSteps(state).map((step) => (step.state === "run" ? { ...step, state: "ok" as const } : step));
      return { ...state, steps: [...done, { label: action.label, state: "run" }], stepsStale: false };
    }
    case "generationFailed": {
      const steps = shownSteps(state).map((step) => (step.state === "run" ? { ...step, state: "fail" as const } : step));
      return { ...state, steps, stepsStale: false, error: action.error };
    }
    case "generationEnded":
      return { ...state, busy: false };
  }
}

/** What the view shows of the selected provider, derived on every display. */
export interface ProviderView {
  info: ProviderInfo;
  /** Its status, when statuses are known and hold it. */
  status: Provider | undefined;
  ready: boolean;
}

export function selectedProvider(state: WizardState): ProviderView {
  const info = providerInfo(state.prefs.provider) ?? aiProviders[0]!;
  const status = state.statuses?.find((entry) => entry.id === info.id);
  return { info, status, ready: status?.ready === true };
}

/** The status line of a provider's card. */
export function statusLabel(info: ProviderInfo, statuses: Provider[] | null): string {
  if (statuses === null) return translate("Checking…");
  if (statuses.find((entry) => entry.id === info.id)?.ready) return translate("Ready");
  return info.key !== undefined ? translate("No key") : translate("Not connected");
}

/** Whether the form may start a generation. */
export function canGenerate(state: WizardState, inShell: boolean): boolean {
  return !state.busy && inShell && selectedProvider(state).ready;
}
