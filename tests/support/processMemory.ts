// The memory of processes started below the test: the engine's web processes found by their
// command line, their resident size, and their peak since a reset.

import { readdirSync, readFileSync, writeFileSync } from "node:fs";

/** Every process below `root` whose command line contains `name`. */
export function processesNamed(name: string, root: number = process.pid): number[] {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    const pid = Number(entry);
    if (!Number.isInteger(pid)) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), pid]);
    } catch {
      // The process ended while it was read.
    }
  }
  const found: number[] = [];
  const walk = (pid: number) =>
    (children.get(pid) ?? []).forEach((child) => {
      try {
        if (readFileSync(`/proc/${child}/cmdline`, "utf8").includes(name)) found.push(child);
      } catch {
        // Ended meanwhile.
      }
      walk(child);
    });
  walk(root);
  return found;
}

const statusKb = (pid: number, field: string) =>
  Number(new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0);

/** Resets the peaks of `pids`; the result gives the largest growth of any of them since, in MB. */
export function watchPeaks(pids: number[]): () => number {
  const before = new Map(
    pids.map((pid) => {
      writeFileSync(`/proc/${pid}/clear_refs`, "5");
      return [pid, statusKb(pid, "VmRSS")] as const;
    }),
  );
  return () => Math.max(0, ...pids.map((pid) => statusKb(pid, "VmHWM") - before.get(pid)!)) / 1024;
}
