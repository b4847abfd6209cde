#!/usr/bin/env bash
# Measures real playback on a private sound server with a null sink: start latency over
# several starts and gaps over long playbacks (mono and stereo).
#   tools/measure-playback.sh [STARTS] [SECONDS]     (defaults: 20 starts, 60 s)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target playback_measure >/dev/null
bash tools/test-pulse.sh build/bin/playback_measure "${1:-20}" "${2:-60}"
