#!/usr/bin/env bash
# Makes docs/screenshot.png: the dialog on a fresh demo work folder after "Display the song's
# wave", rendered without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target voxmelo voxmelo-cli
root=$(mktemp -d /tmp/voxmelo-screenshot.XXXXXX)
trap 'rm -rf "$root"' EXIT
build/bin/voxmelo-cli demo --quiet "$root"
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/bin/voxmelo --root "$root" --screenshot docs/screenshot.png
echo "wrote docs/screenshot.png"
