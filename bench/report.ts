// The one line that each benchmark prints per figure, gathered by scripts/bench.sh into the
// final table:  BENCH name|figure|goal|met  (met: "yes", "no", or "-" where there is no goal).
export function reportBench(name: string, figure: string, goal: string, met: boolean | null): void {
  const fields = [name, figure, goal, met === null ? "-" : met ? "yes" : "no"].map((field) => field.replaceAll("|", "/"));
  process.stdout.write(`BENCH ${fields.join("|")}\n`);
}
