#!/usr/bin/env bash
# Draws the application's bundle icons and the window icon from the logo. The results are
# committed; run this again only when the logo changes.
set -euo pipefail
cd "$(dirname "$0")/.."
logo=ui/assets/public/icon.svg
for size in 32 128 256 512 1024 16 48; do
  rsvg-convert -w "$size" -h "$size" "$logo" -o "/tmp/quillary-icon-$size.png"
done
cp /tmp/quillary-icon-32.png icons/32x32.png
cp /tmp/quillary-icon-128.png icons/128x128.png
cp /tmp/quillary-icon-256.png icons/128x128@2x.png
convert /tmp/quillary-icon-16.png /tmp/quillary-icon-32.png /tmp/quillary-icon-48.png /tmp/quillary-icon-256.png icons/icon.ico
# The window icon: straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
convert icons/32x32.png -depth 8 rgba:icons/32x32.rgba
# The reduction leaves a few corner pixels at alpha 1 just outside the tile; they are outside
# and must be fully transparent.
python3 - <<'PY'
data = bytearray(open("icons/32x32.rgba", "rb").read())
for offset in range(0, len(data), 4):
    if data[offset + 3] < 2:
        data[offset : offset + 4] = b"\0\0\0\0"
open("icons/32x32.rgba", "wb").write(bytes(data))
PY
python3 - <<'PY'
import struct
entries = [(b"ic07", 128), (b"ic08", 256), (b"ic09", 512), (b"ic10", 1024)]
body = b""
for kind, size in entries:
    data = open(f"/tmp/quillary-icon-{size}.png", "rb").read()
    body += kind + struct.pack(">I", len(data) + 8) + data
open("icons/icon.icns", "wb").write(b"icns" + struct.pack(">I", len(body) + 8) + body)
PY
