#!/usr/bin/python3
"""Whether MIDI files play in time with a song whose notes are known.

render_in_time.py NOTES_CSV OUT_DIR MIDI...

NOTES_CSV holds the song's notes as sung, one "onset_seconds,midi_key,offset_seconds" a line.
Every MIDI file is rendered to sound with fluidsynth and a General MIDI soundfont, and so is a
reference file holding the song's notes at their own times; a note is heard where the energy at
its pitch rises. The reference, rendered by the same instrument, takes the instrument's own
attack out of the comparison. Without fluidsynth or a soundfont the files are heard from the
note times mido reads instead. Prints "FILE heard N of M notes, worst OFFSET ms" per file
(OFFSET signed: negative is early) and one "note FILE ONSET KEY OFFSET_MS" line per note."""
import os
import shutil
import subprocess
import sys
import wave

import mido
import numpy as np

RATE = 44100
HOP = 220
SIZE = 4096
SOUNDFONTS = ["/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"]


def read_notes(path):
    notes = []
    for line in open(path):
        onset, key, offset = line.strip().split(",")
        notes.append((float(onset), int(key), float(offset)))
    return notes


def write_reference(notes, path, program):
    midi = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    midi.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=500000))
    track.append(mido.Message("program_change", program=program, channel=0))
    events = []
    for onset, key, offset in notes:
        events.append((round(onset * 960), 1, mido.Message("note_on", note=key, velocity=96)))
        events.append((round(offset * 960), 0, mido.Message("note_off", note=key)))
    tick = 0
    for at, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(message.copy(time=at - tick))
        tick = at
    midi.save(path)


def program_of(path):
    for message in mido.MidiFile(path):
        if message.type == "program_change":
            return message.program
    return 0


def soundfont():
    if shutil.which("fluidsynth") is None:
        return None
    return next((sf for sf in SOUNDFONTS if os.path.exists(sf)), None)


def render(midi_path, wav_path, font):
    subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav_path, "-r", str(RATE), "-g", "0.6",
                    font, midi_path], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    with wave.open(wav_path) as w:
        channels = w.getnchannels()
        samples = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
    return samples.astype(float).reshape(-1, channels).mean(axis=1)


def synthesise(midi_path):
    """The notes as mido times them, as sine tones."""
    seconds, sounding, tones = 0.0, {}, []
    for message in mido.MidiFile(midi_path):
        seconds += message.time
        if message.type == "note_on" and message.velocity > 0:
            sounding[message.note] = seconds
        elif message.type in ("note_off", "note_on") and message.note in sounding:
            tones.append((sounding.pop(message.note), message.note, seconds))
    out = np.zeros(int((seconds + 1.0) * RATE))
    for onset, key, offset in tones:
        first, last = int(onset * RATE), int(offset * RATE)
        t = np.arange(last - first) / RATE
        out[first:last] += 8000 * np.sin(2 * np.pi * 440 * 2 ** ((key - 69) / 12) * t)
    return out


def power_spectrum(samples):
    """Power per frequency, one row per HOP samples."""
    padded = np.concatenate([np.zeros(SIZE // 2), samples, np.zeros(SIZE)])
    frames = np.lib.stride_tricks.sliding_window_view(padded, SIZE)[::HOP] * np.hanning(SIZE)
    return (np.abs(np.fft.rfft(frames.astype(np.float32), axis=1)) ** 2).astype(np.float32)


def band_energy(spectrum, key):
    """Energy within 2.5% of the key's fundamental, one value per HOP samples."""
    hz = 440 * 2 ** ((key - 69) / 12)
    bins = np.fft.rfftfreq(SIZE, 1 / RATE)
    band = (bins > hz * 0.975) & (bins < hz * 1.025)
    return spectrum[:, band].sum(axis=1)


def heard_onset(samples, key, onset, energies):
    """Where the energy at the key's pitch first reaches a quarter of its peak near onset."""
    if key not in energies:
        if "spectrum" not in energies:
            energies["spectrum"] = power_spectrum(samples)
        energies[key] = band_energy(energies["spectrum"], key)
    energy = energies[key]
    first = max(0, int((onset - 0.25) * RATE / HOP))
    last = min(len(energy), int((onset + 0.35) * RATE / HOP))
    if last <= first:
        return None
    window = energy[first:last]
    peak = window.max()
    if peak <= 0 or window[0] > peak / 4:
        return None  # no rise here: the note sounds on from before
    rise = int(np.argmax(window >= peak / 4))
    return (first + rise) * HOP / RATE


def main():
    notes = read_notes(sys.argv[1])
    out_dir = sys.argv[2]
    files = sys.argv[3:]
    font = soundfont()
    # Notes that follow the same key at once have no rise of their own to hear.
    heard = [n for i, n in enumerate(notes)
             if i == 0 or n[1] != notes[i - 1][1] or n[0] - notes[i - 1][2] > 0.1]
    reference = os.path.join(out_dir, "reference.mid")
    write_reference(notes, reference, program_of(files[0]))
    sound = {}
    for path in [reference] + files:
        sound[path] = (render(path, path + ".wav", font) if font else synthesise(path))
    print("renderer", "fluidsynth " + font if font else "mido note times")
    ref_energy = {}
    ref_onsets = [heard_onset(sound[reference], key, onset, ref_energy)
                  for onset, key, _ in heard]
    for path in files:
        energies, offsets = {}, []
        for (onset, key, _), ref in zip(heard, ref_onsets):
            at = heard_onset(sound[path], key, onset, energies)
            if ref is None or at is None:
                continue
            offsets.append(1000 * (at - ref))
            print("note %s %.3f %d %+.1f" % (os.path.basename(path), onset, key, offsets[-1]))
        worst = max(offsets, key=abs) if offsets else float("nan")
        print("%s heard %d of %d notes, worst %+.1f ms" % (path, len(offsets), len(heard), worst))


if __name__ == "__main__":
    main()
