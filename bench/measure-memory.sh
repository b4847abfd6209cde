#!/usr/bin/env bash
# Peak memory of `voxmelo-cli create` (both analyses) and `notes` on a generated 60-minute song.
#   bench/measure-memory.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
root=$(mktemp -d /tmp/voxmelo-memory.XXXXXX)
trap 'rm -rf "$root"' EXIT
"$build/bin/make_bench_root" "$root" 3600
/usr/bin/time -f "%M" -o "$root/peak-kb" "$build/bin/voxmelo-cli" create --quiet --root "$root" >/dev/null
echo "song: $(stat -c %s "$root/mftemp976/s_wave1.wav") bytes; mix: $(stat -c %s "$root/mftemp977/s_wave3.wav") bytes"
echo "peak resident memory of create: $(( $(cat "$root/peak-kb") / 1024 )) MB"
# The precise analysis streams the song too; notes transcribes all of it, not only the bars.
/usr/bin/time -f "%M" -o "$root/peak-kb" "$build/bin/voxmelo-cli" create --analysis precise --quiet --root "$root" >/dev/null
echo "peak resident memory of create --analysis precise: $(( $(cat "$root/peak-kb") / 1024 )) MB"
/usr/bin/time -f "%M" -o "$root/peak-kb" "$build/bin/voxmelo-cli" notes "$root/mftemp976/s_wave1.wav" -o "$root/notes.csv"
echo "peak resident memory of notes: $(( $(cat "$root/peak-kb") / 1024 )) MB ($(wc -l <"$root/notes.csv") notes)"
