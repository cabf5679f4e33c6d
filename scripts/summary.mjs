// Adds up the reports of every test layer, names each layer's wall time and the slowest five
// tests, and prints the one closing line.
import { existsSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";

const folder = process.argv[2];
let passed = 0;
let failed = 0;
const missing = [];
// Every test's time: { layer, name, seconds }.
const timings = [];

// A Vitest run can end in failure with no failed test in its report: a file whose worker never
// started, an error outside the tests. Its exit status tells.
const exitedBadly = [];
function exitStatus(name) {
  const path = join(folder, `${name}.status`);
  return existsSync(path) ? Number(readFileSync(path, "utf8")) : 0;
}

function vitest(name) {
  const path = join(folder, `${name}.json`);
  if (!existsSync(path)) return missing.push(name);
  const report = JSON.parse(readFileSync(path, "utf8"));
  passed += report.numPassedTests;
  failed += report.numFailedTests;
  if (report.numFailedTests === 0 && exitStatus(name) !== 0) exitedBadly.push(name);
  // A file that failed to load has no tests to count but is a failure all the same.
  for (const file of report.testResults) {
    if (file.status === "failed" && file.assertionResults.length === 0) {
      failed += 1;
      timings.push({
        layer: name,
        name: `${relative(process.cwd(), file.name)} (did not load)`,
        seconds: 0,
        failed: true,
        why: file.message ?? "",
      });
    }
    for (const test of file.assertionResults) {
      const where = relative(process.cwd(), file.name);
      timings.push({
        layer: name,
        name: `${where}: ${test.fullName ?? test.title}`,
        seconds: (test.duration ?? 0) / 1000,
        failed: test.status === "failed",
        why: (test.failureMessages ?? []).join("\n"),
      });
    }
  }
}

function unescapeXml(text) {
  return text
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&#(\d+);/g, (_, code) => String.fromCodePoint(Number(code)))
    .replace(/&amp;/g, "&");
}

// A JUnit report of the host's layer: ctest's, or one test program's own (whose test cases name
// their suite apart, as `classname`).
function junit(file) {
  const path = join(folder, `${file}.xml`);
  if (!existsSync(path)) return missing.push(file);
  const text = readFileSync(path, "utf8");
  const suite = /<testsuite\b[^>]*>/.exec(text)?.[0] ?? "";
  const count = (attribute) => Number(new RegExp(`${attribute}="(\\d+)"`).exec(suite)?.[1] ?? 0);
  const total = count("tests");
  const bad = count("failures") + count("errors");
  const skipped = count("skipped") + count("disabled");
  passed += total - bad - skipped;
  failed += bad;
  // A test case is either self-closing or holds its output, and then a failure or error element
  // when it failed.
  for (const [, testcase, body] of text.matchAll(/(<testcase\b[^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    let name = /\bname="([^"]*)"/.exec(testcase)?.[1] ?? "";
    const group = /\bclassname="([^"]*)"/.exec(testcase)?.[1] ?? "";
    if (group && !name.startsWith(group)) name = `${group}.${name}`;
    const seconds = Number(/\btime="([^"]*)"/.exec(testcase)?.[1] ?? 0);
    const failed = /<(failure|error)\b/.test(body ?? "") || /\bstatus="fail/.test(testcase);
    // ctest's report says only "Failed" and keeps the test's output beside it, where GoogleTest
    // wrote the failure from its "file:line: Failure" on.
    const output = unescapeXml(/<system-out>([\s\S]*?)<\/system-out>/.exec(body ?? "")?.[1] ?? "");
    const said = unescapeXml(/<(?:failure|error)\b[^>]*?\bmessage="([^"]*)"/.exec(body ?? "")?.[1] ?? "");
    const why = /^.*: Failure$[\s\S]*/m.exec(output)?.[0] ?? said;
    timings.push({ layer: "host", name: unescapeXml(name).replace(/\s+#.*$/, ""), seconds, failed, why });
  }
}

function counts(name) {
  const path = join(folder, `${name}.json`);
  if (!existsSync(path)) return missing.push(name);
  const report = JSON.parse(readFileSync(path, "utf8"));
  passed += report.passed;
  failed += report.failed;
}

const layers = ["format", "types", "host", "unit", "browser", "window-long", "window"];
counts("format");
// The type check is a step with no tests of its own: its exit status tells.
if (!existsSync(join(folder, "types.status"))) missing.push("types");
else if (exitStatus("types") !== 0) exitedBadly.push("types");
junit("host");
junit("host-slow");
vitest("unit");
vitest("browser");
vitest("window-long");
vitest("window");

const seconds = (value) => `${value.toFixed(1)} s`;
console.log("== wall time of each layer (side by side)");
for (const name of layers) {
  const path = join(folder, `${name}.ms`);
  if (existsSync(path)) console.log(`  ${name.padEnd(15)} ${seconds(Number(readFileSync(path, "utf8")) / 1000)}`);
}
console.log("== the slowest five tests");
for (const test of timings.sort((a, b) => b.seconds - a.seconds).slice(0, 5))
  console.log(`  ${seconds(test.seconds).padStart(8)}  ${test.layer}  ${test.name}`);

// The first lines of why a test failed: its assertion and where in the test it stands.
function firstLines(why) {
  const lines = why
    .replace(/\x1b\[[0-9;]*m/g, "")
    .split("\n")
    .map((line) => line.trimEnd())
    .filter((line) => line.trim() !== "");
  const frame = (line) => /^\s*at /.test(line);
  const firstFrame = lines.findIndex(frame);
  const message = lines.slice(0, firstFrame < 0 ? 3 : Math.min(3, firstFrame));
  const where = lines.find((line) => frame(line) && !line.includes("node_modules"));
  if (where) message.push(where);
  return message.map((line) => (line.length > 240 ? `${line.slice(0, 240)}…` : line));
}

// The failed tests come last, where the tail of a long log is still read.
const failures = timings.filter((test) => test.failed);
if (failures.length > 0) {
  console.log("== failed");
  for (const test of failures) {
    console.log(`  ${test.layer}  ${test.name}`);
    for (const line of firstLines(test.why)) console.log(`      ${line}`);
  }
}
for (const name of exitedBadly) {
  console.log(`the ${name} layer failed outside its tests (see its log)`);
  failed += 1;
}
for (const name of missing) {
  console.log(`the ${name} layer left no report`);
  failed += 1;
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
