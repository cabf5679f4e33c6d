// When an editor's record is written: 500 ms after the last change (the first wait starts when
// the editor opens), at once when the editor closes or the page goes away, never for a record
// that could not be read. A write made when its wait ends goes in steps, the page running
// between them once they have taken a task's budget: a listing's record is tens of megabytes of
// pictures, whose text a single task would take too long to make. Pure: the timers, the turns
// and the write are passed in.

import { recordPartSteps } from "../foundation/recordText";
import { writeParts, type RecordStore } from "../foundation/storage";

export const saveDelayMs = 500;

/** The engine's timers, or fake ones in tests. */
export interface Timers {
  set(callback: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

export const windowTimers: Timers = {
  set: (callback, ms) => window.setTimeout(callback, ms),
  clear: (handle) => window.clearTimeout(handle as number),
};

/** A write in steps: it stops between them, and gives whether the store kept the record. */
export type WriteSteps = Generator<void, boolean, void>;

export interface SaveSchedulerOptions<T> {
  timers: Timers;
  /** Writes the record, in steps; gives whether the store kept it. */
  write(record: T): WriteSteps;
  /**
   * Resolves once the page has had its turn; with it, a write whose wait ended runs its steps
   * over several tasks of `budgetMs` each. Without it every write is made at once.
   */
  turn?: () => Promise<void>;
  budgetMs?: number;
  /** A record that failed to load is never written. */
  disabled?: boolean;
  delayMs?: number;
}

export interface SaveScheduler<T> {
  /** The record changed: its write waits until `delayMs` pass without another change. */
  change(record: T): void;
  /** Writes the pending record now, if there is one, or ends the write under way at once. */
  flush(): void;
  /** Drops the pending record, its timer and a write under way; later calls do nothing. */
  dispose(): void;
  /** A record waits for its write, or its write is under way. */
  readonly pending: boolean;
}

// Takes every step that is left.
function finish(steps: WriteSteps): void {
  for (;;) if (steps.next().done) return;
}

export function createSaveScheduler<T>(options: SaveSchedulerOptions<T>): SaveScheduler<T> {
  const { timers, write, turn, budgetMs = 12, disabled = false, delayMs = saveDelayMs } = options;
  let timer: unknown = null;
  let pending: { record: T } | null = null;
  // The write under way in steps, until its last step.
  let writing: WriteSteps | null = null;
  let disposed = false;

  const stopTimer = () => {
    if (timer !== null) timers.clear(timer);
    timer = null;
  };
  // A write that throws is the writer's failure to report; the timer and later changes go on.
  const attempt = (run: () => void) => {
    try {
      run();
    } catch {
      writing = null;
    }
  };
  const take = (): WriteSteps | null => {
    if (pending === null) return null;
    const { record } = pending;
    pending = null;
    return write(record);
  };
  const flush = () => {
    stopTimer();
    attempt(() => {
      const steps = writing ?? take();
      writing = null;
      if (steps) finish(steps);
    });
  };
  // The steps of the write, a task's budget at a time; a change meanwhile drops it (the newer
  // record is written once its own wait ends), a flush ends it at once.
  const inSteps = async (steps: WriteSteps) => {
    writing = steps;
    let began = performance.now();
    while (writing === steps) {
      let done = false;
      attempt(() => (done = steps.next().done === true));
      if (done || writing !== steps) break;
      if (performance.now() - began < budgetMs) continue;
      await turn!();
      began = performance.now();
    }
    if (writing === steps) writing = null;
  };
  const due = () => {
    timer = null;
    if (!turn) return flush();
    attempt(() => {
      const steps = take();
      if (steps) void inSteps(steps);
    });
  };

  return {
    change(record) {
      if (disabled || disposed) return;
      pending = { record };
      writing = null;
      stopTimer();
      timer = timers.set(due, delayMs);
    },
    flush() {
      if (!disposed) flush();
    },
    dispose() {
      stopTimer();
      pending = null;
      writing = null;
      disposed = true;
    },
    get pending() {
      return pending !== null || writing !== null;
    },
  };
}

/**
 * Writes the record as JSON under `key`, in steps (see `recordPartSteps`); gives whether the store
 * kept it. Whatever serialising or writing throws (a value nested too deeply, a throwing
 * `toJSON`, a failing store) is a failed write, and the stored text stays as it was.
 */
export function* writeRecordSteps(store: RecordStore, key: string, record: unknown): WriteSteps {
  try {
    const parts = yield* recordPartSteps(record);
    return parts !== undefined && writeParts(store, key, parts).ok;
  } catch {
    return false;
  }
}

/** `writeRecordSteps` at once. */
export function writeRecord(store: RecordStore, key: string, record: unknown): boolean {
  const steps = writeRecordSteps(store, key, record);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** The notice shown when a record could not be written. */
export const storageFullNotice = "Could not save locally. Storage may be full; remove large images in Images.";

/**
 * The notice after a write: a failure shows the storage notice; a success clears that notice
 * and leaves any other. `storageText` is the storage notice as shown (translated).
 */
export function noticeAfterWrite(notice: string, kept: boolean, storageText: string): string {
  if (!kept) return storageText;
  return notice === storageText ? "" : notice;
}

/**
 * The notice after an export succeeded: cleared, unless it is the storage notice while the last
 * write still failed, since the record is then still unsaved.
 */
export function noticeAfterExport(notice: string, storageText: string, lastWriteFailed: boolean): string {
  return notice === storageText && lastWriteFailed ? notice : "";
}
