// The undo history of one editor view. The pure rules live in history.ts; this hook keeps the
// state between renders, moves `ref` at commit time (so operations that run between renders
// read the latest value) and re-renders after every commit, undo and redo; a quiet commit's
// render waits for the frame after the next paint, or for a tenth of a second while frames are
// scarce, and is then made as a transition: in slices that a key in between goes ahead of, so
// that on a busy machine the next key is not held up by the editor's render of the last one.

import { startTransition, useCallback, useRef, useState, type RefObject } from "react";
import { commitHistory, createHistory, redoHistory, undoHistory, type HistoryState } from "./history";
import { afterPaintWithin, createCoalescer } from "./liveEdits";

/** The longest a quiet commit's render waits for the paint. */
const QUIET_RENDER_MS = 100;

export interface EditorHistory<T> {
  /** The latest committed value as of this render. */
  value: T;
  /** Always the latest committed value. */
  ref: RefObject<T>;
  /**
   * `at` is when the edit was made (ms since the epoch; now unless given): the join window runs
   * between edits, so an edit that reaches the history a frame late still joins its step.
   */
  commit(change: (value: T) => T, key?: string, at?: number): void;
  /**
   * Commits like `commit`, at once and under the same rules, but the render starts in the frame
   * after the next paint or within a tenth of a second, whichever comes first (once for every
   * quiet commit before it), and gives way to input: the views that must show the change sooner
   * are told by the caller.
   */
  commitQuiet(change: (value: T) => T, key?: string): void;
  undo(): void;
  redo(): void;
  canUndo: boolean;
  canRedo: boolean;
  /** How many steps undo can go back. */
  undoDepth: number;
}

export function useHistory<T>(initial: T): EditorHistory<T> {
  const [first] = useState(() => createHistory(initial));
  const stateRef = useRef<HistoryState<T>>(first);
  const ref = useRef<T>(first.value);
  // A change only asks for a render, and every render reads the history as it is when it runs:
  // a value handed over with the request could be older than the latest commit by the time React
  // renders (a key typed in between), and a field that keeps its typed text would go back to it.
  const [, setVersion] = useState(0);
  const rerender = useCallback(() => setVersion((version) => version + 1), []);
  const state = stateRef.current;
  // Makes `next` the history; false when it is the history already (nothing changed).
  const advance = useCallback((next: HistoryState<T>) => {
    if (next === stateRef.current) return false;
    stateRef.current = next;
    ref.current = next.value;
    return true;
  }, []);
  const move = useCallback(
    (next: HistoryState<T>) => {
      if (advance(next)) rerender();
    },
    [advance, rerender],
  );
  const commit = useCallback(
    (change: (value: T) => T, key?: string, at = Date.now()) => move(commitHistory(stateRef.current, change, key, at)),
    [move],
  );
  const [later] = useState(() => createCoalescer<null>(afterPaintWithin(QUIET_RENDER_MS), () => startTransition(rerender)));
  const commitQuiet = useCallback(
    (change: (value: T) => T, key?: string) => {
      if (advance(commitHistory(stateRef.current, change, key, Date.now()))) later.push(null);
    },
    [advance, later],
  );
  const undo = useCallback(() => move(undoHistory(stateRef.current)), [move]);
  const redo = useCallback(() => move(redoHistory(stateRef.current)), [move]);
  return {
    value: state.value,
    ref,
    commit,
    commitQuiet,
    undo,
    redo,
    canUndo: state.past.length > 0,
    canRedo: state.future.length > 0,
    undoDepth: state.past.length,
  };
}
