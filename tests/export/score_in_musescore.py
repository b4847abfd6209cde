#!/usr/bin/python3
"""The exports as an independent notation program reads them.

Usage: score_in_musescore.py VOXMELO_CLI WORK_DIR
       score_in_musescore.py --check SCORE.musicxml|SCORE.mxl TABLE.csv STEPS_PER_BAR WORK_DIR

For every case of the table below a work folder is made from the demo song (meter, taps and the
notes of the case put in place with voxmelo-cli), exported with `score` (.musicxml and .mxl)
and `midi` (--tempo steady and bars), and MuseScore 3 converts each file to MIDI. The notes
MuseScore writes, read with mido, must be the notes of `voxmelo-cli music` (pitch, bar, step,
length), after the pickup the case expects. The files must be well-formed (xmllint), the .mxl
must hold the same document, the key and spellings must be the case's. --check compares one
score with a table alone (the dialog's test uses it). Exits 77 when MuseScore is missing."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

import mido

SKIP = 77
TICKS_PER_STEP = 120  # MuseScore writes 480 ticks a quarter

# name, steps per bar, tap shift in ms (a later first tap leaves singing before it),
# the notes (bar, step, steps, midi; bar and step from 1), key (fifths, mode),
# spellings the score must hold (step letter, alter), pickup notes (step in the pickup, steps, midi).
CASES = [
    ("4/4 in C, notes across beats and dotted values", 16, 0,
     [(1, 1, 4, 60), (1, 5, 6, 62), (1, 11, 3, 64), (1, 14, 3, 65), (2, 1, 16, 67),
      (3, 3, 5, 65), (3, 9, 8, 64), (4, 2, 7, 62), (4, 12, 5, 60), (5, 1, 12, 60),
      (6, 5, 9, 67), (6, 14, 3, 60)],
     (0, "major"), [("C", 0), ("G", 0)], []),
    ("3/4 in D major, sharps", 12, 0,
     [(1, 1, 4, 62), (1, 5, 2, 64), (1, 7, 6, 66), (2, 1, 3, 67), (2, 4, 5, 69),
      (2, 9, 4, 71), (3, 1, 12, 73), (4, 1, 6, 74), (4, 7, 6, 66), (5, 3, 10, 69),
      (6, 1, 12, 62)],
     (2, "major"), [("F", 1), ("C", 1)], []),
    ("4/4 in D flat major, flats", 16, 0,
     [(1, 1, 4, 61), (1, 5, 4, 63), (1, 9, 8, 65), (2, 1, 4, 66), (2, 5, 4, 68),
      (2, 9, 8, 70), (3, 1, 6, 72), (3, 7, 10, 73), (4, 1, 8, 66), (4, 9, 8, 65),
      (5, 1, 4, 63), (5, 5, 12, 68), (6, 1, 16, 61)],
     (-5, "major"), [("G", -1), ("D", -1), ("B", -1)], []),
    ("3/4 in A minor, its raised leading note", 12, 0,
     [(1, 1, 4, 57), (1, 5, 4, 59), (1, 9, 4, 60), (2, 1, 8, 62), (2, 9, 4, 64),
      (3, 1, 6, 65), (3, 7, 6, 64), (4, 1, 4, 62), (4, 5, 4, 60), (4, 9, 4, 59),
      (5, 1, 8, 56), (5, 9, 4, 59), (6, 1, 12, 57)],
     (0, "minor"), [("G", 1), ("A", 0)], []),
    ("4/4 in C minor, flats of a minor key", 16, 0,
     [(1, 1, 4, 60), (1, 5, 4, 62), (1, 9, 8, 63), (2, 1, 4, 65), (2, 5, 4, 67),
      (2, 9, 8, 68), (3, 1, 8, 67), (3, 9, 8, 63), (4, 1, 4, 65), (4, 5, 4, 62),
      (4, 9, 8, 59), (5, 1, 8, 62), (5, 9, 8, 67), (6, 1, 16, 60)],
     (-3, "minor"), [("E", -1), ("A", -1), ("B", 0)], []),
    ("a pickup: the first beat sung before the first tap, an odd count of bars", 16, 500,
     [(1, 1, 4, 60), (1, 5, 8, 67), (2, 1, 8, 69), (2, 9, 8, 67), (3, 1, 8, 65),
      (3, 9, 8, 64), (4, 1, 8, 62), (4, 9, 8, 60), (5, 1, 8, 67), (5, 9, 8, 65),
      (6, 1, 8, 64), (6, 9, 8, 62)],
     (0, "major"), [], [(13, 4, 60)]),
]


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (" ".join(command), result.returncode,
                                                 result.stderr))
    return result.stdout


def table(text):
    notes = []
    for line in text.splitlines()[1:]:
        if line.strip():
            notes.append(tuple(int(field) for field in line.split(",")))
    return notes


def musescore(jobs, work):
    """Converts every (in, out) pair in one run of MuseScore 3."""
    job_file = os.path.join(work, "job.json")
    with open(job_file, "w") as out:
        json.dump([{"in": source, "out": target} for source, target in jobs], out)
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home, QT_QPA_PLATFORM="")
    subprocess.run(["xvfb-run", "-a", "mscore3", "-j", job_file], env=env,
                   capture_output=True, timeout=600)
    for source, target in jobs:
        if not os.path.exists(target):
            raise SystemExit("MuseScore could not convert %s" % source)


def notes_in_midi(path, steps_per_bar, pickup_steps):
    """(bar, step, steps, key) of every note, bar and step from 1; the pickup's bar is 0."""
    midi = mido.MidiFile(path)
    scale = midi.ticks_per_beat / 480.0
    found = []
    for track in midi.tracks:
        tick = 0
        sounding = {}
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                sounding[message.note] = tick
            elif message.type in ("note_on", "note_off") and message.note in sounding:
                start = sounding.pop(message.note)
                first = round(start / scale / TICKS_PER_STEP)
                steps = round((tick - start) / scale / TICKS_PER_STEP)
                at = first - pickup_steps
                bar = at // steps_per_bar + 1
                found.append((bar, at - (bar - 1) * steps_per_bar + 1, steps, message.note))
    return sorted(found)


