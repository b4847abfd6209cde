#!/usr/bin/python3
"""A singer for the recording tests: listens to the click on a monitor source and sings a
song (a 16-bit mono 44.1 kHz WAV) into a sink, its first sample on the first bar after the
count-in, as one hearing the click would.

    singer.py CLICK_SOURCE MIC_SINK SONG.wav TEMPO BEATS_PER_BAR COUNT_IN_BARS
"""
import subprocess
import sys
import wave

import numpy as np

BLOCK = 441
RATE = 44100


def main():
    source, sink, song_path, tempo, beats, count_in = sys.argv[1:7]
    with wave.open(song_path, "rb") as song_file:
        song = np.frombuffer(song_file.readframes(song_file.getnframes()), dtype="<i2")
    song = song.astype(np.float32) / 32768.0
    lead = int(round(int(count_in) * int(beats) * 60.0 / float(tempo) * RATE))
    fmt = ["--raw", "--format=float32le", f"--rate={RATE}", "--channels=1", "--latency-msec=10"]
    ear = subprocess.Popen(["parec", f"--device={source}"] + fmt, stdout=subprocess.PIPE)
    voice = subprocess.Popen(["pacat", "--playback", f"--device={sink}"] + fmt,
                             stdin=subprocess.PIPE)
    heard = 0
    start = None  # where the song starts, in samples heard
    silence = np.zeros(BLOCK, dtype=np.float32)
    try:
        while True:
            data = ear.stdout.read(BLOCK * 4)
            if len(data) < BLOCK * 4:
                break
            block = np.frombuffer(data, dtype="<f4")
            if start is None:
                loud = np.nonzero(np.abs(block) > 0.05)[0]
                if len(loud):
                    start = heard + int(loud[0]) + lead
            out = silence
            if start is not None:
                first = heard - start
                if first + BLOCK > 0 and first < len(song):
                    out = np.zeros(BLOCK, dtype=np.float32)
                    lo = max(first, 0)
                    hi = min(first + BLOCK, len(song))
                    out[lo - first:hi - first] = song[lo:hi]
                elif first >= len(song) + RATE:
                    break
            voice.stdin.write(out.astype("<f4").tobytes())
            voice.stdin.flush()
            heard += BLOCK
    finally:
        ear.kill()
        voice.stdin.close()
        voice.wait()


if __name__ == "__main__":
    main()
