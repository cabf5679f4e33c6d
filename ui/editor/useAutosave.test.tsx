// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { RefObject } from "react";
import { createMemoryStore } from "../foundation/storage";
import type { Timers } from "./saveScheduler";
import { useAutosave } from "./useAutosave";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
beforeEach(() => {
  root = createRoot(document.createElement("div"));
});
afterEach(() => act(() => root.unmount()));

const due: (() => void)[] = [];
const timers: Timers = { set: (callback) => due.push(callback), clear: () => undefined };

describe("the autosave", () => {
  it("reports a record whose serialising throws as a failed write, keeps the stored one, and saves the next", () => {
    const store = createMemoryStore({ k: '{"n":0}' });
    const writes: boolean[] = [];
    function Editor({ record }: { record: unknown }) {
      useAutosave("k", record, { protected: false, store, timers, onWrite: (kept) => writes.push(kept) });
      return null;
    }
    const broken = {
      n: 1,
      picture: {
        toJSON: () => {
          throw new RangeError("Maximum call stack size exceeded");
        },
      },
    };
    act(() => root.render(<Editor record={broken} />));
    expect(() => act(() => due.at(-1)!())).not.toThrow();
    expect(writes).toEqual([false]);
    expect(store.entries.get("k")).toBe('{"n":0}');
    act(() => root.render(<Editor record={{ n: 2 }} />));
    act(() => due.at(-1)!());
    expect(writes).toEqual([false, true]);
    expect(store.entries.get("k")).toBe('{"n":2}');
  });

  // An edit moves the newest record at once; its render (and the effect that queues a record)
  // follows later, or never when the page goes away or the editor closes first.
  it.each([
    ["the timer after a render that an edit has overtaken", false, () => due.at(-1)!(), '{"n":3}'],
    ["the page going away before the edit's render", true, () => window.dispatchEvent(new Event("pagehide")), '{"n":4}'],
    ["the editor closing before the edit's render", true, () => root.unmount(), '{"n":4}'],
  ])("writes the newest record last: %s", (_, editAfterRender, end, written) => {
    const store = createMemoryStore({});
    const latest: RefObject<{ n: number }> = { current: { n: 1 } };
    function Editor({ record }: { record: { n: number } }) {
      useAutosave("k", record, { protected: false, store, timers, latest });
      return null;
    }
    act(() => root.render(<Editor record={latest.current} />));
    act(() => due.at(-1)!());
    expect(store.entries.get("k")).toBe('{"n":1}');
    latest.current = { n: 3 };
    act(() => root.render(<Editor record={{ n: 2 }} />));
    if (editAfterRender) latest.current = { n: 4 };
    act(end);
    expect(store.entries.get("k")).toBe(written);
  });
});
