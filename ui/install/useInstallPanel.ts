import { useMemo, useReducer, useRef } from "react";
import { bridgeInstallHost, createInstallFlows, type InstallFlows, type InstallHost } from "./installFlows";
import { initialInstallPanelState, installPanelReducer, type InstallPanelState } from "./installPanelState";

/** The panel's state for one showing, and its flows bound to the host. */
export function useInstallPanel(host: InstallHost = bridgeInstallHost): [InstallPanelState, InstallFlows] {
  const [state, dispatch] = useReducer(installPanelReducer, initialInstallPanelState);
  const latest = useRef(state);
  latest.current = state;
  const flows = useMemo(() => createInstallFlows(host, () => latest.current, dispatch), [host]);
  return [state, flows];
}
