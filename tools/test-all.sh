#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a release build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer, with a private sound server; then runs
# every fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j "$jobs"
bash tools/test-pulse.sh ctest --preset release -j "$jobs"

if [ "${VOXMELO_SKIP_SANITIZERS:-0}" != 1 ]; then
    cmake --preset sanitize
    cmake --build --preset sanitize -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        bash tools/test-pulse.sh ctest --preset sanitize -j "$jobs"
fi

# Every fuzz target for a minute, on fresh seeds and what earlier runs kept. The mutations
# follow a fixed seed, so that a run passes or fails the same way on every machine; searching
# for new findings is done by long runs of tools/fuzz.sh, which pick a seed of their own.
if [ "${VOXMELO_SKIP_FUZZ:-0}" != 1 ]; then
    FUZZ_SEED=${FUZZ_SEED:-1} bash tools/fuzz.sh "${VOXMELO_FUZZ_SECONDS:-60}"
fi
