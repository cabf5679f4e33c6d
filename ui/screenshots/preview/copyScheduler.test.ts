import { describe, expect, it } from "vitest";
import { createCopyScheduler } from "./copyScheduler";

describe("the copy scheduler", () => {
  function fakeClock() {
    let now = 0;
    const frames: Array<() => void> = [];
    const timers: Array<{ at: number; run: () => void }> = [];
    return {
      clock: {
        now: () => now,
        frame: (run: () => void) => void frames.push(run),
        wait: (run: () => void, ms: number) => void timers.push({ at: now + ms, run }),
      },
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

  it("runs at the next frame after a quiet time, once per job, and at most every interval while asked again", () => {
    const fake = fakeClock();
    const scheduler = createCopyScheduler(fake.clock, 250);
    const runs: number[] = [];
    const job = () => runs.push(fake.clock.now());
    scheduler.schedule(job);
    scheduler.schedule(job);
    expect(runs).toEqual([]);
    fake.step(16);
    expect(runs).toEqual([16]);
    // Keys every 40 ms: the copy follows 250 ms after the previous one, not at every key.
    for (let t = 0; t < 10; t++) {
      scheduler.schedule(job);
      fake.step(40);
    }
    expect(runs).toEqual([16, 296]);
    // The last key (at 376 ms) is copied 250 ms after the copy at 296 ms.
    fake.step(129);
    expect(runs).toEqual([16, 296]);
    fake.step(1);
    expect(runs).toEqual([16, 296, 546]);
  });

  it("drops a cancelled job", () => {
    const fake = fakeClock();
    const scheduler = createCopyScheduler(fake.clock, 250);
    let ran = false;
    const job = () => void (ran = true);
    scheduler.schedule(job);
    scheduler.cancel(job);
    fake.step(16);
    expect(ran).toBe(false);
  });
});
