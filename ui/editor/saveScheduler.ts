// When an editor's record is written: 500 ms after the last change (the first wait starts when
// the editor opens), at once when the editor closes or the page goes away, never for a record
// that could not be read. Pure: the timers and the write are passed in.

import { recordParts } from "../foundation/recordText";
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

export interface SaveSchedulerOptions<T> {
  timers: Timers;
  /** Writes the record; gives whether the store kept it. */
  write(record: T): boolean;
  /** A record that failed to load is never written. */
  disabled?: boolean;
  delayMs?: number;
}

export interface SaveScheduler<T> {
  /** The record changed: its write waits until `delayMs` pass without another change. */
  change(record: T): void;
  /** Writes the pending record now, if there is one. */
  flush(): void;
  /** Drops the pending record and its timer; later calls do nothing. */
  dispose(): void;
  readonly pending: boolean;
}

export function createSaveScheduler<T>(options: SaveSchedulerOptions<T>): SaveScheduler<T> {
  const { timers, write, disabled = false, delayMs = saveDelayMs } = options;
  let timer: unknown = null;
  let pending: { record: T } | null = null;
  let disposed = false;

  const stopTimer = () => {
    if (timer !== null) timers.clear(timer);
    timer = null;
  };
  const flush = () => {
    stopTimer();
    if (pending === null) return;
    const { record } = pending;
    pending = null;
    try {
      write(record);
    } catch {
      // A write that throws is the writer's failure to report; the timer and later changes go on.
    }
  };

  return {
    change(record) {
      if (disabled || disposed) return;
      pending = { record };
      stopTimer();
      timer = timers.set(flush, delayMs);
    },
    flush() {
      if (!disposed) flush();
    },
    dispose() {
      stopTimer();
      pending = null;
      disposed = true;
    },
    get pending() {
      return pending !== null;
    },
  };
}

/**
 * Writes the record as JSON under `key`; gives whether the store kept it. Whatever serialising or
 * writing throws (a value nested too deeply, a throwing `toJSON`, a failing store) is a failed
 * write, and the stored text stays as it was.
 */
export function writeRecord(store: RecordStore, key: string, record: unknown): boolean {
  try {
    const parts = recordParts(record);
    return parts !== undefined && writeParts(store, key, parts).ok;
  } catch {
    return false;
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
