#!/usr/bin/env bash
# Scores `voxmelo-cli notes` on vocadito_1 (33 s of legato singing, two annotators) with
# mir_eval, as tools/ssvd_score.py scores one song: COnPOff, COnP, COn and the kinds of error
# against each annotator. Nothing trains on this recording: it tells whether what was learned
# on the sight-singing set carries over to another way of singing.
#   tools/evaluate-vocadito.sh [--analysis NAME] [--estimate CSV] [DATA_DIR] [BUILD_DIR]
# --estimate scores a notes CSV already made (any transcriber's output).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
analysis=()
estimate=
positional=()
while [ $# -gt 0 ]; do
    case $1 in
        --analysis) analysis=(--analysis "$2"); shift 2 ;;
        --estimate) estimate=$2; shift 2 ;;
        *) positional+=("$1"); shift ;;
    esac
done
data=${positional[0]:-}
if [ -z "$data" ]; then
    for candidate in "$here/../shared/data/vocadito_1" "$here/../../shared/data/vocadito_1"; do
        [ -d "$candidate" ] && data=$candidate && break
    done
fi
[ -n "$data" ] || { echo "evaluate-vocadito.sh: no vocadito_1 folder found; give it as DATA_DIR" >&2; exit 1; }
if [ -z "$estimate" ]; then
    cli=${positional[1]:-$here/build}/bin/voxmelo-cli
    [ -x "$cli" ] || { echo "evaluate-vocadito.sh: $cli not built" >&2; exit 1; }
    folder=$(mktemp -d /tmp/voxmelo-evaluate-vocadito.XXXXXX)
    trap 'rm -rf "$folder"' EXIT
    estimate=$folder/vocadito_1.csv
    "$cli" notes "$data/vocadito_1.wav" -o "$estimate" "${analysis[@]}"
fi
/usr/bin/python3 - "$data" "$estimate" "$here/tools" <<'PY'
import os, sys
sys.path.insert(0, sys.argv[3])
import ssvd_score
data, estimate = sys.argv[1], sys.argv[2]
for annotator in ("A1", "A2"):
    f, counts = ssvd_score.score_song(os.path.join(data, f"vocadito_1_notes{annotator}.csv"),
                                      estimate)
    kinds = ssvd_score.shares(counts)
    print(f"{annotator}: " + "  ".join(f"{m} {f[m]:.3f}" for m in ssvd_score.METRICS) + "  | " +
          "  ".join(f"{k} {v:.2f}" for k, v in kinds.items()))
PY
