#!/usr/bin/env bash
# The host's test layer: builds the host's test programs and runs them, its report into
# $1/host.xml (and $1/host-slow.xml). Run from the project's folder.
set -uo pipefail
results=$(realpath "$1")
cores=$(nproc)
status=0

# The test programs build at a lower priority than the page's layers beside them: those lie on the
# run's longest path (Chromium, then the real window), while this layer has time to spare. The
# tests themselves run at the usual priority, as some of them measure real time limits.
build() {
  nice -n 5 cmake --build build -j "$cores" --target "$@"
}

# The one test that waits out a real four-minute limit starts as soon as its own program is built,
# while the others build and run. That one program builds at the usual priority: at the lower one,
# beside the other layers, it took minutes, and the four minutes only start after it.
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

# Most of ctest's long tests wait on timers and child processes, so it gets more jobs than cores;
# its costliest tests start first.
if build host_tests; then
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
