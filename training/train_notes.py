"""Trains the learned analysis' note model on the ssvd-train recordings.

    /usr/bin/python3 training/train_notes.py [--data DIR] [--build DIR] [--work DIR] [--out FILE]

One command, fixed seed. It
  1. makes degraded copies of the recordings (phone band, room, noise, low level) with sox,
  2. dumps the frame features of every recording with the C++ tool `learned_notes dump` (the
     same features the program computes), into --work (outside the repository: they hold
     what the recordings hold),
  3. trains one network per fold on the other four folds (clean and degraded), transcribes the
     held-out fold with `learned_notes notes` over a grid of decoder settings, and chooses the
     settings for each fold on the other folds' held-out results only; prints the held-out table,
  4. trains the shipped network on all 67 and writes it to --out with the settings chosen over
     all five held-out folds.
The folds are those of tools/evaluate-ssvd.sh (sorted names dealt round-robin).

    /usr/bin/python3 training/train_notes.py --fixture DIR
writes the forward-pass fixture of the C++ tests: a tiny network with made-up weights, a few
made-up frames and the probabilities this code computes for them (no recording involved).
"""
import argparse
import itertools
import os
import struct
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tools"))
import ssvd_score  # noqa: E402

SEED = 20261217
FRAME_SECONDS = 440.0 / 44100.0
CONTEXT_BEFORE = 6
CONTEXT_AFTER = 6
HIDDEN = (48, 32)
EPOCHS = 8
BATCH = 1024
FRAMES_PER_EPOCH = 0.25  # share of the training frames drawn each epoch
ONSET_WEIGHT = 4.0      # onsets and offsets are rare frames
DEGRADATIONS = {
    # Telephone band and a small phone speaker's level.
    "phone": ["sinc", "300-3400", "gain", "-6"],
    # A small room.
    "room": ["reverb", "40", "50", "40", "100", "10", "gain", "-4"],
    # Low level, as a singer far from the phone.
    "quiet": ["gain", "-24"],
}
NOISE_DB = -38  # pink noise mixed in for the "noise" degradation, dB below full scale
GRID = [("onset-threshold", ["0.2", "0.3", "0.4", "0.5"]),
        ("offset-threshold", ["0.3", "0.5", "0.7"]),
        ("voiced-threshold", ["0.2", "0.3", "0.5"])]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


# --------------------------------------------------------------------------- data

def degrade(data, work, names):
    """Degraded copies of every recording, WAV in work/audio/KIND/NAME.wav."""
    jobs = []
    for kind in list(DEGRADATIONS) + ["noise"]:
        folder = os.path.join(work, "audio", kind)
        os.makedirs(folder, exist_ok=True)
        for name in names:
            src = os.path.join(data, name + ".flac")
            dst = os.path.join(folder, name + ".wav")
            if os.path.exists(dst):
                continue
            if kind == "noise":
                jobs.append(["sh", "-c",
                             f'sox -R -m "{src}" "|sox -R -n -r 44100 -c 1 -p synth '
                             f'$(soxi -D "{src}") pinknoise gain {NOISE_DB}" "{dst}"'])
            else:
                jobs.append(["sox", "-R", src, dst] + DEGRADATIONS[kind])
    with ThreadPoolExecutor(3) as pool:
        list(pool.map(run, jobs))


def dump_features(tool, data, work, names):
    sources = {"clean": (data, ".flac")}
    for kind in list(DEGRADATIONS) + ["noise"]:
        sources[kind] = (os.path.join(work, "audio", kind), ".wav")
    jobs = []
    for kind, (folder, ext) in sources.items():
        out = os.path.join(work, "frames", kind)
        os.makedirs(out, exist_ok=True)
        todo = [os.path.join(folder, n + ext) for n in names
                if not os.path.exists(os.path.join(out, n + ".frames"))]
        for i in range(0, len(todo), 8):
            jobs.append([tool, "dump", out] + todo[i:i + 8])
    with ThreadPoolExecutor(3) as pool:
        list(pool.map(run, jobs))
    return list(sources)


def read_frames(path):
    """The frame features and the tracker's pitch (MIDI, 0 unsung) of a dump."""
    raw = open(path, "rb").read()
    features, frames = struct.unpack("<ii", raw[:8])
    x = np.frombuffer(raw, dtype="<f4", count=features * frames, offset=8).reshape(frames,
                                                                                 features)
    midi = np.frombuffer(raw, dtype="<f4", count=frames, offset=8 + 4 * features * frames)
    return x, midi