def tempos_in_midi(path):
    return [message.tempo for track in mido.MidiFile(path).tracks for message in track
            if message.type == "set_tempo"]


def lead_in_and_first_bar_tempos(path):
    """The tempo at the start and the one in force where the song's meter begins."""
    tick, tempos, meters = 0, [], []
    for message in mido.MidiFile(path).tracks[0]:
        tick += message.time
        if message.type == "set_tempo":
            tempos.append((tick, message.tempo))
        elif message.type == "time_signature":
            meters.append(tick)
    first_bar = meters[-1]
    return tempos[0][1], [tempo for at, tempo in tempos if at <= first_bar][-1]


def document_of(path):
    if path.endswith(".mxl"):
        with zipfile.ZipFile(path) as archive:
            if archive.namelist()[0] != "mimetype":
                raise SystemExit("%s: mimetype is not the first file" % path)
            container = ElementTree.fromstring(archive.read("META-INF/container.xml"))
            root_file = container.find("rootfiles/rootfile").get("full-path")
            return archive.read(root_file)
    with open(path, "rb") as score:
        return score.read()


def well_formed(path, work):
    document = os.path.join(work, os.path.basename(path) + ".xml")
    with open(document, "wb") as out:
        out.write(document_of(path))
    result = subprocess.run(["xmllint", "--noout", document], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("%s is not well-formed: %s" % (path, result.stderr))


def check_score(path, expected, steps_per_bar, work, pickup=()):
    """The failures of one score against the table; converts it with MuseScore."""
    well_formed(path, work)
    pickup_steps = pickup_length(document_of(path))
    converted = os.path.join(work, os.path.basename(path) + ".mid")
    musescore([(path, converted)], work)
    want = sorted(list(expected) + [(0, step, steps, key) for step, steps, key in pickup])
    got = notes_in_midi(converted, steps_per_bar, pickup_steps)
    return [] if got == want else ["%s: MuseScore reads %s, expected %s" % (path, got, want)]


def pickup_length(document):
    part = ElementTree.fromstring(document).find("part")
    first = part.find("measure")
    if first.get("implicit") != "yes":
        return 0
    return sum(int(note.find("duration").text) for note in first.findall("note"))


def make_case(cli, work, name, steps_per_bar, shift_ms, notes):
    root = os.path.join(work, name)
    run([cli, "demo", "--quiet", root])
    out_dir = os.path.join(root, "mftemp977")
    with open(os.path.join(out_dir, "sta.pmt"), "wb") as meter:
        meter.write(bytes([1 if steps_per_bar == 12 else 0]))
    if shift_ms:
        count = os.path.join(out_dir, "count.bin")
        data = bytearray(open(count, "rb").read())
        for slot in range(1, len(data) // 4):
            value = int.from_bytes(data[4 * slot:4 * slot + 4], "little", signed=True)
            if value:
                data[4 * slot:4 * slot + 4] = (value + shift_ms).to_bytes(4, "little", signed=True)
        open(count, "wb").write(bytes(data))
    run([cli, "create", "--quiet", "--root", root])
    csv = os.path.join(work, name + ".csv")
    with open(csv, "w") as out:
        out.write("bar,step,steps,midi\n")
        out.writelines("%d,%d,%d,%d\n" % note for note in notes)
    run([cli, "music", "--root", root, "--set", csv])
    return root


def main():
    if shutil.which("mscore3") is None or shutil.which("xvfb-run") is None:
        print("SKIPPED: MuseScore 3 (mscore3) or xvfb-run is not installed; "
              "tools/install-deps.sh installs them")
        return SKIP
    if sys.argv[1] == "--check":
        path, csv, steps_per_bar, parent = sys.argv[2:6]
        work = tempfile.mkdtemp(prefix="check-", dir=parent)
        failures = check_score(path, table(open(csv).read()), int(steps_per_bar), work)
        print("\n".join(failures) or "ok")
        return 1 if failures else 0

    cli = sys.argv[1]
    work = tempfile.mkdtemp(prefix="score-", dir=sys.argv[2])
    failures = []
    jobs = []
    checks = []
    for number, (name, steps_per_bar, shift, notes, key, spellings, pickup) in enumerate(CASES):
        folder = "case%d" % number
        root = make_case(cli, work, folder, steps_per_bar, shift, notes)
        # What the note text holds of them (a length without a token of its own before a
        # rest comes back shorter).
        expected = table(run([cli, "music", "--root", root]))
        files = {kind: os.path.join(work, folder + "." + kind)
                 for kind in ("musicxml", "mxl", "steady.mid", "bars.mid")}
        run([cli, "score", "--quiet", "--root", root, "-o", files["musicxml"]])
        run([cli, "score", "--quiet", "--root", root, "-o", files["mxl"]])
        run([cli, "midi", "--quiet", "--tempo", "steady", "--root", root, "-o",
             files["steady.mid"]])
        run([cli, "midi", "--quiet", "--root", root, "-o", files["bars.mid"]])
        for kind in ("musicxml", "mxl", "steady.mid"):
            jobs.append((files[kind], files[kind] + ".ms.mid"))
        jobs.append((files["steady.mid"], files["steady.mid"] + ".ms.musicxml"))
        checks.append((name, steps_per_bar, expected, key, spellings, pickup, files))
    musescore(jobs, work)

    for name, steps_per_bar, expected, key, spellings, pickup, files in checks:
        for kind in ("musicxml", "mxl"):
            well_formed(files[kind], work)
        document = document_of(files["musicxml"])
        if document_of(files["mxl"]) != document:
            failures.append("%s: the .mxl holds another document than the .musicxml" % name)
        score = ElementTree.fromstring(document)
        measures = score.find("part").findall("measure")
        pickup_steps = pickup_length(document)
        want = sorted(expected + [(0, step, steps, midi) for step, steps, midi in pickup])
        for kind in ("musicxml", "mxl", "steady.mid"):
            got = notes_in_midi(files[kind] + ".ms.mid", steps_per_bar, pickup_steps)
            if kind.endswith(".mid"):
                # MuseScore's MIDI import lengthens a note into a short rest after it by its
                # own rules; where and what it sings must stay.
                got = [(bar, step, key) for bar, step, steps, key in got]
                want_here = [(bar, step, key) for bar, step, steps, key in want]
            else:
                want_here = want
            if got != want_here:
                failures.append("%s: MuseScore reads %s as %s, expected %s" %
                                (name, kind, got, want_here))
        taps = len([m for m in measures if m.get("implicit") != "yes"])
        if taps != 7:
            failures.append("%s: %d bars in the score, the rhythm has 7" % (name, taps))
        found_key = (int(score.find(".//key/fifths").text), score.find(".//key/mode").text)
        if found_key != key:
            failures.append("%s: key %s, expected %s" % (name, found_key, key))
        written = {(pitch.find("step").text,
                    int(pitch.find("alter").text) if pitch.find("alter") is not None else 0)
                   for pitch in score.iter("pitch")}
        for spelling in spellings:
            if spelling not in written:
                failures.append("%s: no %s in %s" % (name, spelling, sorted(written)))
        if (pickup_steps > 0) != bool(pickup):
            failures.append("%s: pickup of %d steps" % (name, pickup_steps))
        # One tempo in the steady file, as MuseScore shows it; the lead-in of the bars file
        # near the first bar's tempo, not squeezed into a bar.
        shown = ElementTree.parse(files["steady.mid"] + ".ms.musicxml").getroot()
        marks = len(shown.findall(".//metronome")) + len(
            [s for s in shown.iter("sound") if s.get("tempo")])
        if len(tempos_in_midi(files["steady.mid"])) != 1 or marks == 0 or \
                len({s.get("tempo") for s in shown.iter("sound") if s.get("tempo")}) != 1:
            failures.append("%s: the steady file shows more than one tempo" % name)
        lead_in, first_bar = lead_in_and_first_bar_tempos(files["bars.mid"])
        if not 0.6 < lead_in / first_bar < 1.6:
            failures.append("%s: the lead-in plays at %d, the first bar at %d us a quarter" %
                            (name, lead_in, first_bar))
    print("\n".join(failures) or "all %d cases ok" % len(CASES))
    if not failures:
        shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
