#!/usr/bin/env bash
# The test layers, side by side: each writes its output to a log and a machine-readable report
# into $1, and its wall time to $1/NAME.ms. Once all have ended, the logs are printed in order
# and the summary adds the reports up.
set -uo pipefail
cd "$(dirname "$0")/.."
results=$1
cores=$(nproc)

# layer NAME COMMAND...: runs one layer in the background, its output to NAME.log.
layer() {
  local name=$1
  shift
  (
    start=$(date +%s%N)
    "$@" > "$results/$name.log" 2>&1
    echo $? > "$results/$name.status"
    echo $((($(date +%s%N) - start) / 1000000)) > "$results/$name.ms"
  ) &
}

# Only the page is built before the layers start. The host's layer builds the programs first,
# then its own test programs; the layers that need no program (the format check, the type check
# and the interface's logic) run beside that build, whose last steps leave most cores idle.
programs=$results/programs.pipe
mkfifo "$programs"
layer host scripts/with-display.sh scripts/host-tests.sh "$results" "$programs"
layer unit npx vitest run --reporter=dot --reporter=json --outputFile.json="$results/unit.json"
layer format scripts/format.sh --check "$results/format.json"
layer types make --no-print-directory build/.typecheck
read -r built < "$programs"

# Chromium and the real window each keep every core busy with their own page processes; side by
# side they starve each other's pages into timeouts, so the window follows Chromium. The one
# exception is the window's longest file, a 60-screenshot listing that measures no time limit and
# waits with generous bounds: it runs in a window of its own beside Chromium.
if [[ "$built" == built ]]; then
  long_window=tests/window/listingRecords.test.ts
  layer window-long env QUILLARY_TEST_WORKERS=1 npx vitest run -c vitest.window.config.ts "$long_window" --reporter=dot --reporter=json --outputFile.json="$results/window-long.json"
  layer browser npx vitest run -c vitest.browser.config.ts --reporter=dot --reporter=json --outputFile.json="$results/browser.json"
  wait "$!"
  layer window npx vitest run -c vitest.window.config.ts --exclude "$long_window" --reporter=dot --reporter=json --outputFile.json="$results/window.json"
fi
wait

show() {
  local name=$1 title=$2 lines=$3
  local ms
  ms=$(cat "$results/$name.ms" 2> /dev/null || echo 0)
  echo "== $title ($(awk "BEGIN { printf \"%.1f\", $ms / 1000 }") s; full output in $results/$name.log)"
  tail -n "$lines" "$results/$name.log"
}
show format "format (clang-format, Prettier)" 10
show types "type check (tsc)" 20
show host "host (GoogleTest)" 25
show unit "interface logic (Vitest)" 40
show browser "the page in Chromium (Playwright)" 40
show window-long "the real window's longest file, beside Chromium" 15
show window "the real window (WebKitGTK through WebKitWebDriver)" 40

node scripts/summary.mjs "$results"
