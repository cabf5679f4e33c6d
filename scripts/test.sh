#!/usr/bin/env bash
# Runs every test layer headless (private X displays and one private D-Bus session) and ends
# with one line: N passed, N failed. The layers run side by side; see test-layers.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.node/bin:$PATH"
results=build/test-results
rm -rf "$results"
mkdir -p "$results"
# Every folder the tests make for themselves (data folders of the real window, fixtures of the
# host's tests, browser profiles) lives in one temporary folder of this run, removed at its end,
# so that runs leave nothing behind on a small disk.
TMPDIR=$(mktemp -d /tmp/quillary-run-XXXXXX)
export TMPDIR
# The session bus's own messages (services it starts for the window) go to a log of their own.
dbus-run-session -- scripts/test-layers.sh "$results" 2> "$results/session-bus.log"
status=$?
rm -rf "$TMPDIR" 2> /dev/null || true
exit $status
