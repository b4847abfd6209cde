#!/usr/bin/env bash
# Scores `voxmelo-cli notes` on the 67 annotated sight-singing recordings of ssvd-train with the
# standard note metrics (mir_eval: COnPOff, COnP, COn) and counts the kinds of error (split,
# merged, missed, spurious, onset more than 50 ms early or late, pitch 50 cents or a semitone
# off, octave). Five fixed folds: the recordings' names sorted and dealt round-robin (the
# first to fold 0, the sixth to fold 0 again); figures are per fold and the mean over the five
# with its spread (tools/ssvd_score.py).
#   tools/evaluate-ssvd.sh [--analysis NAME] [--songs] [--estimates DIR] [DATA_DIR] [BUILD_DIR]
# --analysis passes the analysis to `notes`; --estimates scores the NAME.csv files already in
# DIR instead of running `notes` (any transcriber's output); --songs lists every song too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
analysis=()
songs_flag=()
estimates=
positional=()
while [ $# -gt 0 ]; do
    case $1 in
        --analysis) analysis=(--analysis "$2"); shift 2 ;;
        --songs) songs_flag=(--songs); shift ;;
        --estimates) estimates=$2; shift 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
data=${positional[0]:-}
if [ -z "$data" ]; then
    for candidate in "$here/../shared/data/ssvd-train" "$here/../../shared/data/ssvd-train"; do
        [ -d "$candidate" ] && data=$candidate && break
    done
fi
[ -n "$data" ] || { echo "evaluate-ssvd.sh: no ssvd-train folder found; give it as DATA_DIR" >&2; exit 1; }
if [ -z "$estimates" ]; then
    build=${positional[1]:-$here/build}
    cli=$build/bin/voxmelo-cli
    [ -x "$cli" ] || { echo "evaluate-ssvd.sh: $cli not built" >&2; exit 1; }
    estimates=$(mktemp -d /tmp/voxmelo-evaluate-ssvd.XXXXXX)
    trap 'rm -rf "$estimates"' EXIT
    shopt -s nullglob
    songs=("$data"/*.flac)
    [ ${#songs[@]} -gt 0 ] || { echo "evaluate-ssvd.sh: no FLAC files in $data" >&2; exit 1; }
    printf '%s\n' "${songs[@]}" | xargs -P "${JOBS:-3}" -I{} sh -c \
        'name=$(basename "$1" .flac); "$2" notes "$1" -o "$3/$name.csv" ${4:+"$4"} ${5:+"$5"}' \
        _ {} "$cli" "$estimates" "${analysis[@]}"
fi
/usr/bin/python3 "$here/tools/ssvd_score.py" "$data" "$estimates" "${songs_flag[@]}"
