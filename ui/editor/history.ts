// The undo history of one editor view as a plain value: every edit replaces the whole record,
// edits that carry the same key less than 900 ms after the previous one form one step, and at
// most 100 earlier values are kept. The clock is passed in, so the rules run without a timer.

/** Edits with the same key closer together than this (milliseconds) join one step. */
export const joinWindowMs = 900;

/** The most earlier values that undo can return to. */
export const historyLimit = 100;

export interface HistoryState<T> {
  /** The latest committed value. */
  value: T;
  /** Earlier values, oldest first. */
  past: T[];
  /** Undone values, the most recently undone last. */
  future: T[];
  /** Key of the last commit ("" when it had none) and its wall-clock time; reset by undo and redo. */
  markKey: string;
  markTime: number;
}

export function createHistory<T>(value: T): HistoryState<T> {
  return { value, past: [], future: [], markKey: "", markTime: 0 };
}

/**
 * The history after `change` ran on the latest value at time `now`. A change that returns its
 * input leaves the history itself unchanged (the same object): no step and no re-render.
 */
export function commitHistory<T>(state: HistoryState<T>, change: (value: T) => T, key: string | undefined, now: number): HistoryState<T> {
  const next = change(state.value);
  if (Object.is(next, state.value)) return state;
  const joins = !!key && key === state.markKey && now - state.markTime < joinWindowMs;
  const mark = { markKey: key ?? "", markTime: now };
  if (joins) return { ...state, ...mark, value: next };
  const past = [...state.past, state.value];
  if (past.length > historyLimit) past.shift();
  return { value: next, past, future: [], ...mark };
}

/** One step back; the same state when there is nothing to undo. */
export function undoHistory<T>(state: HistoryState<T>): HistoryState<T> {
  if (state.past.length === 0) return state;
  return {
    value: state.past[state.past.length - 1]!,
    past: state.past.slice(0, -1),
    future: [...state.future, state.value],
    markKey: "",
    markTime: 0,
  };
}

/** One undone step forward again; the same state when there is nothing to redo. */
export function redoHistory<T>(state: HistoryState<T>): HistoryState<T> {
  if (state.future.length === 0) return state;
  return {
    value: state.future[state.future.length - 1]!,
    past: [...state.past, state.value],
    future: state.future.slice(0, -1),
    markKey: "",
    markTime: 0,
  };
}