def pitch_offset(notes_csvs, tracks):
    """The median over the annotated notes of the annotated pitch less the tracker's median
    pitch over the note (octaves folded away): where annotators hear the pitch."""
    d = []
    for path, midi in zip(notes_csvs, tracks):
        for onset, hz, duration in np.loadtxt(path, delimiter=",", ndmin=2):
            if hz > 1500.0:
                continue
            seg = midi[int(round(onset / FRAME_SECONDS)):
                       int(round((onset + duration) / FRAME_SECONDS))]
            sung = seg[seg > 0]
            if len(sung) >= 3:
                diff = 69.0 + 12.0 * np.log2(hz / 440.0) - np.median(sung)
                d.append(diff - 12.0 * np.round(diff / 12.0))
    return float(np.median(d))


def targets(notes_csv, frames):
    """Per frame: sung, onset, offset (soft: 1 at the frame, 0.5 beside it)."""
    y = np.zeros((frames, 3), dtype=np.float32)
    rows = np.loadtxt(notes_csv, delimiter=",", ndmin=2)
    for onset, hz, duration in rows:
        if hz > 1500.0:  # not a sung note (an annotated whistle of 8 kHz)
            continue
        a = int(round(onset / FRAME_SECONDS))
        b = int(round((onset + duration) / FRAME_SECONDS))
        y[max(a, 0):min(b, frames), 0] = 1.0
        for column, t in ((1, a), (2, b)):
            for d, v in ((0, 1.0), (-1, 0.5), (1, 0.5)):
                if 0 <= t + d < frames:
                    y[t + d, column] = max(y[t + d, column], v)
    return y


# --------------------------------------------------------------------------- network

class NoteNet(torch.nn.Module):
    """Dense layers over the stacked frames of the context, as the C++ forward pass runs them;
    the first layer is a convolution over the song, which is the same thing for every frame."""

    def __init__(self, features, before, after, hidden):
        super().__init__()
        self.before, self.after = before, after
        self.context = before + 1 + after
        self.first = torch.nn.Conv1d(features, hidden[0], self.context)
        layers = []
        width = hidden[0]
        for h in hidden[1:]:
            layers.append(torch.nn.Conv1d(width, h, 1))
            width = h
        layers.append(torch.nn.Conv1d(width, 3, 1))
        self.rest = torch.nn.ModuleList(layers)

    def forward(self, x):
        """x: (batch, features, frames) normalised; logits (batch, 3, frames)."""
        x = torch.nn.functional.pad(x, (self.before, self.after))
        x = self.first(x)
        for layer in self.rest:
            x = layer(torch.relu(x))
        return x

    def dense_layers(self):
        """(inputs x outputs weights input-major, bias) per layer as the model file holds
        them: the first layer's input i is context frame i // features, feature i % features."""
        w = self.first.weight.detach().numpy()  # (hidden, features, context)
        out = [(w.transpose(2, 1, 0).reshape(-1, w.shape[0]), self.first.bias.detach().numpy())]
        for layer in self.rest:
            lw = layer.weight.detach().numpy()[:, :, 0]
            out.append((lw.T, layer.bias.detach().numpy()))
        return out


