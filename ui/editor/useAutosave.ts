import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { nextTask } from "../foundation/pageTasks";
import { createSaveScheduler, windowTimers, writeRecordSteps, type SaveScheduler, type Timers } from "./saveScheduler";

export interface AutosaveOptions<T> {
  /** The record could not be read: nothing is ever written. */
  protected: boolean;
  store?: RecordStore;
  timers?: Timers;
  /**
   * Lets the page run between the steps of a write whose wait ended: the page's next task by
   * default; none (each write at once) where the caller gives timers of its own and no turn.
   */
  turn?: () => Promise<void>;
  /** Told after every write whether the store kept it. */
  onWrite?: (kept: boolean) => void;
  /**
   * The newest record, ahead of the rendered one (an undo history's reference, moved at commit
   * time). Every write takes it, so a rendered record that an edit has already overtaken is never
   * the last one written, and a page that goes away between an edit and its render keeps the edit.
   */
  latest?: RefObject<T>;
}

export interface Autosave {
  /** Whether the latest write failed, for drawing. */
  lastWriteFailed: boolean;
  /** The same, read at call time (for handlers that finish later). */
  didLastWriteFail(): boolean;
  /**
   * The newest record (`latest`) changed ahead of its render: its wait starts now, and the
   * render that follows with the same record does not start it again.
   */
  changed(): void;
}

/**
 * Writes `record` as JSON under `key` 500 ms after it last changed, the first wait starting at
 * mount, and writes a pending record at once on unmount and when the page is hidden or unloaded,
 * so that no edit is lost when the editor or the window closes.
 */
export function useAutosave<T>(key: string, record: T, options: AutosaveOptions<T>): Autosave {
  const { protected: isProtected, store = pageRecordStore, timers = windowTimers } = options;
  const turn = options.turn ?? (options.timers ? undefined : nextTask);
  const recordRef = useRef(record);
  recordRef.current = record;
  const latestRef = options.latest ?? recordRef;
  const keyRef = useRef(key);
  keyRef.current = key;
  // The record last handed to the store, so that a flush knows whether the newest one is written.
  const writtenRef = useRef<T | null>(null);
  const onWriteRef = useRef(options.onWrite);
  onWriteRef.current = options.onWrite;
  const failedRef = useRef(false);
  const [lastWriteFailed, setLastWriteFailed] = useState(false);
  const schedulerRef = useRef<SaveScheduler<T> | null>(null);
  // The record that `changed` queued ahead of its render.
  const queuedAheadRef = useRef<T | null>(null);

  useEffect(() => {
    if (isProtected) return;
    const scheduler = createSaveScheduler<T>({
      timers,
      turn,
      *write(value) {
        writtenRef.current = value;
        const kept = yield* writeRecordSteps(store, key, value);
        failedRef.current = !kept;
        setLastWriteFailed(!kept);
        onWriteRef.current?.(kept);
        return kept;
      },
    });
    schedulerRef.current = scheduler;
    writtenRef.current = null;
    scheduler.change(latestRef.current);
    // The newest record is written even when no render has queued it yet.
    const flush = () => {
      if (writtenRef.current !== latestRef.current) scheduler.change(latestRef.current);
      scheduler.flush();
    };
    window.addEventListener("pagehide", flush);
    window.addEventListener("beforeunload", flush);
    return () => {
      window.removeEventListener("pagehide", flush);
      window.removeEventListener("beforeunload", flush);
      // Under a new key the newest record belongs to that key: only what was queued here is written.
      if (keyRef.current === key) flush();
      else scheduler.flush();
      scheduler.dispose();
      if (schedulerRef.current === scheduler) schedulerRef.current = null;
    };
  }, [key, isProtected, store, timers, turn, latestRef]);

  const opened = useRef(false);
  useEffect(() => {
    // The record at mount is scheduled by the effect above.
    if (!opened.current) {
      opened.current = true;
      return;
    }
    // Each change queues the newest record, never one that a later edit has overtaken.
    const ahead = queuedAheadRef.current;
    queuedAheadRef.current = null;
    if (ahead !== null && ahead === latestRef.current && schedulerRef.current?.pending) return;
    schedulerRef.current?.change(latestRef.current);
  }, [record, latestRef]);

  const didLastWriteFail = useCallback(() => failedRef.current, []);
  const changed = useCallback(() => {
    queuedAheadRef.current = latestRef.current;
    schedulerRef.current?.change(latestRef.current);
  }, [latestRef]);
  return { lastWriteFailed, didLastWriteFail, changed };
}
