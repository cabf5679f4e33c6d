import { describe, expect, it } from "vitest";
import { commitHistory, createHistory, redoHistory, undoHistory, type HistoryState } from "./history";

type Step = [value: number, key: string | undefined, at: number];

function run(steps: Step[], start = createHistory(0)): HistoryState<number> {
  return steps.reduce((state, [value, key, at]) => commitHistory(state, () => value, key, at), start);
}

function undoAll(state: HistoryState<number>): number[] {
  const seen: number[] = [];
  for (let next = undoHistory(state); next !== state; state = next, next = undoHistory(state)) seen.push(next.value);
  return seen;
}

describe("history", () => {
  it("a change that returns its input adds no step and keeps the redo stack", () => {
    const undone = undoHistory(run([[1, undefined, 0]]));
    expect(commitHistory(undone, (v) => v, "k", 10)).toBe(undone);
    expect(undone.future).toEqual([1]);
  });

  it.each<[string, Step[], number[]]>([
    [
      "joins commits of one key each within 900 ms of the previous",
      [
        [1, "w:1", 0],
        [2, "w:1", 800],
        [3, "w:1", 1600],
      ],
      [0],
    ],
    [
      "starts a new step 900 ms or more after the previous",
      [
        [1, "w:1", 0],
        [2, "w:1", 800],
        [3, "w:1", 1600],
        [4, "w:1", 2600],
      ],
      [3, 0],
    ],
    [
      "never joins different keys",
      [
        [1, "a", 0],
        [2, "b", 10],
      ],
      [1, 0],
    ],
    [
      "never joins commits without a key",
      [
        [1, undefined, 0],
        [2, undefined, 10],
      ],
      [1, 0],
    ],
    [
      "joins at 899 ms but not at 900",
      [
        [1, "k", 0],
        [2, "k", 899],
        [3, "k", 1799],
      ],
      [2, 0],
    ],
  ])("%s", (_, steps, undoValues) => {
    const state = run(steps);
    expect(state.value).toBe(steps[steps.length - 1]![0]);
    expect(undoAll(state)).toEqual(undoValues);
  });

  it("after an undo a commit with the previous key never joins", () => {
    let state = run([
      [1, "k", 0],
      [2, "k", 10],
    ]);
    state = undoHistory(run([[3, "x", 20]], state));
    state = commitHistory(state, () => 4, "k", 30);
    expect(undoAll(state)).toEqual([2, 0]);
  });

  it("keeps 100 steps: the 101st drops the oldest", () => {
    const state = run(Array.from({ length: 101 }, (_, i): Step => [i + 1, undefined, i]));
    expect(state.past).toHaveLength(100);
    const seen = undoAll(state);
    expect(seen).toHaveLength(100);
    expect(seen.at(-1)).toBe(1);
  });

  it("undo and redo mirror each other and do nothing on empty stacks", () => {
    const empty = createHistory(0);
    expect(undoHistory(empty)).toBe(empty);
    expect(redoHistory(empty)).toBe(empty);
    const state = run([
      [1, undefined, 0],
      [2, undefined, 1],
    ]);
    const back = undoHistory(undoHistory(state));
    expect(back.value).toBe(0);
    expect(redoHistory(redoHistory(back)).value).toBe(2);
    const fresh = commitHistory(undoHistory(state), () => 9, undefined, 2);
    expect(redoHistory(fresh)).toBe(fresh);
    expect(undoHistory(state)).toMatchObject({ markKey: "", markTime: 0 });
  });
});
