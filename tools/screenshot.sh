#!/usr/bin/env bash
# Makes docs/screenshot.png and docs/screenshot-1920x1080.png: the dialog on a fresh demo work
# folder with its music data created, after "Display the song's wave" and three pages on, with
# the song view beside it showing the sung pitch and the notes; rendered without a display, on a
# 1366x768 laptop screen and on a 1920x1080 desktop screen, in English, with fresh settings and
# cache so that nothing of the user's shows.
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
for shot in laptop:docs/screenshot.png desktop:docs/screenshot-1920x1080.png; do
    screen=${shot%%:*}
    png=${shot#*:}
    rm -rf "$root/config" "$root/cache"
    QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/app/screens/$screen.json" \
        XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" LC_ALL=C.UTF-8 \
        build/bin/voxmelo --root "$root" --screenshot "$png" --page 3
    echo "wrote $png"
done
