#!/usr/bin/python3
"""Prints what an independent reader (mido) finds in a MIDI file, one fact a line:
division N / timesig TICK NUM DEN / note ONSET_S KEY OFFSET_S / bar SECONDS / end SECONDS."""
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
print("division", midi.ticks_per_beat)

seconds = 0.0
sounding = {}
for message in midi:  # merged tracks, times in seconds through the tempo map
    seconds += message.time
    if message.type == "note_on" and message.velocity > 0:
        sounding[message.note] = seconds
    elif message.type in ("note_off", "note_on"):
        print("note %.7f %d %.7f" % (sounding.pop(message.note), message.note, seconds))
print("end %.7f" % seconds)

# Bar lines from the conductor track's tempos and time signatures, walked tick by tick.
tick = 0
tempo = 500000
beats = 4
changes = []
for message in midi.tracks[0]:
    tick += message.time
    if message.type == "set_tempo":
        changes.append((tick, "tempo", message.tempo))
    elif message.type == "time_signature":
        print("timesig", tick, message.numerator, message.denominator)
        changes.append((tick, "beats", message.numerator))
end_tick = tick
at_tick, at_seconds, next_bar = 0, 0.0, 0
for change_tick, kind, value in changes + [(end_tick + 1, "end", 0)]:
    while next_bar < change_tick:
        print("bar %.7f" % (at_seconds + (next_bar - at_tick) * tempo / 1e6 / midi.ticks_per_beat))
        next_bar += beats * midi.ticks_per_beat
    at_seconds += (change_tick - at_tick) * tempo / 1e6 / midi.ticks_per_beat
    at_tick = change_tick
    if kind == "tempo":
        tempo = value
    elif kind == "beats":
        beats = value
