#!/usr/bin/env bash
# The test layers, each writing a machine-readable report into $1; the summary adds them up.
set -uo pipefail
cd "$(dirname "$0")/.."
results=$1

echo "== format (clang-format, Prettier)"
scripts/format.sh --check "$results/format.json"

echo "== host (GoogleTest)"
(cd build && ctest -j "$(nproc)" --timeout 300 --output-on-failure --output-junit "../$results/host.xml") | tail -n 25

echo "== interface logic (Vitest)"
npx vitest run --reporter=dot --reporter=json --outputFile.json="$results/unit.json" 2>&1 | tail -n 40

echo "== the page in Chromium (Playwright)"
npx vitest run -c vitest.browser.config.ts --reporter=dot --reporter=json --outputFile.json="$results/browser.json" 2>&1 | tail -n 40

echo "== the real window (WebKitGTK through WebKitWebDriver)"
npx vitest run -c vitest.window.config.ts --reporter=dot --reporter=json --outputFile.json="$results/window.json" 2>&1 | tail -n 40

node scripts/summary.mjs "$results"
