// The undo history of one editor view. The pure rules live in history.ts; this hook keeps the
// state between renders, moves `ref` at commit time (so operations that run between renders
// read the latest value) and re-renders after every commit, undo and redo.

import { useCallback, useRef, useState, type RefObject } from "react";
import { commitHistory, createHistory, redoHistory, undoHistory, type HistoryState } from "./history";

export interface EditorHistory<T> {
  /** The value as last rendered. */
  value: T;
  /** Always the latest committed value. */
  ref: RefObject<T>;
  commit(change: (value: T) => T, key?: string): void;
  undo(): void;
  redo(): void;
  canUndo: boolean;
  canRedo: boolean;
  /** How many steps undo can go back. */
  undoDepth: number;
}

export function useHistory<T>(initial: T): EditorHistory<T> {
  const [state, setState] = useState<HistoryState<T>>(() => createHistory(initial));
  const stateRef = useRef(state);
  const ref = useRef<T>(state.value);
  const move = useCallback((next: HistoryState<T>) => {
    if (next === stateRef.current) return;
    stateRef.current = next;
    ref.current = next.value;
    setState(next);
  }, []);
  const commit = useCallback(
    (change: (value: T) => T, key?: string) => move(commitHistory(stateRef.current, change, key, Date.now())),
    [move],
  );
  const undo = useCallback(() => move(undoHistory(stateRef.current)), [move]);
  const redo = useCallback(() => move(redoHistory(stateRef.current)), [move]);
  return {
    value: state.value,
    ref,
    commit,
    undo,
    redo,
    canUndo: state.past.length > 0,
    canRedo: state.future.length > 0,
    undoDepth: state.past.length,
  };
}
