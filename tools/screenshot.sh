#!/usr/bin/env bash
# Makes docs/screenshot.png: the dialog on a fresh demo work folder with its music data created,
# after "Display the song's wave" and three pages on, where the bar line of bar 2 and the notes
# of bars 1 and 2 stand over the song; rendered without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target voxmelo voxmelo-cli
root=$(mktemp -d /tmp/voxmelo-screenshot.XXXXXX)
trap 'rm -rf "$root"' EXIT
build/bin/voxmelo-cli demo --quiet "$root"
build/bin/voxmelo-cli create --quiet --root "$root" >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/bin/voxmelo --root "$root" --screenshot docs/screenshot.png --page 3
echo "wrote docs/screenshot.png"
