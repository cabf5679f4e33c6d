// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { createMemoryStore } from "../foundation/storage";
import type { Timers } from "./saveScheduler";
import { useAutosave } from "./useAutosave";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = document.createElement("div");
const root = createRoot(host);
afterEach(() => act(() => root.unmount()));

describe("the autosave", () => {
  it("reports a record whose serialising throws as a failed write, keeps the stored one, and saves the next", () => {
    const store = createMemoryStore({ k: '{"n":0}' });
    const due: (() => void)[] = [];
    const timers: Timers = { set: (callback) => due.push(callback), clear: () => undefined };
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
});
