#!/usr/bin/env bash
# Runs every test layer headless (its own X display and its own D-Bus session) and ends with
# one line: N passed, N failed.
set -uo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.node/bin:$PATH"
results=build/test-results
rm -rf "$results"
mkdir -p "$results"
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- scripts/test-layers.sh "$results"
