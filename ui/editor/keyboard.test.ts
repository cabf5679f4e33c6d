import { describe, expect, it } from "vitest";
import { isEntryTarget, keyAction, type KeyPress, type KeyState } from "./keyboard";

const body = { tagName: "BODY", isContentEditable: false, closest: () => null };
const both: KeyState = { layerSelected: true, clipboardFull: true };
const none: KeyState = { layerSelected: false, clipboardFull: false };

function press(key: string, mods: Partial<KeyPress> = {}): KeyPress {
  return { key, ctrlKey: false, metaKey: false, shiftKey: false, target: body, ...mods };
}

describe("key table", () => {
  it.each<[string, Partial<KeyPress>, string, boolean]>([
    ["z", { shiftKey: true }, "redo", true],
    ["Z", { shiftKey: true }, "redo", true],
    ["z", {}, "undo", true],
    ["Z", {}, "undo", true],
    ["y", {}, "redo", true],
    ["c", {}, "copy", false],
    ["C", {}, "copy", false],
    ["v", {}, "paste", true],
    ["d", {}, "duplicate", true],
    ["D", { shiftKey: true }, "duplicate", true],
  ])("Mod+%s %o is %s", (key, mods, kind, suppress) => {
    for (const mod of [{ ctrlKey: true }, { metaKey: true }]) {
      expect(keyAction(press(key, { ...mods, ...mod }), both)).toEqual({ command: { kind }, suppress });
    }
  });

  it.each<[string, boolean, object | null]>([
    ["Delete", true, { command: { kind: "remove" }, suppress: true }],
    ["Backspace", true, { command: { kind: "remove" }, suppress: true }],
    ["Escape", true, { command: { kind: "deselect" }, suppress: false }],
    ["ArrowLeft", false, { command: { kind: "nudge", dx: -1, dy: 0 }, suppress: true }],
    ["ArrowUp", false, { command: { kind: "nudge", dx: 0, dy: -1 }, suppress: true }],
    ["ArrowRight", true, { command: { kind: "nudge", dx: 10, dy: 0 }, suppress: true }],
    ["ArrowDown", true, { command: { kind: "nudge", dx: 0, dy: 10 }, suppress: true }],
    ["x", false, null],
  ])("%s (Shift %s) with a layer selected", (key, shiftKey, action) => {
    expect(keyAction(press(key, { shiftKey }), both)).toEqual(action);
  });

  it("rows that need a selection or a clipboard do nothing without one", () => {
    const keys = [
      press("c", { ctrlKey: true }),
      press("v", { ctrlKey: true }),
      press("d", { metaKey: true }),
      press("Delete"),
      press("ArrowLeft"),
    ];
    for (const key of keys) expect(keyAction(key, none)).toBeNull();
    expect(keyAction(press("Escape"), none)?.command).toEqual({ kind: "deselect" });
    expect(keyAction(press("z", { ctrlKey: true }), none)?.command).toEqual({ kind: "undo" });
    // A letter without Ctrl or Cmd is typing, not a shortcut.
    expect(keyAction(press("z"), both)).toBeNull();
  });

  it.each([
    ["an input", { tagName: "INPUT" }],
    ["a text area", { tagName: "TEXTAREA" }],
    ["a select", { tagName: "select" }],
    ["an editable element", { tagName: "DIV", isContentEditable: true }],
    ["a span inside an input's label-free wrapper", { tagName: "SPAN", closest: (s: string) => (s.includes("textarea") ? {} : null) }],
  ])("ignores presses inside %s", (_, target) => {
    expect(isEntryTarget(target)).toBe(true);
    expect(keyAction(press("z", { ctrlKey: true, target }), both)).toBeNull();
    expect(keyAction(press("Delete", { target }), both)).toBeNull();
  });

  it("ignores a key named like an object member", () => {
    expect(keyAction(press("constructor"), both)).toBeNull();
  });
});

describe("presses inside a modal layer", () => {
  // The export dialog over the editor: Delete or an arrow on its buttons must not edit the slide behind it.
  const inDialog = {
    tagName: "BUTTON",
    isContentEditable: false,
    closest: (selector: string) => (selector.includes("aria-modal") ? {} : null),
  };
  it.each(["Delete", "Backspace", "ArrowLeft", "Escape"])("%s is the dialog's", (key) => {
    expect(keyAction(press(key, { target: inDialog }), both)).toBeNull();
  });
  it("Ctrl+Z too", () => {
    expect(keyAction(press("z", { ctrlKey: true, target: inDialog }), both)).toBeNull();
  });
});
