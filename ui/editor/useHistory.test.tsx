// @vitest-environment jsdom
import { afterEach, expect, it, vi } from "vitest";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { useHistory, type EditorHistory } from "./useHistory";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => vi.useRealTimers());

/** An editor over the text "T" that notes the value of each of its renders. */
function mountEditor() {
  const root = createRoot(document.createElement("div"));
  const rendered: string[] = [];
  let history: EditorHistory<string> | null = null;
  function Editor() {
    history = useHistory("T");
    rendered.push(history.value);
    return null;
  }
  act(() => root.render(<Editor />));
  return { root, rendered, h: () => history! };
}

it("a quiet commit is the latest value at once, joins the step of its key, and renders once after the paint", () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "requestAnimationFrame", "Date"] });
  const { root, rendered, h } = mountEditor();
  act(() => {
    h().commitQuiet((text) => `${text}a`, "title:text");
    h().commitQuiet((text) => `${text}b`, "title:text");
  });
  expect([h().ref.current, rendered]).toEqual(["Tab", ["T"]]);
  act(() => vi.advanceTimersByTime(50));
  expect(rendered).toEqual(["T", "Tab"]);
  expect(h().undoDepth).toBe(1);
  act(() => h().undo());
  expect(rendered.at(-1)).toBe("T");
  act(() => root.unmount());
});

it("a quiet commit's render leaves the next frame to the change alone and comes in the frame after it", () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "Date"] });
  const { root, rendered, h } = mountEditor();
  act(() => h().commitQuiet((text) => `${text}a`, "title:text"));
  act(() => vi.advanceTimersByTime(20));
  expect(rendered).toEqual(["T"]);
  act(() => vi.advanceTimersByTime(16));
  expect(rendered).toEqual(["T", "Ta"]);
  act(() => root.unmount());
});

it("a quiet commit renders within a tenth of a second when no frame comes", () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  const frames = vi.spyOn(window, "requestAnimationFrame").mockImplementation(() => 0);
  const { root, rendered, h } = mountEditor();
  act(() => h().commitQuiet((text) => `${text}a`, "title:text"));
  act(() => vi.advanceTimersByTime(90));
  expect(rendered).toEqual(["T"]);
  act(() => vi.advanceTimersByTime(20));
  expect(rendered).toEqual(["T", "Ta"]);
  act(() => root.unmount());
  frames.mockRestore();
});
