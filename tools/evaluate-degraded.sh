#!/usr/bin/env bash
# Degrades every annotated clip of a folder as phones and rooms do (sox, into a temporary
# folder outside the repository) and scores each degraded copy with tools/evaluate.sh.
#   tools/evaluate-degraded.sh [DATA_DIR] [BUILD_DIR]
# DATA_DIR holds NAME.wav and NAME_notes*.csv (vocadito_1 by default; precise_evaluation
# --keep writes its songs the same way).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
data=${1:-}
if [ -z "$data" ]; then
    for candidate in "$here/../shared/data/vocadito_1" "$here/../../shared/data/vocadito_1"; do
        [ -d "$candidate" ] && data=$candidate && break
    done
fi
[ -n "$data" ] || { echo "evaluate-degraded.sh: no data folder found; give it as DATA_DIR" >&2; exit 1; }
build=${2:-$here/build}
work=$(mktemp -d /tmp/voxmelo-degraded.XXXXXX)
trap 'rm -rf "$work"' EXIT

# name:sox effects (the output stays 44.1 kHz 16-bit mono)
degradations=(
    "as-is:"
    "phone:sinc 300-3400 rate 8k rate 44100"
    "echo:reverb 60 50 80"
    "noise:0.02"
    "loud-noise:0.05"
    "clipped:gain 25"
    "quiet:gain -20"
    "phone-room:sinc 300-3400 reverb 40 gain -18"
)
shopt -s nullglob
for entry in "${degradations[@]}"; do
    name=${entry%%:*}
    effects=${entry#*:}
    mkdir -p "$work/$name"
    for song in "$data"/*.wav; do
        base=$(basename "$song" .wav)
        cp "$data/$base"_notes*.csv "$work/$name/"
        out="$work/$name/$base.wav"
        if [[ $name == *noise ]]; then
            # effects: the pink noise's amplitude (0.02: about 12 dB below loud singing)
            seconds=$(soxi -D "$song")
            sox -n -r 44100 -c 1 -b 16 "$work/noise.wav" synth "$seconds" pinknoise vol "$effects"
            sox -m "$song" "$work/noise.wav" -b 16 "$out"
        else
            # shellcheck disable=SC2086
            sox -q "$song" -b 16 -c 1 "$out" $effects rate 44100 2>/dev/null
        fi
    done
    echo "== $name"
    bash "$here/tools/evaluate.sh" "$work/$name" "$build" | tail -n +2
done
