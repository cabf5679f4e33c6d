import { useLayoutEffect, useMemo, useReducer, useRef } from "react";
import { bridgeInstallHost, createInstallFlows, type InstallFlows, type InstallHost } from "./installFlows";
import { initialInstallPanelState, installPanelReducer, type InstallPanelState } from "./installPanelState";

/** The panel's state for one showing, and its flows bound to the host. */
export function useInstallPanel(host: InstallHost = bridgeInstallHost): [InstallPanelState, InstallFlows] {
  const [state, dispatch] = useReducer(installPanelReducer, initialInstallPanelState);
  // The flows read the state the user sees: the one last committed to the screen.
  const shown = useRef(state);
  useLayoutEffect(() => {
    shown.current = state;
  });
  const flows = useMemo(() => createInstallFlows(host, () => shown.current, dispatch), [host]);
  return [state, flows];
}