def write_model(path, net, mean, scale, decoder, comments):
    payload = bytearray()
    payload += np.asarray(mean, dtype="<f4").tobytes()
    payload += np.asarray(scale, dtype="<f4").tobytes()
    layers = net.dense_layers()
    for w, b in layers:
        payload += np.ascontiguousarray(w, dtype="<f4").tobytes()
        payload += np.asarray(b, dtype="<f4").tobytes()
    checksum = 0xcbf29ce484222325
    for byte in payload:
        checksum = ((checksum ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    lines = ["voxmelo-note-model 1"] + ["# " + c for c in comments]
    lines.append(f"features {len(mean)}")
    lines.append(f"context {net.before} {net.after}")
    lines += [f"layer {w.shape[0]} {w.shape[1]}" for w, _ in layers]
    lines += [f"decoder {k} {v}" for k, v in decoder.items()]
    lines.append(f"payload {len(payload)} {checksum:016x}")
    lines.append("end")
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("ascii"))
        f.write(bytes(payload))


def train(songs, mean, scale, seed, log):
    """songs: list of (features (frames, F), targets (frames, 3))."""
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    features = songs[0][0].shape[1]
    net = NoteNet(features, CONTEXT_BEFORE, CONTEXT_AFTER, HIDDEN)
    # One long padded sequence: each song's frames with zero (mean) frames around them, as the
    # program pads the song's ends; windows never cross into another song.
    pad = np.zeros((max(CONTEXT_BEFORE, CONTEXT_AFTER), features), dtype=np.float32)
    parts, ys, centres, at = [], [], [], 0
    for x, y in songs:
        parts += [pad, (x - mean) * scale]
        ys.append(y)
        centres.append(np.arange(len(x)) + at + len(pad))
        at += len(pad) + len(x)
    parts.append(pad)
    sequence = torch.from_numpy(np.concatenate(parts).astype(np.float32))
    target = torch.from_numpy(np.concatenate(ys))
    centres = np.concatenate(centres)
    # (windows, features, context): the window of the frame at sequence index c starts at
    # c - before.
    windows = sequence.unfold(0, net.context, 1)
    weight = torch.tensor([1.0, ONSET_WEIGHT, ONSET_WEIGHT])
    optimiser = torch.optim.Adam(net.parameters(), lr=2e-3, weight_decay=1e-5)
    steps = EPOCHS * int(len(centres) * FRAMES_PER_EPOCH / BATCH)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=3e-3, total_steps=steps)
    step = 0
    for epoch in range(EPOCHS):
        order = rng.permutation(len(centres))[:int(len(centres) * FRAMES_PER_EPOCH)]
        total = 0.0
        for i in range(0, len(order) - BATCH + 1, BATCH):
            pick = order[i:i + BATCH]
            x = windows[torch.from_numpy(centres[pick] - net.before)]
            logits = forward_windows(net, x)
            loss = torch.nn.functional.binary_cross_entropy_with_logits(
                logits, target[torch.from_numpy(pick)], pos_weight=weight)
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            schedule.step()
            step += 1
            total += float(loss)
        log(f"  epoch {epoch + 1}/{EPOCHS} loss {total / max(1, len(order) // BATCH):.4f}")
    return net


def forward_windows(net, x):
    """Logits (batch, 3) of windows x (batch, features, context), without the song padding."""
    h = net.first(x)
    for layer in net.rest:
        h = layer(torch.relu(h))
    return h[:, :, 0]


# --------------------------------------------------------------------------- folds

def transcribe_grid(tool, model, data, names, out):
    os.makedirs(out, exist_ok=True)
    grid = []
    for key, values in GRID:
        grid += ["--grid", key + "=" + ",".join(values)]
    songs = [os.path.join(data, n + ".flac") for n in names]
    chunks = [songs[i::3] for i in range(3)]
    with ThreadPoolExecutor(3) as pool:
        list(pool.map(lambda c: run([tool, "notes", model, out] + grid + c), chunks))
    return len(list(itertools.product(*[v for _, v in GRID])))


def settings_of(index):
    combos = list(itertools.product(*[v for _, v in GRID]))
    return {k: v for (k, _), v in zip(GRID, combos[index])}


