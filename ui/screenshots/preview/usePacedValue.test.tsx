// @vitest-environment jsdom
import { expect, it } from "vitest";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { usePacedValue, type PaceScheduler } from "./usePacedValue";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

it("shows the latest value once the scheduler runs, and asks for no run while nothing changed", () => {
  const pending = new Set<() => void>();
  const scheduler: PaceScheduler = { schedule: (job) => void pending.add(job), cancel: (job) => void pending.delete(job) };
  const run = () => {
    const jobs = [...pending];
    pending.clear();
    for (const job of jobs) job();
  };
  const shown: string[] = [];
  function View({ value }: { value: string }) {
    shown.push(usePacedValue(value, scheduler));
    return null;
  }
  const root = createRoot(document.createElement("div"));
  act(() => root.render(<View value="T" />));
  expect(pending.size).toBe(0);
  act(() => root.render(<View value="Ta" />));
  act(() => root.render(<View value="Tab" />));
  expect([shown.at(-1), pending.size]).toEqual(["T", 1]);
  act(run);
  expect(shown.at(-1)).toBe("Tab");
  expect(pending.size).toBe(0);
  // A view that goes away takes its waiting change with it.
  act(() => root.render(<View value="Tabc" />));
  act(() => root.unmount());
  expect(pending.size).toBe(0);
});
