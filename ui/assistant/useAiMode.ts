import { useCallback, useEffect, useReducer, useRef } from "react";
import { isDesktopShell, type ProviderId } from "../bridge";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { analyseSite } from "./analyseSite";
import type { AiProject } from "./buildAiProject";
import { runGeneration } from "./generation";
import { loadProviderStatus, requestPlan, saveProviderKey } from "./hostCalls";
import { errorText } from "../foundation/errorText";
import { aiPrefsKey, loadAiPrefs } from "./providers";
import { canGenerate, initialWizardState, selectedProvider, wizardReducer } from "./wizard";

// Wires the wizard's state to the host: statuses at opening and on request, the key, the stored
// choice and the generation. Outside the desktop shell no host call is made at all.
export function useAiMode(onCreate: (project: AiProject) => boolean, store: RecordStore = pageRecordStore) {
  const [state, dispatch] = useReducer(wizardReducer, store, (from) => initialWizardState(loadAiPrefs(from)));
  const inShell = isDesktopShell();
  const current = useRef(state);
  current.current = state;
  // The flag is set before the first re-render, so a second Enter right after the first does nothing.
  const running = useRef(false);

  useEffect(() => {
    // A write the store refuses is not reported: the choice stays in force for this visit.
    try {
      store.write(aiPrefsKey, JSON.stringify(state.prefs));
    } catch {
      // Nor is one that cannot be serialised or that the store throws on.
    }
  }, [store, state.prefs]);

  const askStatuses = useCallback(() => {
    loadProviderStatus().then(
      (statuses) => dispatch({ type: "statuses", statuses: Array.isArray(statuses) ? statuses : [] }),
      () => dispatch({ type: "statuses", statuses: [] }),
    );
  }, []);

  useEffect(() => {
    if (isDesktopShell()) askStatuses();
  }, [askStatuses]);

  const storeKey = useCallback(
    (key: string) => {
      if (!isDesktopShell()) return;
      dispatch({ type: "keyStarted" });
      saveProviderKey(current.current.prefs.provider, key).then(
        () => {
          dispatch({ type: "keySaved" });
          askStatuses();
        },
        (failure: unknown) => dispatch({ type: "failed", error: errorText(failure) }),
      );
    },
    [askStatuses],
  );

  const generate = useCallback(() => {
    const now = current.current;
    if (running.current || !canGenerate(now, isDesktopShell())) return;
    running.current = true;
    const { info } = selectedProvider(now);
    const request = { address: now.address, provider: info.id, providerName: info.name, model: now.prefs.models[info.id] ?? "" };
    dispatch({ type: "generationStarted" });
    runGeneration(request, (label) => dispatch({ type: "step", label }), { analyse: analyseSite, requestPlan, onCreate })
      .catch((failure: unknown) => dispatch({ type: "generationFailed", error: errorText(failure) }))
      .finally(() => {
        running.current = false;
        dispatch({ type: "generationEnded" });
      });
  }, [onCreate]);

  return {
    state,
    inShell,
    setAddress: (text: string) => dispatch({ type: "address", text }),
    chooseProvider: (id: ProviderId) => dispatch({ type: "provider", id }),
    setModel: (text: string) => dispatch({ type: "model", text }),
    setKeyText: (text: string) => dispatch({ type: "keyText", text }),
    checkAgain: askStatuses,
    saveKey: () => storeKey(current.current.keyText),
    removeKey: () => storeKey(""),
    generate,
  };
}
