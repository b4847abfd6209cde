#!/usr/bin/python3
"""Renders an exported MIDI file with fluidsynth and measures, for every note, when the
rendered sound and the song itself first sound at the note's pitch: whether the notes line up
with the song, without listening.

usage: tools/check-midi-render.py SONG.wav FILE.mid"""
import subprocess
import sys
import tempfile
import wave

import mido
import numpy

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
WINDOW = 2048
HOP = 110  # 2.5 ms


def read_mono(path):
    with wave.open(path) as file:
        frames = numpy.frombuffer(file.readframes(file.getnframes()), dtype=numpy.int16)
        return frames.reshape(-1, file.getnchannels()).mean(axis=1)


def pitch_at(samples, start):
    """The MIDI number of the strongest spectral peak of the window starting at start."""
    window = samples[start:start + WINDOW]
    if len(window) < WINDOW or numpy.abs(window).max() < 300:
        return None
    spectrum = numpy.abs(numpy.fft.rfft(window * numpy.hanning(WINDOW)))
    peak = numpy.argmax(spectrum[4:]) + 4
    return round(12 * numpy.log2(peak * RATE / WINDOW / 440) + 69)


def first_sounding(samples, key, around):
    """The first time from 0.15 s before around to 0.3 s after at which the window centred
    there holds key."""
    for start in range(max(0, int((around - 0.15) * RATE)), int((around + 0.3) * RATE), HOP):
        if pitch_at(samples, start - WINDOW // 2) in (key, key - 12, key + 12):
            return start / RATE
    return None


def main():
    song_path, midi_path = sys.argv[1], sys.argv[2]
    with tempfile.NamedTemporaryFile(suffix=".wav") as rendered:
        subprocess.run(["fluidsynth", "-ni", "-q", "-F", rendered.name, "-r", str(RATE),
                        SOUNDFONT, midi_path], check=True, stdout=subprocess.DEVNULL)
        render = read_mono(rendered.name)
    song = read_mono(song_path)
    at = 0.0
    lags = []
    previous = None
    for message in mido.MidiFile(midi_path):
        at += message.time
        if message.type != "note_on" or message.velocity == 0:
            continue
        # A repeated key has no change of pitch to find.
        repeated, previous = message.note == previous, message.note
        if repeated:
            continue
        heard = first_sounding(render, message.note, at)
        sung = first_sounding(song, message.note, at)
        if heard is not None and sung is not None:
            lags.append(heard - sung)
            print("note %3d at %7.3f s: rendered %7.3f s, sung %7.3f s, %+6.0f ms"
                  % (message.note, at, heard, sung, 1000 * (heard - sung)))
    if lags:
        print("rendered minus sung: median %+.0f ms, spread %.0f ms over %d notes"
              % (1000 * numpy.median(lags), 1000 * (max(lags) - min(lags)), len(lags)))


main()
