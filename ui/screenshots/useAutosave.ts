import { useCallback, useEffect, useRef, useState } from "react";
import { pageRecordStore, type RecordStore } from "../foundation/storage";
import { createSaveScheduler, windowTimers, writeRecord, type SaveScheduler, type Timers } from "./saveScheduler";

export interface AutosaveOptions {
  /** The record could not be read: nothing is ever written. */
  protected: boolean;
  store?: RecordStore;
  timers?: Timers;
  /** Told after every write whether the store kept it. */
  onWrite?: (kept: boolean) => void;
}

export interface Autosave {
  /** Whether the latest write failed, for drawing. */
  lastWriteFailed: boolean;
  /** The same, read at call time (for handlers that finish later). */
  didLastWriteFail(): boolean;
}

/**
 * Writes `record` as JSON under `key` 500 ms after it last changed, the first wait starting at
 * mount, and writes a pending record at once on unmount and when the page is hidden or unloaded,
 * so that no edit is lost when the editor or the window closes.
 */
export function useAutosave<T>(key: string, record: T, options: AutosaveOptions): Autosave {
  const { protected: isProtected, store = pageRecordStore, timers = windowTimers } = options;
  const recordRef = useRef(record);
  recordRef.current = record;
  const onWriteRef = useRef(options.onWrite);
  onWriteRef.current = options.onWrite;
  const failedRef = useRef(false);
  const [lastWriteFailed, setLastWriteFailed] = useState(false);
  const schedulerRef = useRef<SaveScheduler<T> | null>(null);

  useEffect(() => {
    if (isProtected) return;
    const scheduler = createSaveScheduler<T>({
      timers,
      write: (value) => {
        const kept = writeRecord(store, key, value);
        failedRef.current = !kept;
        setLastWriteFailed(!kept);
        onWriteRef.current?.(kept);
        return kept;
      },
    });
    schedulerRef.current = scheduler;
    scheduler.change(recordRef.current);
    const flush = () => scheduler.flush();
    window.addEventListener("pagehide", flush);
    window.addEventListener("beforeunload", flush);
    return () => {
      window.removeEventListener("pagehide", flush);
      window.removeEventListener("beforeunload", flush);
      scheduler.flush();
      scheduler.dispose();
      if (schedulerRef.current === scheduler) schedulerRef.current = null;
    };
  }, [key, isProtected, store, timers]);

  const opened = useRef(false);
  useEffect(() => {
    // The record at mount is scheduled by the effect above.
    if (!opened.current) {
      opened.current = true;
      return;
    }
    schedulerRef.current?.change(record);
  }, [record]);

  const didLastWriteFail = useCallback(() => failedRef.current, []);
  return { lastWriteFailed, didLastWriteFail };
}
