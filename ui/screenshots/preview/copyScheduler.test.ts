import { describe, expect, it } from "vitest";
import { createCopyScheduler } from "./copyScheduler";

describe("the copy scheduler", () => {
  function fakeClock() {
    let now = 0;
    const soon: Array<() => void> = [];
    const frames: Array<() => void> = [];
    const timers: Array<{ at: number; run: () => void }> = [];
    return {
      clock: {
        now: () => now,
        soon: (run: () => void) => void soon.push(run),
        frame: (run: () => void) => void frames.push(run),
        wait: (run: () => void, ms: number) => {
          const timer = { at: now + ms, run };
          timers.push(timer);
          return () => {
            const at = timers.indexOf(timer);
            if (at >= 0) timers.splice(at, 1);
          };
        },
      },
      /** Ends the task that asked. */
      endTask: () => soon.splice(0).forEach((run) => run()),
      /** Advances the time, firing due timers, then paints one frame. */
      step(ms: number) {
        now += ms;
        for (const timer of timers.filter((t) => t.at <= now)) {
          timers.splice(timers.indexOf(timer), 1);
          timer.run();
        }
        for (const run of frames.splice(0)) run();
      },
    };
  }

  it("copies with the edit's own task, at most every interval, and the last edit once the edits pause", () => {
    const fake = fakeClock();
    const scheduler = createCopyScheduler(fake.clock, 250);
    const runs: number[] = [];
    const job = () => runs.push(fake.clock.now());
    scheduler.schedule(job);
    scheduler.schedule(job);
    expect(runs).toEqual([]);
    fake.endTask();
    expect(runs).toEqual([0]);
    // Keys every 100 ms: each copy is made in the task of a key's drawing, never on a clock of its own.
    for (let t = 0; t < 6; t++) {
      fake.step(100);
      scheduler.schedule(job);
      fake.endTask();
    }
    expect(runs).toEqual([0, 300, 600]);
    // The edits pause: the last one (at 600 ms) was copied at once; one more at 700 ms waits for
    // a quiet interval after it.
    fake.step(100);
    scheduler.schedule(job);
    fake.endTask();
    fake.step(249);
    expect(runs).toEqual([0, 300, 600]);
    fake.step(1);
    expect(runs).toEqual([0, 300, 600, 950]);
  });

  it("drops a cancelled job", () => {
    const fake = fakeClock();
    const scheduler = createCopyScheduler(fake.clock, 250);
    let ran = false;
    const job = () => void (ran = true);
    scheduler.schedule(job);
    scheduler.cancel(job);
    fake.endTask();
    fake.step(300);
    expect(ran).toBe(false);
  });
});
