#!/usr/bin/env bash
# The host's test layer, which also builds the programs for the run: the build tree has one
# builder at a time, and this layer is it. Run from the project's folder:
#
#   scripts/host-tests.sh RESULTS [PIPE]
#
# Its report goes into RESULTS/host.xml (and RESULTS/host-slow.xml). Once the programs are built
# (or failed to build), one line goes to PIPE, `built` or `failed`, for the layers that need them.
set -uo pipefail
results=$(realpath "$1")
pipe=${2:-}
cores=$(nproc)
status=0

told=""
tell() {
  if [[ -z "$told" && -n "$pipe" ]]; then
    told=1
    echo "$1" > "$pipe"
  fi
}
# Whatever ends this layer early, the layers waiting on the programs hear of it.
trap 'tell failed' EXIT

make --no-print-directory configure || exit 1

# The programs first, at the usual priority: the page's layers wait on them.
if cmake --build build -j "$cores"; then tell built; else
  tell failed
  status=1
fi

# The one test that waits out a real four-minute limit starts as soon as its own program is built,
# while the other test programs build and run.
slow=""
if cmake --build build -j "$cores" --target assistant_slow_test; then
  (
    cd build/host/assistant &&
      timeout 400 ./assistant_slow_test --gtest_output="xml:$results/host-slow.xml" > "$results/host-slow.log" 2>&1
  ) &
  slow=$!
else
  status=1
fi

# The test programs build beside Chromium's layer, at the usual priority: what runs beside the real
# window's layer, which follows Chromium's, slows it down far more than it would take longer here.
# Most of ctest's long tests wait on timers and child processes, so it gets more jobs than cores;
# its costliest tests start first.
if cmake --build build -j "$cores" --target host_tests; then
  (cd build && ctest -j $((cores * 2)) -E '^SlowGeneration\.' --timeout 300 --output-on-failure --output-junit "$results/host.xml") || status=1
else
  status=1
fi

if [ -n "$slow" ]; then
  wait "$slow" || status=1
  echo "== the four-minute limit, on its own"
  tail -n 15 "$results/host-slow.log"
fi
exit $status
