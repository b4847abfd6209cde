#!/usr/bin/env bash
# Installs what is missing, builds, writes a demo work folder and makes its music data,
# printing the note text.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
root=${VOXMELO_DEMO_ROOT:-$PWD/demo-root}
build/bin/voxmelo-cli demo "$root"
build/bin/voxmelo-cli create --root "$root"
