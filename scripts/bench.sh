#!/usr/bin/env bash
# Runs every benchmark under its own X display, each printing its own lines, and ends with one
# table of every figure: benchmark, figure, goal, met. A benchmark reports a figure with a line
#   BENCH name|figure|goal|met        (met: yes, no, or - where there is no goal)
# and one that gives none appears in the table as not met. Names given as arguments (library,
# store-package) run only those benchmarks.
set -uo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.node/bin:$PATH"
# The longest step of a benchmark (a store package of 22 full-size images, twice, on a machine
# that others share) runs for minutes: WebDriver's own 30 s limit would end it without a figure.
export QUILLARY_SCRIPT_TIMEOUT_MS=${QUILLARY_SCRIPT_TIMEOUT_MS:-900000}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
runners=(bench/*/run)
if [ $# -gt 0 ]; then
  runners=()
  for name in "$@"; do runners+=("bench/${name#bench/}/run"); done
fi
for runner in "${runners[@]}"; do
  [ -x "$runner" ] || { echo "no benchmark named ${runner%/run}" >&2; status=1; continue; }
  name=${runner%/run}
  echo "== $name"
  output=$(mktemp)
  # The benchmark's own folders (data folders, profiles) go with it.
  scratch=$(mktemp -d /tmp/quillary-bench-XXXXXX)
  TMPDIR=$scratch xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- "$runner" 2>&1 | tee "$output"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if ! grep -q '^BENCH ' "$output"; then
    echo "BENCH $name|no figure: the benchmark did not finish|-|no" >> "$log"
  fi
  grep '^BENCH ' "$output" >> "$log"
  rm -f "$output"
  rm -rf "$scratch" 2> /dev/null || true
done

echo
node scripts/bench-table.mjs "$log"
exit $status
