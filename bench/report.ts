// The one line that each benchmark prints per figure, gathered by scripts/bench.sh into the
// final table:  BENCH name|figure|goal|met  (met: "yes", "no", or "-" where there is no goal).
export function reportBench(name: string, figure: string, goal: string, met: boolean | null): void {
  const fields = [name, figure, goal, met === null ? "-" : met ? "yes" : "no"].map((field) => field.replaceAll("|", "/"));
  process.stdout.write(`BENCH ${fields.join("|")}\n`);
}

/** The value below which a share `p` (0..1) of the measurements lie, by rank. */
export function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))]!;
}
