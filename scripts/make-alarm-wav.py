#!/usr/bin/env python3
"""Writes resources/alarm.wav: the program's own alarm, three short chimes."""
import math
import struct
import sys
import wave

RATE = 22050
out = sys.argv[1] if len(sys.argv) > 1 else "resources/alarm.wav"
frames = bytearray()
for freq in (880.0, 1175.0, 1568.0):
    n = int(RATE * 0.18)
    for i in range(n):
        env = min(1.0, i / 200) * (1 - i / n)
        frames += struct.pack("<h", int(12000 * env * math.sin(2 * math.pi * freq * i / RATE)))
    frames += bytes(2 * int(RATE * 0.04))
with wave.open(out, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
