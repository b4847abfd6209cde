"""Scores transcriptions of the ssvd-train recordings against their annotations.

The five folds are fixed by name: the recordings' names sorted, then dealt round-robin, the
first to fold 0, the second to fold 1, and so on. Every figure is the mean over the five folds
of the fold's mean over its songs, with the spread (standard deviation) of the five.

    /usr/bin/python3 tools/ssvd_score.py DATA_DIR ESTIMATES_DIR [--songs]

ESTIMATES_DIR holds NAME.csv per recording (onset_s,frequency_Hz,duration_s, as
`voxmelo-cli notes` writes them).
"""
import glob
import os
import sys

import mir_eval
import numpy as np

FOLDS = 5
METRICS = ("COnPOff", "COnP", "COn")
ERROR_KINDS = ("found/ref", "split", "merged", "missed", "spurious", "early", "late",
               "pitch>50c", "pitch>=1st", "octave")


def song_names(data):
    return sorted(os.path.basename(p)[:-len(".flac")]
                  for p in glob.glob(os.path.join(data, "*.flac")))


def fold_of(names):
    """The fold of every recording: sorted names dealt round-robin."""
    return {name: i % FOLDS for i, name in enumerate(sorted(names))}


def read_notes(path):
    """Intervals (onset, offset) and frequencies of a notes CSV; none for an empty file."""
    if os.path.getsize(path) == 0:
        return np.zeros((0, 2)), np.zeros(0)
    rows = np.loadtxt(path, delimiter=",", ndmin=2)
    return np.column_stack([rows[:, 0], rows[:, 0] + rows[:, 2]]), rows[:, 1]


def overlap(a, b):
    return max(0.0, min(a[1], b[1]) - max(a[0], b[0]))


def error_kinds(ref_i, ref_p, est_i, est_p):
    """Counts of each kind of error and the totals they are shares of."""
    n_ref, n_est = len(ref_p), len(est_p)
    counts = dict(ref=n_ref, est=n_est, split=0, merged=0, missed=0, spurious=0, early=0,
                  late=0, pitched=0, pitch_far=0, semitone=0, octave=0, onsets=0)
    ov = np.array([[overlap(r, e) for e in est_i] for r in ref_i]).reshape(n_ref, n_est)
    ref_len = np.maximum(ref_i[:, 1] - ref_i[:, 0], 1e-9) if n_ref else np.zeros(0)
    est_len = np.maximum(est_i[:, 1] - est_i[:, 0], 1e-9) if n_est else np.zeros(0)
    # Split: two or more found notes each lie mostly inside one annotated note; merged: one
    # found note holds most of two or more annotated ones.
    if n_ref and n_est:
        counts["split"] = int(np.sum(np.sum(ov >= 0.5 * est_len[None, :], axis=1) >= 2))
        counts["merged"] = int(np.sum(np.sum(ov >= 0.5 * ref_len[:, None], axis=0) >= 2))
    counts["missed"] = int(np.sum(ov.sum(axis=1) <= 0.0)) if n_est else n_ref
    counts["spurious"] = int(np.sum(ov.sum(axis=0) <= 0.0)) if n_ref else n_est
    if n_ref and n_est:
        # Onsets of notes found at the right pitch (matched within 150 ms and 50 cents).
        pairs = mir_eval.transcription.match_notes(ref_i, ref_p, est_i, est_p,
                                                   onset_tolerance=0.15, pitch_tolerance=50.0,
                                                   offset_ratio=None)
        d = np.array([est_i[e, 0] - ref_i[r, 0] for r, e in pairs])
        counts["pitched"] = len(pairs)
        counts["early"] = int(np.sum(d < -0.05))
        counts["late"] = int(np.sum(d > 0.05))
        # Pitches of notes found at the right onset (matched within 50 ms).
        pairs = mir_eval.transcription.match_note_onsets(ref_i, est_i, onset_tolerance=0.05)
        cents = np.array([1200.0 * np.log2(est_p[e] / ref_p[r]) for r, e in pairs])
        counts["onsets"] = len(pairs)
        counts["pitch_far"] = int(np.sum(np.abs(cents) > 50.0))
        counts["semitone"] = int(np.sum(np.abs(cents) >= 100.0))
        octaves = np.round(cents / 1200.0)
        counts["octave"] = int(np.sum((octaves != 0) & (np.abs(cents - 1200.0 * octaves) < 50.0)))
    return counts


