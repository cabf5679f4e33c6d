import { describe, expect, it, vi } from "vitest";
import { createSaveScheduler, noticeAfterExport, noticeAfterWrite, type Timers } from "./saveScheduler";

const fakeTimers: Timers = { set: (callback, ms) => setTimeout(callback, ms), clear: (handle) => clearTimeout(handle as number) };

function scheduler(options: { disabled?: boolean; kept?: boolean } = {}) {
  const write = vi.fn(function* (_record: string) {
    return options.kept ?? true;
  });
  return { write, saves: createSaveScheduler<string>({ timers: fakeTimers, write, disabled: options.disabled }) };
}

describe("the save scheduler", () => {
  it("writes 500 ms after the last change, once for a burst", () => {
    vi.useFakeTimers();
    const { write, saves } = scheduler();
    saves.change("opened");
    vi.advanceTimersByTime(499);
    expect(write).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(write.mock.calls).toEqual([["opened"]]);
    for (const text of ["a", "ab", "abc"]) {
      saves.change(text);
      vi.advanceTimersByTime(300);
    }
    expect(write).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(200);
    expect(write.mock.calls).toEqual([["opened"], ["abc"]]);
    vi.useRealTimers();
  });

  it("flushes the pending record once, and nothing after a dispose", () => {
    vi.useFakeTimers();
    const { write, saves } = scheduler();
    saves.change("x");
    saves.flush();
    saves.flush();
    vi.advanceTimersByTime(1000);
    expect(write.mock.calls).toEqual([["x"]]);
    saves.change("y");
    saves.dispose();
    saves.flush();
    vi.advanceTimersByTime(1000);
    expect(write).toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });

  it("never writes a record that could not be read, flush included", () => {
    vi.useFakeTimers();
    const { write, saves } = scheduler({ disabled: true });
    saves.change("x");
    saves.flush();
    vi.advanceTimersByTime(1000);
    expect(write).not.toHaveBeenCalled();
    vi.useRealTimers();
  });
});

describe("a write in steps", () => {
  // A write of three steps that records what it went through, and turns that the test gives.
  function stepped() {
    const log: string[] = [];
    const turns: (() => void)[] = [];
    const saves = createSaveScheduler<string>({
      timers: fakeTimers,
      budgetMs: 0,
      turn: () => new Promise<void>((resolve) => turns.push(resolve)),
      *write(record) {
        for (const step of ["a", "b"]) {
          log.push(`${record} ${step}`);
          yield;
        }
        log.push(`${record} written`);
        return true;
      },
    });
    const nextTurn = async () => {
      turns.shift()?.();
      await vi.advanceTimersByTimeAsync(0);
    };
    return { log, saves, nextTurn };
  }

  it("goes a step per turn once its wait ends, and is ended at once by a flush", async () => {
    vi.useFakeTimers();
    const { log, saves, nextTurn } = stepped();
    saves.change("x");
    await vi.advanceTimersByTimeAsync(500);
    expect(log).toEqual(["x a"]);
    expect(saves.pending).toBe(true);
    await nextTurn();
    expect(log).toEqual(["x a", "x b"]);
    saves.flush();
    expect(log).toEqual(["x a", "x b", "x written"]);
    expect(saves.pending).toBe(false);
    await nextTurn();
    expect(log).toHaveLength(3);
    vi.useRealTimers();
  });

  it("is dropped by a change, whose record is written once its own wait ends", async () => {
    vi.useFakeTimers();
    const { log, saves, nextTurn } = stepped();
    saves.change("old");
    await vi.advanceTimersByTimeAsync(500);
    saves.change("new");
    await nextTurn();
    await vi.advanceTimersByTimeAsync(500);
    await nextTurn();
    await nextTurn();
    expect(log).toEqual(["old a", "new a", "new b", "new written"]);
    vi.useRealTimers();
  });
});

describe("the notice around writes and exports", () => {
  const full = "storage full";
  it.each([
    ["", false, full],
    ["upload failed", false, full],
    [full, true, ""],
    ["upload failed", true, "upload failed"],
    ["", true, ""],
  ])("%j after a write kept=%s becomes %j", (notice, kept, expected) => {
    expect(noticeAfterWrite(notice, kept, full)).toBe(expected);
  });

  it.each([
    [full, true, full],
    [full, false, ""],
    ["upload failed", true, ""],
  ])("%j after an export, last write failed=%s, becomes %j", (notice, failed, expected) => {
    expect(noticeAfterExport(notice, full, failed)).toBe(expected);
  });
});
