import { invokeHost, openDialog, type ApplyPreview, type ApplyRequest, type DialogOptions, type HostArgs } from "../bridge";
import { translate } from "../foundation/i18n";
import { applyRequestOf, canApply, type InstallPanelEvent, type InstallPanelState } from "./installPanelState";
import { errorText } from "../foundation/errorText";

/** What the panel asks of the host: the open dialog and the three install commands. */
export interface InstallHost {
  openDialog(options: DialogOptions): Promise<unknown>;
  previewExport(args: HostArgs<"preview_export">): Promise<ApplyPreview>;
  applyExport(request: ApplyRequest): Promise<string>;
  undoLastApply(): Promise<unknown>;
}

export const bridgeInstallHost: InstallHost = {
  openDialog,
  previewExport: (args) => invokeHost("preview_export", args),
  applyExport: (request) => invokeHost("apply_export", { request }),
  undoLastApply: () => invokeHost("undo_last_apply"),
};

export interface InstallFlows {
  select(): Promise<void>;
  apply(): Promise<void>;
  undo(): Promise<void>;
  cancel(): void;
  confirm(confirmed: boolean): void;
}

// A dialog answers one path as a text; a cancel (null), an empty text or a list of paths
// ends the selection without a word.
function chosenPath(answer: unknown): string | null {
  return typeof answer === "string" && answer !== "" ? answer : null;
}

/**
 * The panel's four flows over its state. At most one of them runs at a time: a second click
 * while one is running (a double click, or a click during the dialogs, which run before the
 * buttons are disabled) starts nothing, so the panel never has two install commands in flight.
 */
export function createInstallFlows(
  host: InstallHost,
  current: () => InstallPanelState,
  dispatch: (event: InstallPanelEvent) => void,
): InstallFlows {
  let running = false;

  async function exclusively(flow: () => Promise<void>): Promise<void> {
    if (running) return;
    running = true;
    try {
      await flow();
    } catch (failure) {
      dispatch({ type: "failed", error: errorText(failure) });
    } finally {
      running = false;
    }
  }

  return {
    select: () =>
      exclusively(async () => {
        dispatch({ type: "selectionStarted" });
        const archivePath = chosenPath(
          await host.openDialog({
            multiple: false,
            title: translate("Open asset package"),
            filters: [{ name: translate("Asset package"), extensions: ["zip"] }],
          }),
        );
        if (archivePath === null) return;
        const projectPath = chosenPath(
          await host.openDialog({ directory: true, multiple: false, title: translate("Select the app’s root folder") }),
        );
        if (projectPath === null) return;
        dispatch({ type: "previewRequested", archivePath, projectPath });
        dispatch({ type: "previewed", preview: await host.previewExport({ archivePath, projectPath }) });
      }),

    apply: () =>
      exclusively(async () => {
        const state = current();
        const request = applyRequestOf(state);
        if (!request || !canApply(state)) return;
        dispatch({ type: "applyStarted" });
        dispatch({ type: "applied", transaction: await host.applyExport(request) });
      }),

    undo: () =>
      exclusively(async () => {
        const state = current();
        if (state.transaction === "" || state.busy) return;
        dispatch({ type: "undoStarted" });
        await host.undoLastApply();
        dispatch({ type: "undone" });
      }),

    cancel() {
      if (!running && !current().busy) dispatch({ type: "cancelled" });
    },

    confirm(confirmed) {
      dispatch({ type: "confirmed", confirmed });
    },
  };
}
