// The pace of the store preview's copies of the strip's slides: after the frame that showed an
// edit, and no more often than every 250 ms while the edits follow each other quickly.

export interface CopySchedulerClock {
  now(): number;
  /** Runs the callback at the start of a later frame. */
  frame(callback: () => void): void;
  wait(callback: () => void, ms: number): void;
}

/**
 * Runs the jobs asked for at the clock's frame, but no sooner than `interval` ms after
 * the previous run: while keys follow each other quickly, the copies follow at that pace. A job
 * asked for several times before its run runs once.
 */
export function createCopyScheduler(clock: CopySchedulerClock, interval: number) {
  const pending = new Set<() => void>();
  let armed = false;
  let last = -Infinity;
  const run = () => {
    armed = false;
    last = clock.now();
    const jobs = [...pending];
    pending.clear();
    for (const job of jobs) job();
  };
  return {
    schedule(job: () => void): void {
      pending.add(job);
      if (armed) return;
      armed = true;
      const delay = last + interval - clock.now();
      if (delay > 0) clock.wait(() => clock.frame(run), delay);
      else clock.frame(run);
    },
    cancel(job: () => void): void {
      pending.delete(job);
    },
  };
}

const browserClock: CopySchedulerClock = {
  now: () => performance.now(),
  // The animation frame after the next one: the frame that shows an edit is not delayed by its
  // copies, which are painted with the frame after it.
  frame: (callback) => void requestAnimationFrame(() => requestAnimationFrame(() => callback())),
  wait: (callback, ms) => void setTimeout(callback, ms),
};

/** The page's scheduler of preview copies: after the frame, at most every 250 ms. */
export const copyScheduler = createCopyScheduler(browserClock, 250);
