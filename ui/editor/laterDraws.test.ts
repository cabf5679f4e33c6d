import { describe, expect, it } from "vitest";
import { createLaterDraws } from "./laterDraws";

describe("drawings after the first frame", () => {
  function fakeClock() {
    const waiting: Array<{ kind: "paint" | "task"; run: () => void }> = [];
    return {
      waiting,
      clock: {
        afterPaint: (run: () => void) => void waiting.push({ kind: "paint", run }),
        nextTask: (run: () => void) => void waiting.push({ kind: "task", run }),
      },
      /** Runs the next waiting callback; gives its kind. */
      step() {
        const next = waiting.shift();
        next?.run();
        return next?.kind;
      },
    };
  }

  it("waits for the frame, then draws one per task in order, each once, and skips the cancelled", () => {
    const fake = fakeClock();
    const later = createLaterDraws(fake.clock);
    const drawn: string[] = [];
    const draw = (name: string) => () => void drawn.push(name);
    const [a, b, c] = [draw("a"), draw("b"), draw("c")];
    later.schedule(a);
    later.schedule(b);
    later.schedule(a);
    later.schedule(c);
    later.cancel(b);
    expect(later.waiting(a) && later.waiting(c) && !later.waiting(b)).toBe(true);
    expect(drawn).toEqual([]);
    expect(fake.step()).toBe("paint");
    expect(drawn).toEqual(["a"]);
    expect(fake.step()).toBe("task");
    expect(drawn).toEqual(["a", "c"]);
    expect(fake.waiting).toEqual([]);
    // A later request waits for a frame of its own.
    later.schedule(b);
    expect(fake.step()).toBe("paint");
    expect(drawn).toEqual(["a", "c", "b"]);
  });

  it("goes on after a drawing that throws", () => {
    const fake = fakeClock();
    const later = createLaterDraws(fake.clock);
    const drawn: string[] = [];
    later.schedule(() => {
      throw new Error("no context");
    });
    later.schedule(() => void drawn.push("next"));
    expect(() => fake.step()).toThrow("no context");
    fake.step();
    expect(drawn).toEqual(["next"]);
  });
});
