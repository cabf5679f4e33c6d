#!/usr/bin/env bash
# Runs every benchmark under its own X display; each prints its own lines.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
for runner in bench/*/run; do
  [ -x "$runner" ] || continue
  echo "== ${runner%/run}"
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" dbus-run-session -- "$runner" || status=1
done
exit $status
