#!/usr/bin/env bash
# Compares what two revisions of the interface draw, in Chromium and in the application's window:
#   scripts/compare-pixels.sh [BEFORE [AFTER]]     (default: main against the working tree's HEAD)
# Each revision is checked out into a temporary folder and its page and gallery are built there;
# the window is this checkout's build/quillary-automation (make build first). Prints, for each
# engine, how many views and gallery scenes are identical and names any that differ.
set -uo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/.node/bin:$PATH"
before=${1:-main}
after=${2:-HEAD}
if [[ ! -x build/quillary-automation ]]; then
  echo "build/quillary-automation is missing: run make build first" >&2
  exit 1
fi
folder=$(mktemp -d)
cleanup() {
  for side in before after; do
    [[ -d "$folder/$side" ]] && git worktree remove --force "$folder/$side" > /dev/null 2>&1
  done
  rm -rf "$folder"
}
trap cleanup EXIT
for side in before after; do
  revision=${!side}
  echo "== $side: $(git rev-parse --short "$revision")"
  git worktree add --quiet --detach "$folder/$side" "$revision" || exit 1
  cp -al node_modules "$folder/$side/node_modules"
  (cd "$folder/$side" && npx vite build --logLevel error && npx vite build -c vite.gallery.config.ts --logLevel error) > "$folder/$side.log" 2>&1 ||
    {
      cat "$folder/$side.log" >&2
      exit 1
    }
done
QUILLARY_PIXELS_BEFORE="$folder/before" QUILLARY_PIXELS_AFTER="$folder/after" \
  scripts/with-display.sh dbus-run-session -- npx vitest run -c scripts/pixels/vitest.config.ts --reporter=dot
