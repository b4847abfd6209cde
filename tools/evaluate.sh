#!/usr/bin/env bash
# Scores `voxmelo-cli notes` on the annotated clips of a vocadito folder against each
# annotator with the standard note metrics (mir_eval: 50 ms onsets, 50 cents, offsets within
# 20% of the note or 50 ms) and prints a table of F-measures, and how far the found onsets lie
# from the annotated ones (found minus annotated, over the notes matched within 150 ms and
# 50 cents; negative is early).
#   tools/evaluate.sh [DATA_DIR] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# The data sits beside the repository (../shared), or beside its parent for a worktree.
data=${1:-}
if [ -z "$data" ]; then
    for candidate in "$here/../shared/data/vocadito_1" "$here/../../shared/data/vocadito_1"; do
        [ -d "$candidate" ] && data=$candidate && break
    done
fi
[ -n "$data" ] || { echo "evaluate.sh: no vocadito_1 folder found; give it as DATA_DIR" >&2; exit 1; }
build=${2:-$here/build}
cli=$build/bin/voxmelo-cli
[ -x "$cli" ] || { echo "evaluate.sh: $cli not built" >&2; exit 1; }
out=$(mktemp -d /tmp/voxmelo-evaluate.XXXXXX)
trap 'rm -rf "$out"' EXIT
shopt -s nullglob
songs=("$data"/*.wav)
[ ${#songs[@]} -gt 0 ] || { echo "evaluate.sh: no WAV files in $data" >&2; exit 1; }
for song in "${songs[@]}"; do
    name=$(basename "$song" .wav)
    "$cli" notes "$song" -o "$out/$name.csv"
done
/usr/bin/python3 - "$data" "$out" <<'PY'
import glob, os, sys
import numpy as np
import mir_eval

data, out = sys.argv[1], sys.argv[2]

def read_notes(path):
    rows = np.loadtxt(path, delimiter=",", ndmin=2)
    if rows.size == 0:
        return np.zeros((0, 2)), np.zeros(0)
    return np.column_stack([rows[:, 0], rows[:, 0] + rows[:, 2]]), rows[:, 1]

print(f"{'clip':<14}{'annotator':<11}{'COnPOff F':>10}{'COnP F':>8}{'COn F':>7}{'notes':>7}{'ref':>6}"
      f"{'onset mean':>12}{'median':>8}{'|d|>50ms':>10}")
for song in sorted(glob.glob(os.path.join(data, "*.wav"))):
    name = os.path.splitext(os.path.basename(song))[0]
    est_i, est_p = read_notes(os.path.join(out, name + ".csv"))
    for ref_path in sorted(glob.glob(os.path.join(data, name + "_notes*.csv"))):
        annotator = ref_path[len(os.path.join(data, name + "_notes")):-4]
        ref_i, ref_p = read_notes(ref_path)
        s = mir_eval.transcription.evaluate(ref_i, ref_p, est_i, est_p,
                                            onset_tolerance=0.05, pitch_tolerance=50.0)
        pairs = mir_eval.transcription.match_notes(ref_i, ref_p, est_i, est_p,
                                                   onset_tolerance=0.15, pitch_tolerance=50.0,
                                                   offset_ratio=None)
        d = np.array([est_i[e, 0] - ref_i[r, 0] for r, e in pairs]) * 1000.0
        mean, median = (d.mean(), np.median(d)) if d.size else (np.nan, np.nan)
        far = np.mean(np.abs(d) > 50.0) if d.size else np.nan
        print(f"{name:<14}{annotator:<11}{s['F-measure']:>10.3f}"
              f"{s['F-measure_no_offset']:>8.3f}{s['Onset_F-measure']:>7.3f}"
              f"{len(est_p):>7}{len(ref_p):>6}{mean:>9.1f} ms{median:>5.1f} ms{far:>8.2f}")
PY
