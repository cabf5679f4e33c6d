// Prints the benchmark table from the BENCH lines gathered by scripts/bench.sh:
//   BENCH name|figure|goal|met
import { readFileSync } from "node:fs";

const header = ["benchmark", "figure", "goal", "met"];
const rows = readFileSync(process.argv[2], "utf8")
  .split("\n")
  .filter((line) => line.startsWith("BENCH "))
  .map((line) => {
    const fields = line.slice("BENCH ".length).split("|");
    return header.map((_, i) => (fields[i] ?? "-").trim());
  });
const widths = header.map((title, i) => Math.max(title.length, ...rows.map((row) => [...row[i]].length)));
const format = (row) => row.map((cell, i) => (i < row.length - 1 ? cell + " ".repeat(widths[i] - [...cell].length) : cell)).join("  ");
console.log(format(header));
console.log("-".repeat(widths.reduce((sum, width) => sum + width + 2, 0) - 2));
for (const row of rows) console.log(format(row));
const unmet = rows.filter((row) => row[3] === "no").length;
console.log(`${rows.length} figures, ${unmet} goals not met`);
