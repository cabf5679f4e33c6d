import type { ApplyPreview, ApplyRequest } from "../bridge";

// The install panel's state and every change it goes through. The panel shows the note when
// there is neither a preview nor a transaction, the preview section while a preview is held,
// and the success section (with its undo) while a transaction id is held; after an undo, the
// note again under the line that says the undo is done.

export interface InstallPanelState {
  archivePath: string;
  projectPath: string;
  preview: ApplyPreview | null;
  confirmed: boolean;
  /** The id of the last successful apply of this showing; non-empty shows the success section. */
  transaction: string;
  /** Set by a successful undo of this showing: the panel says so until the next selection. */
  undone: boolean;
  error: string;
  busy: boolean;
}

export const initialInstallPanelState: InstallPanelState = {
  archivePath: "",
  projectPath: "",
  preview: null,
  confirmed: false,
  transaction: "",
  undone: false,
  error: "",
  busy: false,
};

export type InstallPanelEvent =
  /** A new selection begins: whatever was shown goes, so a cancelled dialog leaves the panel empty. */
  | { type: "selectionStarted" }
  | { type: "previewRequested"; archivePath: string; projectPath: string }
  | { type: "previewed"; preview: ApplyPreview }
  | { type: "confirmed"; confirmed: boolean }
  | { type: "cancelled" }
  | { type: "applyStarted" }
  | { type: "applied"; transaction: string }
  | { type: "undoStarted" }
  | { type: "undone" }
  /** Any call failed: the error shows and whatever was on screen stays. */
  | { type: "failed"; error: string };

export function installPanelReducer(state: InstallPanelState, event: InstallPanelEvent): InstallPanelState {
  switch (event.type) {
    case "selectionStarted":
      return { ...state, error: "", preview: null, transaction: "", undone: false, confirmed: false };
    case "previewRequested":
      return { ...state, archivePath: event.archivePath, projectPath: event.projectPath, busy: true };
    case "previewed":
      return { ...state, preview: event.preview, busy: false };
    case "confirmed":
      return state.preview ? { ...state, confirmed: event.confirmed } : state;
    case "cancelled":
      return { ...state, preview: null, confirmed: false };
    case "applyStarted":
    case "undoStarted":
      return { ...state, busy: true, error: "" };
    case "applied":
      return { ...state, transaction: event.transaction, undone: false, preview: null, confirmed: false, busy: false };
    case "undone":
      return { ...state, transaction: "", undone: true, busy: false };
    case "failed":
      return { ...state, error: event.error, busy: false };
  }
}

/** Whether "Apply files" may start an apply now. */
export function canApply(state: InstallPanelState): boolean {
  return state.preview !== null && state.confirmed && !state.busy;
}

/**
 * The argument of the apply: the two remembered paths and the preview as the host sent it.
 * `files` is the very list received, never rebuilt, so that members this page does not know
 * reach the host unchanged.
 */
export function applyRequestOf(state: InstallPanelState): ApplyRequest | null {
  if (!state.preview) return null;
  return {
    archivePath: state.archivePath,
    projectPath: state.projectPath,
    archiveSha256: state.preview.archiveSha256,
    files: state.preview.files,
  };
}
