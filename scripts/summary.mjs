// Adds up the reports of every test layer and prints the one closing line.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const folder = process.argv[2];
let passed = 0;
let failed = 0;
const missing = [];

function vitest(name) {
  const path = join(folder, `${name}.json`);
  if (!existsSync(path)) return missing.push(name);
  const report = JSON.parse(readFileSync(path, "utf8"));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
  // A file that failed to load has no tests to count but is a failure all the same.
  failed += report.testResults.filter((file) => file.status === "failed" && file.assertionResults.length === 0).length;
}

function junit(name) {
  const path = join(folder, `${name}.xml`);
  if (!existsSync(path)) return missing.push(name);
  const text = readFileSync(path, "utf8");
  const suite = /<testsuite\b[^>]*>/.exec(text)?.[0] ?? "";
  const count = (attribute) => Number(new RegExp(`${attribute}="(\\d+)"`).exec(suite)?.[1] ?? 0);
  const total = count("tests");
  const bad = count("failures") + count("errors");
  const skipped = count("skipped") + count("disabled");
  passed += total - bad - skipped;
  failed += bad;
}

function counts(name) {
  const path = join(folder, `${name}.json`);
  if (!existsSync(path)) return missing.push(name);
  const report = JSON.parse(readFileSync(path, "utf8"));
  passed += report.passed;
  failed += report.failed;
}

counts("format");
junit("host");
vitest("unit");
vitest("browser");
vitest("window");
for (const name of missing) {
  console.log(`the ${name} layer left no report`);
  failed += 1;
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
