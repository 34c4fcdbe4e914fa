#!/usr/bin/env python3
"""Writes frame-sheet files of the documented layout for the frame-sequence tests, from the layout
alone: a header of four little-endian int32 values (the last the entry count), entry records of
32 bytes from byte 16 (frame data offset relative to byte 16, five int32 values, then the uint16
values frames per row, frame count and two more), and frame data of four uint16 values a frame
(x, y, width, height) wherever the offsets point.

Usage: frame_sheets.py OUTPUT_FOLDER
"""
import os
import struct
import sys

HEADER = 16


def header(entry_count, a=11, b=22, c=33):
    return struct.pack("<4i", a, b, c, entry_count)


def record(offset, per_row, frames, reserved=(1, 2, 3, 4, 5), tail=(6, 7)):
    return struct.pack("<6i4H", offset, *reserved, per_row, len(frames), *tail)


def frame_data(frames):
    return b"".join(struct.pack("<4H", *f) for f in frames)


def place(buffer, at, data):
    """The buffer with data written at the absolute position at, zero-filled up to it."""
    if len(buffer) < at + len(data):
        buffer += bytes(at + len(data) - len(buffer))
    return buffer[:at] + data + buffer[at + len(data):]


FRAMES_A = [(64, 0, 32, 32), (0, 32, 16, 16), (128, 64, 64, 64)]
FRAMES_B0 = [(8, 8, 8, 8), (16, 8, 8, 8)]
FRAMES_B1 = [(0, 0, 128, 64), (128, 0, 128, 64), (0, 64, 128, 64), (128, 64, 128, 64), (32, 96, 16, 32)]


def one_entry():
    # Frame data offset 48: the frames start at byte 64, 16 bytes after the only record.
    data = header(1) + record(48, 2, FRAMES_A)
    return place(data, 64, frame_data(FRAMES_A))


def interleaved():
    # Entry 1's frames come first, right after the records; entry 0's lie after them, and a
    # stray block sits between, so that only the offsets find them.
    records_end = HEADER + 2 * 32
    b1_at = records_end
    b0_at = b1_at + 8 * len(FRAMES_B1) + 24
    data = header(2) + record(b0_at - HEADER, 1, FRAMES_B0) + record(b1_at - HEADER, 3, FRAMES_B1)
    data = place(data, b1_at, frame_data(FRAMES_B1))
    data = place(data, b1_at + 8 * len(FRAMES_B1), b"\xee" * 24)
    return place(data, b0_at, frame_data(FRAMES_B0))


def faults():
    good = one_entry()
    return {
        "TruncatedHeader.sheet": good[:10],
        "HugeEntryCount.sheet": header(2**31 - 1) + record(48, 2, FRAMES_A),
        "OffsetPastEnd.sheet": header(1) + record(4096, 2, FRAMES_A) + frame_data(FRAMES_A),
        "FramesCutOff.sheet": good[:64 + 8 * len(FRAMES_A) - 4],
        "RecordCutOff.sheet": (header(1) + record(48, 2, FRAMES_A))[:HEADER + 20],
        "ZeroPerRow.sheet": place(header(1) + record(48, 0, FRAMES_A), 64, frame_data(FRAMES_A)),
    }


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {"OneEntry.sheet": one_entry(), "Interleaved.sheet": interleaved()}
    files.update(faults())
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
