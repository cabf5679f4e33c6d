// The editors' keyboard shortcuts as data: a key press and the editor's state in, the command
// and whether the key's default action is suppressed out. Nothing here touches the page.

import { isInsideModal } from "../foundation/useModal";

export type KeyCommand =
  | { kind: "undo" }
  | { kind: "redo" }
  | { kind: "copy" }
  | { kind: "paste" }
  | { kind: "duplicate" }
  | { kind: "remove" }
  | { kind: "deselect" }
  | { kind: "nudge"; dx: number; dy: number };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  /** Where the press happened; presses inside a text entry or a select are not ours. */
  target: unknown;
}

export interface KeyState {
  layerSelected: boolean;
  clipboardFull: boolean;
}

export interface KeyAction {
  command: KeyCommand;
  /** True when the key's default action must be prevented. */
  suppress: boolean;
}

interface TargetLike {
  tagName?: unknown;
  isContentEditable?: unknown;
  closest?: (selector: string) => unknown;
}

const entrySelector = 'input, textarea, select, [contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"]';

/** True when the press happened inside an input, a text area, a select or an editable element. */
export function isEntryTarget(target: unknown): boolean {
  if (!target || typeof target !== "object") return false;
  const element = target as TargetLike;
  if (element.isContentEditable === true) return true;
  if (typeof element.tagName === "string" && /^(input|textarea|select)$/i.test(element.tagName)) return true;
  return typeof element.closest === "function" && !!element.closest(entrySelector);
}

const arrows: Record<string, [number, number]> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** The first row of the shortcut table that the press matches, or null. */
export function keyAction(press: KeyPress, state: KeyState): KeyAction | null {
  // A dialog over the editor keeps its keys: Delete or an arrow on its buttons edits nothing behind it.
  if (isEntryTarget(press.target) || isInsideModal(press.target)) return null;
  const mod = press.ctrlKey || press.metaKey;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (mod && press.shiftKey && key === "z") return { command: { kind: "redo" }, suppress: true };
  if (mod && key === "z") return { command: { kind: "undo" }, suppress: true };
  if (mod && key === "y") return { command: { kind: "redo" }, suppress: true };
  if (mod && key === "c" && state.layerSelected) return { command: { kind: "copy" }, suppress: false };
  if (mod && key === "v" && state.clipboardFull) return { command: { kind: "paste" }, suppress: true };
  if (mod && key === "d" && state.layerSelected) return { command: { kind: "duplicate" }, suppress: true };
  if ((key === "Delete" || key === "Backspace") && state.layerSelected) return { command: { kind: "remove" }, suppress: true };
  if (key === "Escape") return { command: { kind: "deselect" }, suppress: false };
  const arrow = Object.hasOwn(arrows, key) ? arrows[key] : undefined;
  if (arrow && state.layerSelected) {
    const step = press.shiftKey ? 10 : 1;
    return { command: { kind: "nudge", dx: arrow[0] * step, dy: arrow[1] * step }, suppress: true };
  }
  return null;
}
