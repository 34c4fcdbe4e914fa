#!/usr/bin/env python3
"""Encoder of the cabinet board's wire tables, written from the tables alone, for the managed
tests of the board protocol. Writes one case a line:

  frame HEX = EVENT            a frame from the board and the event its dispatch raises
                               ("-" for none); EVENT is "Name arg arg ..."
  stream SEED HEX = FRAMES     frames of the above, with bytes between them that hold no start
                               marker, a frame with a wrong check byte and a header declaring
                               257 bytes, as one stream, and the frames it holds (comma
                               separated); SEED picks the tests' chunkings
  send OPERATION ARGS = HEX    the frame a send operation writes ("-" for none)

Usage: board_frames.py DESIGN_FILE OUTPUT
"""
import json
import random
import sys

FROM_BOARD = 0xFB
TO_BOARD = 0xFA

# command: (event, payload bytes it needs, arguments from the payload)
EVENTS = {
    0x11: ("CountEventA", 1, lambda p: [1, p[0]]),
    0x21: ("TripleEvent", 3, lambda p: [p[0], p[1], p[2] == 1]),
    0x51: ("CountEventB", 1, lambda p: [1, p[0]]),
    0x61: ("CountEventC", 1, lambda p: [1, p[0]]),
    0x32: ("ValueEventA", 5, lambda p: [int.from_bytes(bytes(p[1:5]), "little"), p[0]]),
    0x42: ("ValueEventB", 5, lambda p: [int.from_bytes(bytes(p[1:5]), "little"), p[0]]),
    0xC3: ("FlagEvent", 2, lambda p: [p[0], p[1] == 1]),
    0x71: ("StatusEvent", 2, lambda p: [p[0] == 1, p[1] == 1]),
}


def hexs(data):
    return "".join(f"{b:02X}" for b in data)


def word(value):
    return "True" if value is True else "False" if value is False else str(value)


def long_frame(marker, address, command, payload):
    n = len(payload)
    return [marker, address, command, n >> 8, n & 0xFF] + list(payload) + [address ^ command]


def event_of(frame):
    command, payload = frame[2], frame[5:-1]
    if command not in EVENTS:
        return "-"
    name, needs, arguments = EVENTS[command]
    if len(payload) < needs:
        return "-"
    return " ".join([name] + [word(a) for a in arguments(payload)])


def short_frame(command, first, second):
    total = (command + first + second) % 256
    return [TO_BOARD, command, first, second, total, (total + 1) % 256]


def main():
    design = json.load(open(sys.argv[1]))
    templates = design["cabinet"]["boardFrameTemplates"]["value"]
    rng = random.Random(102)
    lines = []

    frames = [[0xFB, 0x01, 0x11, 0x00, 0x01, 0x07, 0x10]]
    for command in EVENTS:
        needs = EVENTS[command][1]
        for length in sorted({needs, needs + 3, rng.randint(needs, 256), 256}):
            payload = [rng.randrange(256) for _ in range(length)]
            if command in (0x21, 0xC3, 0x71):
                # The flags read as set only at 1: give both values.
                payload[needs - 1] = rng.choice([0, 1, 2])
            frames.append(long_frame(FROM_BOARD, rng.randrange(256), command, payload))
        # Too short for the command: no event.
        frames.append(long_frame(FROM_BOARD, 0x01, command, [0x05] * (needs - 1)))
    frames.append(long_frame(FROM_BOARD, 0x02, 0x99, [1, 2, 3]))
    frames.append(long_frame(FROM_BOARD, 0x03, 0x11, []))
    for frame in frames:
        lines.append(f"frame {hexs(frame)} = {event_of(frame)}")

    # One stream: the good frames with bytes between them that no start marker is among, a
    # frame with a wrong check byte, a header declaring 257 bytes and an empty-payload frame.
    for seed in range(3):
        pick = random.Random(seed)
        stream = []
        expected = []
        for frame in pick.sample(frames, 12):
            expected.append(frame)
            stream += [pick.choice([0x00, 0x12, 0xFA, 0xFF]) for _ in range(pick.randrange(4))]
            stream += frame
        bad = long_frame(FROM_BOARD, 0x05, 0x11, [9])
        bad[-1] ^= 0xFF
        stream += bad + [0xFB, 0x01, 0x11, 0x01, 0x01] + [0x33] * 20 + frames[0]
        expected.append(frames[0])
        lines.append(f"stream {seed} {hexs(stream)} = {','.join(hexs(f) for f in expected)}")

    def send(operation, arguments, frame):
        lines.append(f"send {operation} {' '.join(word(a) for a in arguments)} = {hexs(frame) if frame else '-'}")

    for command, first, second in [(0x10, 1, 2), (0xFF, 0xFF, 0xFF), (0x00, 0, 0), (0x80, 0x7F, 0x01)]:
        send("SendShortCommand", [command, first, second], short_frame(command, first, second))
    for index, low, high in [(0, 1, 2), (3, 15, 15), (7, 255, 255), (8, 0, 0), (-1, 3, 4), (2, 300, 17), (5, -1, -2)]:
        first = 2 ** index % 256 if index >= 0 else 0
        send("SendBitCommand", [index, low, high], short_frame(0xAA, first, ((high % 256) * 16 + low % 256) % 256))
    for value in [300, 0, 255, -1]:
        send("SendByteCommand", [value], short_frame(0xCC, value % 256, 0))
    send("SendSwitch", [True], short_frame(0xBB, 0, 1))
    send("SendSwitch", [False], short_frame(0xBB, 0, 0))
    send("SendZeroCommand", [], short_frame(0xCD, 0, 0))
    for count in range(6):
        data = [0x10 + i for i in range(count)]
        send("SendBytes", data, ([TO_BOARD, 0xC1] + data + [0] * (4 - count)) if 1 <= count <= 4 else None)
    send("RequestStatus", [], [TO_BOARD, 0x00, 0x71, 0x00, 0x00, 0x71])
    for name, row in [("SendUnitValueA", 0), ("SendUnitValueB", 1)]:
        for value, unit in [(0x12345678, 3), (0xFFFFFFFF, 255)]:
            t = templates[row]
            send(name, [value, unit], long_frame(TO_BOARD, t["address"], t["command"], [unit] + list(value.to_bytes(4, "little"))))
    for name, row in [("SendByteA", 2), ("SendByteB", 3), ("SendByteC", 4)]:
        t = templates[row]
        send(name, [0x5A], long_frame(TO_BOARD, t["address"], t["command"], [0x5A]))
    t = templates[5]
    for a, b, flag in [(1, 2, True), (200, 0, False)]:
        send("SendTriple", [a, b, flag], long_frame(TO_BOARD, t["address"], t["command"], [a, b, 1 if flag else 0]))

    with open(sys.argv[2], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
