#!/usr/bin/env python3
"""Writes the seeds of NetworkRPCFuzzer into rpc-seeds/: one valid call per argument type (and per
receiver function), then the refusals: array counts the call cannot hold, a text that cannot be
decoded (read as null), calls cut short (arguments that do not match), a text over 4096 characters,
a relayed call, a missing view, a buffered call and a client's call. Run it from any folder."""
import os
import struct

FUNCTIONS = ["Flag", "Number", "Real", "Text", "Player", "View", "Place", "Turn", "Flags", "Bytes", "Numbers",
             "Reals", "Players", "Views", "Places", "Turns", "Stamped", "Everything", "Throws", "Unmarked", "Nowhere"]


class Bits:
    """Highest bit first, as the engine's bit stream writes."""

    def __init__(self):
        self.bits = []

    def write(self, value, count):
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)
        return self

    def uint32(self, value):
        return self.write(value & 0xFFFFFFFF, 32)

    def real(self, value):
        return self.uint32(struct.unpack(">I", struct.pack(">f", value))[0])

    def raw(self, data):
        for byte in data:
            self.write(byte, 8)
        return self

    def scene_id(self, number, prefix=0):
        # The small scene layout: "00", a 4-bit prefix, a 10-bit number.
        return self.write(0, 2).write(prefix, 4).write(number, 10)

    def allocated_id(self, number):
        # The small allocated layout: "01", a 14-bit number.
        return self.write(1, 2).write(number, 14)

    def text(self, characters, count=None):
        self.write(len(characters) if count is None else count, 16)
        for byte in characters.encode("utf-8"):
            if byte < 0x80:
                self.write(0, 1).write(byte, 7)
            else:
                self.write(1, 1).write(byte, 8)
        return self

    def array(self, count, data):
        return self.uint32(count).raw(data)

    def tobytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def call(function, arguments, mode=0, view=None):
    """The packet body: the function's index, then the view identifier, the mode and the arguments."""
    bits = Bits()
    if view is None:
        bits.scene_id(1)
    else:
        view(bits)
    bits.write(mode, 3)
    arguments(bits)
    return bytes([FUNCTIONS.index(function)]) + bits.tobytes()


def seed(role, *bodies, sender=1):
    out = bytes([role])
    for body in bodies:
        out += bytes([sender, len(body) >> 8, len(body) & 0xFF]) + body
    return out


def little(fmt, *values):
    return struct.pack("<" + fmt, *values)


SERVER, CLIENT = 0, 1
PLACE = lambda b: b.real(1.0).real(-2.0).real(3.5)
TURN = lambda b: b.real(0.0).real(0.0).real(0.0).real(1.0)
SEEDS = {
    "flag": seed(SERVER, call("Flag", lambda b: b.write(1, 1))),
    "number": seed(SERVER, call("Number", lambda b: b.uint32(7))),
    "real": seed(SERVER, call("Real", lambda b: b.real(1.5))),
    "text": seed(SERVER, call("Text", lambda b: b.text("hello, caf\u00e9"))),
    "player": seed(SERVER, call("Player", lambda b: b.uint32(1))),
    "view": seed(SERVER, call("View", lambda b: b.scene_id(1))),
    "place": seed(SERVER, call("Place", PLACE)),
    "turn": seed(SERVER, call("Turn", TURN)),
    "flags": seed(SERVER, call("Flags", lambda b: b.array(3, bytes([1, 0, 1])))),
    "bytes": seed(SERVER, call("Bytes", lambda b: b.array(4, bytes([0, 127, 128, 255])))),
    "numbers": seed(SERVER, call("Numbers", lambda b: b.array(2, little("ii", 5, -6)))),
    "reals": seed(SERVER, call("Reals", lambda b: b.array(2, little("ff", 0.25, -1e30)))),
    "players": seed(SERVER, call("Players", lambda b: b.array(2, little("ii", 0, 1)))),
    "views": seed(SERVER, call("Views", lambda b: b.array(1, little("iii", 1, 0, 0)))),
    "places": seed(SERVER, call("Places", lambda b: b.array(2, little("ffffff", 1, 2, 3, 4, 5, 6)))),
    "turns": seed(SERVER, call("Turns", lambda b: b.array(1, little("ffff", 0, 0, 0, 1)))),
    "stamped": seed(SERVER, call("Stamped", lambda b: b.uint32(5))),
    "everything": seed(SERVER, call("Everything", lambda b: TURN(PLACE(
        b.write(1, 1).uint32(9).real(0.5).text("all").uint32(1).allocated_id(60))).array(1, little("i", 4)).array(
        1, little("fff", 7, 8, 9)))),
    "throws": seed(SERVER, call("Throws", lambda b: b.uint32(1))),
    "unmarked": seed(SERVER, call("Unmarked", lambda b: b.uint32(1))),
    "nowhere": seed(SERVER, call("Nowhere", lambda b: b.uint32(1))),
    # Array counts the rest of the call cannot hold.
    "count-too-large": seed(SERVER, call("Numbers", lambda b: b.array(1 << 20, little("ii", 5, 6)))),
    "count-one-too-many": seed(SERVER, call("Numbers", lambda b: b.array(3, little("ii", 5, 6)))),
    "count-negative": seed(SERVER, call("Numbers", lambda b: b.array(0xFFFFFFFF, b""))),
    "count-largest-places": seed(SERVER, call("Places", lambda b: b.array(0x7FFFFFFF, b""))),
    # A text whose count is longer than the call: it reads as null.
    "text-null": seed(SERVER, call("Text", lambda b: b.write(200, 16).raw(b"ab"))),
    # Calls cut short: what arrives does not match the declaration.
    "mismatch-short-number": seed(SERVER, call("Number", lambda b: b.write(3, 10))),
    "mismatch-everything-cut": seed(SERVER, call("Everything", lambda b: b.write(1, 1).uint32(9).real(0.5))),
    # Over 4096 characters: refused by the reader.
    "text-over-4096": seed(SERVER, call("Text", lambda b: b.text("x" * 5000))),
    "text-4096": seed(SERVER, call("Text", lambda b: b.text("y" * 4096))),
    # A client's call for player 2, which the server relays and does not run.
    "relayed": seed(SERVER, call("Number", lambda b: b.write(1, 1).uint32(2).uint32(4), mode=3)),
    "missing-view": seed(SERVER, call("Number", lambda b: b.uint32(4), view=lambda b: b.scene_id(7))),
    "buffered-twice": seed(SERVER, call("Number", lambda b: b.uint32(4), mode=6),
                           call("Numbers", lambda b: b.array(1, little("i", 8)), mode=5)),
    "client": seed(CLIENT, call("Stamped", lambda b: b.uint32(3)), call("Everything", lambda b: b), sender=0),
}

def write_seeds(folder_name, seeds):
    """Writes each seed into the folder of that name beside this script."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), folder_name)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    write_seeds("rpc-seeds", SEEDS)
