#!/usr/bin/env bash
# Installs what the build and the tests need and is not there yet: Debian packages through
# apt-get (as root, or through sudo), a Node.js of version 20 or newer (into .node/ when the
# system's is older), and the npm packages from the committed lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git python3
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libbrotli-dev nlohmann-json3-dev libssl-dev
  libsecret-1-dev libicu-dev libcurl4-openssl-dev ca-certificates iproute2 util-linux openssl curl
  libzip-dev libx11-dev libxtst-dev libxdamage-dev libgtest-dev googletest
  chromium webkit2gtk-driver xvfb xauth x11-utils dbus dbus-x11 gnome-keyring libsecret-tools
  fonts-noto-color-emoji pngcheck clang-format procps unzip libdbus-1-dev
)
# A Node.js installed into the project earlier counts; npm fetches a newer one when needed.
export PATH="$PWD/.node/bin:$PATH"
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

scripts/ensure-node.sh

# npm ci only when the lock file changed since the last install.
lock_sum=$(sha256sum package-lock.json | cut -d' ' -f1)
if [[ "$(cat node_modules/.quillary-lock 2> /dev/null || true)" != "$lock_sum" ]]; then
  npm ci --no-audit --no-fund --loglevel=error
  echo "$lock_sum" > node_modules/.quillary-lock
fi
