#!/usr/bin/env python3
"""Writes the alarm sounds of dist/wav: short tones made here (16-bit mono PCM).

The shipped files were made by this script; run it again after changing a sound."""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "wav")


def tone(parts):
    """parts: (frequency in Hz, seconds); frequency 0 is silence. Each part fades in and out."""
    samples = []
    for freq, seconds in parts:
        n = int(RATE * seconds)
        fade = max(1, int(RATE * 0.01))
        for i in range(n):
            env = min(1.0, i / fade, (n - 1 - i) / fade)
            v = math.sin(2 * math.pi * freq * i / RATE) if freq else 0.0
            samples.append(int(12000 * env * v))
    return samples


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


os.makedirs(OUT, exist_ok=True)
write("alarm.wav", tone([(880, 0.15), (0, 0.05), (880, 0.15), (0, 0.05), (880, 0.15)]))
write("chime.wav", tone([(660, 0.18), (990, 0.25)]))
write("notice.wav", tone([(520, 0.2)]))