def score_song(ref_path, est_path):
    ref_i, ref_p = read_notes(ref_path)
    est_i, est_p = read_notes(est_path)
    if len(est_p):
        s = mir_eval.transcription.evaluate(ref_i, ref_p, est_i, est_p, onset_tolerance=0.05,
                                            pitch_tolerance=50.0)
        f = dict(COnPOff=s["F-measure"], COnP=s["F-measure_no_offset"],
                 COn=s["Onset_F-measure"])
    else:
        f = dict(COnPOff=0.0, COnP=0.0, COn=0.0)
    return f, error_kinds(ref_i, ref_p, est_i, est_p)


def shares(c):
    """Error kinds as shares: of the annotated notes (split, missed), of the found notes
    (merged, spurious), of the notes found at the right pitch (early, late) and of those found
    at the right onset (pitch)."""
    def div(a, b):
        return a / b if b else 0.0
    return {"found/ref": div(c["est"], c["ref"]), "split": div(c["split"], c["ref"]),
            "merged": div(c["merged"], c["est"]), "missed": div(c["missed"], c["ref"]),
            "spurious": div(c["spurious"], c["est"]), "early": div(c["early"], c["pitched"]),
            "late": div(c["late"], c["pitched"]), "pitch>50c": div(c["pitch_far"], c["onsets"]),
            "pitch>=1st": div(c["semitone"], c["onsets"]), "octave": div(c["octave"], c["onsets"])}


def score_all(data, estimates, names=None):
    """Per-song F-measures and error counts, keyed by name."""
    result = {}
    for name in names or song_names(data):
        result[name] = score_song(os.path.join(data, name + "_notes.csv"),
                                  os.path.join(estimates, name + ".csv"))
    return result


def fold_table(per_song):
    """Per fold: mean F-measures over its songs and error shares over its summed counts."""
    folds = fold_of(per_song.keys())
    table = []
    for k in range(FOLDS):
        names = [n for n in per_song if folds[n] == k]
        if not names:
            continue
        row = {m: float(np.mean([per_song[n][0][m] for n in names])) for m in METRICS}
        summed = {}
        for n in names:
            for key, v in per_song[n][1].items():
                summed[key] = summed.get(key, 0) + v
        row.update(shares(summed))
        row["songs"] = len(names)
        table.append(row)
    return table


def print_report(per_song, show_songs=False, out=sys.stdout):
    folds = fold_of(per_song.keys())
    if show_songs:
        print(f"{'song':<12}{'fold':>5}" + "".join(f"{m:>9}" for m in METRICS), file=out)
        for name, (f, _) in per_song.items():
            print(f"{name:<12}{folds[name]:>5}" + "".join(f"{f[m]:>9.3f}" for m in METRICS),
                  file=out)
        print(file=out)
    table = fold_table(per_song)
    columns = METRICS + ERROR_KINDS
    print(f"{'fold':<7}{'songs':>6}" + "".join(f"{c:>11}" for c in columns), file=out)
    for k, row in enumerate(table):
        print(f"{k:<7}{row['songs']:>6}" + "".join(f"{row[c]:>11.3f}" for c in columns),
              file=out)
    mean = {c: np.mean([r[c] for r in table]) for c in columns}
    spread = {c: np.std([r[c] for r in table]) for c in columns}
    print(f"{'mean':<13}" + "".join(f"{mean[c]:>11.3f}" for c in columns), file=out)
    print(f"{'spread':<13}" + "".join(f"{spread[c]:>11.3f}" for c in columns), file=out)
    return mean


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    data, estimates = args
    print_report(score_all(data, estimates), show_songs="--songs" in argv)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
