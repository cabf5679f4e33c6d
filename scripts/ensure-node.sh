#!/usr/bin/env bash
# Makes sure that a Node.js of version 20 or newer comes first on the path. When the system's
# is older (Debian 12 ships 18) or missing, installs a current one from the npm registry's
# Node.js binary packages into .node/ of the project, which the Makefile puts first on the
# path of every build, test and run step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${QUILLARY_NODE_DIR:-$root/.node}"
wanted=22
export PATH="$folder/bin:$PATH"

major() {
  local version
  version=$(node --version 2> /dev/null) || {
    echo 0
    return
  }
  version=${version#v}
  echo "${version%%.*}"
}

found=$(major)
((found >= 20)) && exit 0

case "$(uname -m)" in
  x86_64) arch=x64 ;;
  aarch64 | arm64) arch=arm64 ;;
  *)
    echo "Node.js 20 or newer is needed, and there is no Node.js package for $(uname -m): install one first." >&2
    exit 1
    ;;
esac
package="node-linux-$arch"
echo "Installing Node.js $wanted into $folder (the system's Node.js is $( ((found)) && echo "$found" || echo missing))."
if ! npm install --prefix "$folder" --no-save --no-package-lock --no-audit --no-fund --loglevel=error "$package@$wanted"; then
  echo "Node.js $wanted could not be installed from the npm registry." >&2
  exit 1
fi
mkdir -p "$folder/bin"
ln -sfn "../node_modules/$package/bin/node" "$folder/bin/node"
found=$(major)
if ((found < 20)); then
  echo "Node.js 20 or newer is needed (found $(node --version 2> /dev/null || echo none))." >&2
  exit 1
fi
