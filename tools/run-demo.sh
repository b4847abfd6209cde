#!/usr/bin/env bash
# Installs what is missing, builds and writes a demo work folder. With a display, opens the
# dialog on it; without one, says so and makes its music data on the command line, printing
# the note text.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
root=${VOXMELO_DEMO_ROOT:-$PWD/demo-root}
build/bin/voxmelo-cli demo "$root"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/voxmelo --root "$root"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set), so no dialog:" \
     "making the music data of $root on the command line instead."
build/bin/voxmelo-cli create --root "$root"
