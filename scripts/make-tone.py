#!/usr/bin/env python3
"""Writes the sample level's tone: a 16-bit mono WAV of a sine at 441 Hz (50 samples a period at
22,050 Hz) and half of full scale, 220 periods long, so that it loops without a click.

usage: make_tone.py OUTPUT.wav
"""
import math
import struct
import sys

RATE = 22050
PERIOD = 50
PERIODS = 220
AMPLITUDE = 0.5


def main(path):
    frames = PERIOD * PERIODS
    samples = [int(round(AMPLITUDE * 32767 * math.sin(2 * math.pi * i / PERIOD))) for i in range(frames)]
    data = struct.pack("<%dh" % frames, *samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as out:
        out.write(header + data)


if __name__ == "__main__":
    main(sys.argv[1])