def objective(row):
    return row["COnPOff"] + row["COnP"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", default=os.path.join(REPO, "..", "shared", "data", "ssvd-train"))
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--work", default="/tmp/voxmelo-train-notes")
    parser.add_argument("--out", default=os.path.join(REPO, "data", "models",
                                                      "voxmelo-notes.model"))
    parser.add_argument("--fixture")
    args = parser.parse_args()
    if args.fixture:
        return write_fixture(args.fixture)
    if not os.path.isdir(args.data):
        args.data = "/work/shared/data/ssvd-train"
    torch.set_num_threads(3)
    started = time.time()
    log = lambda text: print(f"[{time.time() - started:6.0f} s] {text}", flush=True)  # noqa
    tool = os.path.join(args.build, "bin", "learned_notes")
    names = ssvd_score.song_names(args.data)
    folds = ssvd_score.fold_of(names)
    log(f"{len(names)} recordings; degrading and dumping features into {args.work}")
    degrade(args.data, args.work, names)
    kinds = dump_features(tool, args.data, args.work, names)
    songs, tracks = {}, {}
    for kind in kinds:
        for n in names:
            x, midi = read_frames(os.path.join(args.work, "frames", kind, n + ".frames"))
            songs[kind, n] = (x, targets(os.path.join(args.data, n + "_notes.csv"), len(x)))
            if kind == "clean":
                tracks[n] = midi

    def offset_of(train_names):
        return round(pitch_offset([os.path.join(args.data, n + "_notes.csv")
                                   for n in train_names], [tracks[n] for n in train_names]), 3)

    def fit(train_names, seed):
        # Each recording clean and once degraded, the kinds dealt in turn.
        degraded = kinds[1:]
        chosen = [songs["clean", n] for n in train_names]
        chosen += [songs[degraded[names.index(n) % len(degraded)], n] for n in train_names]
        stacked = np.concatenate([x for x, _ in chosen])
        mean = stacked.mean(axis=0)
        scale = 1.0 / np.maximum(stacked.std(axis=0), 1e-3)
        return train(chosen, mean, scale, seed, log), mean, scale

    base_decoder = {"onset-threshold": 0.5, "offset-threshold": 0.5, "voiced-threshold": 0.5,
                    "peak-radius": 3, "shortest-frames": 5}
    # Held-out folds: every grid setting's table per fold.
    per_setting = {}
    for k in range(ssvd_score.FOLDS):
        log(f"fold {k}: training on the other four")
        train_names = [n for n in names if folds[n] != k]
        net, mean, scale = fit(train_names, SEED + k)
        model = os.path.join(args.work, f"fold{k}.model")
        write_model(model, net, mean, scale,
                    dict(base_decoder, **{"pitch-offset": offset_of(train_names)}),
                    [f"fold {k} held out"])
        out = os.path.join(args.work, "heldout", str(k))
        combos = transcribe_grid(tool, model, args.data, [n for n in names if folds[n] == k],
                                 out)
        for c in range(combos):
            per_setting.setdefault(c, {}).update(
                ssvd_score.score_all(args.data, os.path.join(out, str(c)),
                                     [n for n in names if folds[n] == k]))
    tables = {c: ssvd_score.fold_table(per_song) for c, per_song in per_setting.items()}
    # Each fold is reported at the settings the other four folds' held-out results choose.
    report = {}
    for k in range(ssvd_score.FOLDS):
        best = max(tables, key=lambda c: np.mean([objective(t) for j, t in enumerate(tables[c])
                                                  if j != k]))
        for name in names:
            if folds[name] == k:
                report[name] = per_setting[best][name]
        log(f"fold {k}: settings {settings_of(best)}")
    print("\nHeld-out folds (each fold's decoder settings chosen on the other folds):")
    ssvd_score.print_report(report)
    best = max(tables, key=lambda c: np.mean([objective(t) for t in tables[c]]))
    decoder = dict(base_decoder, **settings_of(best), **{"pitch-offset": offset_of(names)})
    log(f"shipped decoder settings: {decoder}")

    log("training the shipped model on all recordings")
    net, mean, scale = fit(names, SEED)
    commit = subprocess.run(["git", "-C", REPO, "describe", "--always", "--dirty"],
                            capture_output=True, text=True).stdout.strip()
    comments = [
        "The learned analysis' note model (frame features -> sung, onset, offset).",
        "Trained on ssvd-train: 67 sight-singing recordings with annotated notes, clean and",
        "degraded (" + ", ".join(list(DEGRADATIONS) + ["noise"]) + "); no audio or annotation",
        "is held here, only the network's parameters.",
        "Made by: /usr/bin/python3 training/train_notes.py (seed "
        f"{SEED}) at commit {commit}.",
        "Payload: mean and scale per feature, then per layer the weights (inputs x outputs,",
        "input-major) and the bias, little-endian float32.",
    ]
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    write_model(args.out, net, mean, scale, decoder, comments)
    log(f"wrote {args.out} ({os.path.getsize(args.out)} bytes)")
    return 0


def write_fixture(folder):
    """A tiny network with made-up weights and frames, and what this code computes for them."""
    torch.manual_seed(SEED)
    features, before, after = 4, 2, 1
    net = NoteNet(features, before, after, (5, 4))
    with torch.no_grad():
        for p in net.parameters():
            p.uniform_(-1.0, 1.0)
    rng = np.random.default_rng(SEED)
    frames = rng.uniform(-2.0, 2.0, size=(7, features)).astype(np.float32)
    mean = rng.uniform(-0.5, 0.5, size=features).astype(np.float32)
    scale = rng.uniform(0.5, 2.0, size=features).astype(np.float32)
    with torch.no_grad():
        x = torch.from_numpy(((frames - mean) * scale).T[None].copy())
        p = torch.sigmoid(net(x))[0].T.numpy()
    os.makedirs(folder, exist_ok=True)
    write_model(os.path.join(folder, "tiny.model"), net, mean, scale,
                {"onset-threshold": 0.5}, ["A made-up network for the forward-pass test.",
                                           "Made by: training/train_notes.py --fixture"])
    with open(os.path.join(folder, "tiny-frames.txt"), "w") as f:
        f.write("# made-up frame features (4 a frame), then the probabilities the training\n"
                "# code computes for each frame (sung, onset, offset)\n")
        for row, prob in zip(frames, p):
            f.write(" ".join(f"{v:.9g}" for v in row) + " | " +
                    " ".join(f"{v:.9g}" for v in prob) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
