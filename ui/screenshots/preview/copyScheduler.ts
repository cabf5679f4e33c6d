// The pace of the store preview's copies of the strip's slides. An edit's copy joins the frame
// in which the strip draws it (for a key, the frame after the one that shows the key), at most
// every 250 ms; an edit that comes sooner waits for a later edit's frame, or for the edits to
// pause. So while keys follow each other, a copy is only ever made just after a key, never at a
// time of its own, where it would hold up the frame of the next key.

export interface CopySchedulerClock {
  now(): number;
  /** Runs the callback at the end of the current task, before the frame being made is painted. */
  soon(callback: () => void): void;
  /** Runs the callback at the start of a later frame. */
  frame(callback: () => void): void;
  /** Runs the callback after `ms`; the function returned cancels it. */
  wait(callback: () => void, ms: number): () => void;
}

/**
 * Runs the jobs asked for at once (at the end of the task that asks) when `interval` ms have
 * passed since the previous run; asked sooner, they run with the first ask after the interval,
 * or at a frame once no ask has come for `interval` ms. A job asked for several times before its
 * run runs once.
 */
export function createCopyScheduler(clock: CopySchedulerClock, interval: number) {
  const pending = new Set<() => void>();
  let queued = false;
  let stopWaiting: (() => void) | null = null;
  let last = -Infinity;
  const run = () => {
    queued = false;
    stopWaiting?.();
    stopWaiting = null;
    if (pending.size === 0) return;
    last = clock.now();
    const jobs = [...pending];
    pending.clear();
    for (const job of jobs) job();
  };
  return {
    schedule(job: () => void): void {
      pending.add(job);
      if (queued) return;
      if (clock.now() - last >= interval) {
        queued = true;
        clock.soon(run);
        return;
      }
      stopWaiting?.();
      stopWaiting = clock.wait(() => {
        stopWaiting = null;
        clock.frame(run);
      }, interval);
    },
    cancel(job: () => void): void {
      pending.delete(job);
    },
  };
}

const browserClock: CopySchedulerClock = {
  now: () => performance.now(),
  soon: (callback) => queueMicrotask(callback),
  // The animation frame after the next one: a copy after a pause is painted with a frame of its own.
  frame: (callback) => void requestAnimationFrame(() => requestAnimationFrame(() => callback())),
  wait: (callback, ms) => {
    const timer = setTimeout(callback, ms);
    return () => clearTimeout(timer);
  },
};

/** The page's scheduler of preview copies: with the strip's drawing, at most every 250 ms. */
export const copyScheduler = createCopyScheduler(browserClock, 250);
