#!/usr/bin/env bash
# Runs a command on a private X display. Xvfb picks a free display number itself and reports
# it on a pipe (-displayfd), so that runs side by side never race for one number.
set -uo pipefail
folder=$(mktemp -d)
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$folder/display" 2> "$folder/xvfb.log" &
server=$!
if ! read -r -t 60 number < "$folder/display"; then
  echo "Xvfb reported no display:" >&2
  cat "$folder/xvfb.log" >&2
  kill "$server" 2> /dev/null
  rm -rf "$folder"
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2> /dev/null
wait "$server" 2> /dev/null
rm -rf "$folder"
exit $status
