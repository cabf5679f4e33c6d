#!/usr/bin/env bash
# Runs `make test` several times in a row with every core kept busy beside it by stress-ng
# (Debian package stress-ng), to prove that the suite holds on a busy machine. Not run in CI.
#
#   scripts/test-under-load.sh [PASSES]   (3 unless given; the cores are those nproc counts)
set -uo pipefail
cd "$(dirname "$0")/.."
passes=${1:-3}
cores=$(nproc)
command -v stress-ng > /dev/null || {
  echo "stress-ng is not installed (Debian package stress-ng)" >&2
  exit 2
}

mkdir -p build
# The timeout only guards against a stress-ng left behind; it is stopped when the passes end.
stress-ng --cpu "$cores" --timeout 4h --quiet &
stress=$!
trap 'kill "$stress" 2> /dev/null; wait "$stress" 2> /dev/null' EXIT

failures=0
for pass in $(seq "$passes"); do
  start=$(date +%s)
  echo "== pass $pass of $passes, with stress-ng --cpu $cores beside it (load $(cut -d' ' -f1-3 /proc/loadavg))"
  if make test > "build/under-load-$pass.log" 2>&1; then verdict=passed; else verdict=FAILED; failures=$((failures + 1)); fi
  echo "   $verdict in $(($(date +%s) - start)) s (load $(cut -d' ' -f1-3 /proc/loadavg)): $(tail -n 1 "build/under-load-$pass.log")"
  echo "   full output in build/under-load-$pass.log"
done
echo "$((passes - failures)) of $passes passes held under load"
[[ $failures -eq 0 ]]
