#!/usr/bin/env python3
"""Independent model of the network wire pieces, written from their tables: the bit order (each
byte filled from its top bit, numbers big-endian), the text encoding, the compact view identifier
layouts, the state packer's plain and delta encodings and the ping's ICMP echo request. Writes the
case tables the C++ tests replay: ViewIDCases.txt, PackerCases.txt and EchoRequest.txt, and the
directory service's messages (update row, query, remove row, query reply) in DatabaseMessages.txt,
in the folder given."""

import random
import struct
import sys


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count):
        for bit in range(count - 1, -1, -1):
            self.bits.append((value >> bit) & 1)

    def hex(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        data = bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))
        return data.hex() if data else "-"


# Compact view identifier layouts: (leading bits, their count, prefix width, number width).
SMALL_SCENE, LARGE_SCENE, SMALL_RUNTIME, LARGE_RUNTIME = (0b00, 2, 4, 10), (0b100, 3, 15, 14), (0b01, 2, 0, 14), (0b101, 3, 0, 29)


def view_layout(prefix, number, kind):
    if kind == 1:
        if number < 1024 and prefix <= 15:
            return SMALL_SCENE
        if number <= 16383 and prefix <= 32767:
            return LARGE_SCENE
        return None
    if kind == 0:
        if number <= 16383:
            return SMALL_RUNTIME
        if number <= 536870911:
            return LARGE_RUNTIME
    return None


def put_view(bits, prefix, number, kind):
    layout = view_layout(prefix, number, kind)
    if layout is None:
        return False
    lead, lead_count, prefix_width, number_width = layout
    bits.put(lead, lead_count)
    if prefix_width:
        bits.put(prefix, prefix_width)
    bits.put(number, number_width)
    return True


def put_text(bits, text):
    text = text[:4096]
    bits.put(len(text), 16)
    for byte in text:
        if byte < 0x80:
            bits.put(0, 1)
            bits.put(byte, 7)
        else:
            bits.put(1, 1)
            bits.put(byte, 8)
    return text


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def f32_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


WIDTH = {"bool": 1, "char": 1, "short": 2, "int": 4, "float": 4, "view": 12}


def record_bytes(kind, value):
    if kind == "bool":
        return bytes([1 if value else 0])
    if kind == "char":
        return struct.pack("<b", value)
    if kind == "short":
        return struct.pack("<h", value)
    if kind == "int":
        return struct.pack("<i", value)
    if kind == "float":
        return struct.pack("<f", value)
    if kind == "view":
        return struct.pack("<III", *value)
    if kind == "string":
        return struct.pack("<I", len(value)) + value
    raise ValueError(kind)


def put_plain(bits, kind, value):
    if kind == "bool":
        bits.put(1 if value else 0, 1)
    elif kind == "char":
        bits.put(value & 0xFF, 8)
    elif kind == "short":
        bits.put(value & 0xFFFF, 16)
    elif kind == "int":
        bits.put(value & 0xFFFFFFFF, 32)
    elif kind == "float":
        bits.put(f32_bits(value), 32)
    elif kind == "view":
        put_view(bits, *value)
    elif kind == "string":
        put_text(bits, value)


class Previous:
    """Reads values back out of a previous record, with zero values past its end."""

    def __init__(self, record):
        self.record, self.at = record, 0

    def take(self, kind):
        if kind == "string":
            if len(self.record) - self.at < 4:
                return b""
            (length,) = struct.unpack_from("<I", self.record, self.at)
            self.at += 4
            start, self.at = self.at, self.at + length
            return bytes(self.record[start:start + length]) if start + length <= len(self.record) else b""
        width = WIDTH[kind]
        chunk = self.record[self.at:self.at + width] if self.at + width <= len(self.record) else bytes(width)
        self.at += width
        if kind == "bool":
            return chunk[0] != 0
        if kind == "view":
            return struct.unpack("<III", chunk)
        return struct.unpack("<" + {"char": "b", "short": "h", "int": "i", "float": "f"}[kind], chunk)[0]


def pack_message(values, previous_record, delta):
    """values: list of (kind, value, tolerance). Returns the bits, the next record, the changed flag
    and the values a reader with the same previous record ends up holding."""
    bits, record, changed, got = Bits(), b"", False, []
    previous = Previous(previous_record)
    for kind, value, tolerance in values:
        if not delta:
            put_plain(bits, kind, value)
            changed = True
            got.append(value[:4096] if kind == "string" else value)
            continue
        old = previous.take(kind)
        if kind == "bool":
            bits.put(1 if value else 0, 1)
            changed |= value != old
            current = value
        else:
            sent = value[:4096] if kind == "string" else value
            same = abs(f32(sent - old)) < tolerance if kind == "float" else sent == old
            if same:
                bits.put(0, 1)
                current = old
            else:
                bits.put(1, 1)
                put_plain(bits, kind, sent)
                current = sent
                changed = True
        record += record_bytes(kind, current)
        got.append(current)
    return bits, record, changed, got


def value_text(kind, value, tolerance):
    if kind == "float":
        return "float %08x %08x" % (f32_bits(value), f32_bits(tolerance))
    if kind == "view":
        return "view %d %d %d" % value
    if kind == "string":
        return "string " + (value.hex() if value else "-")
    if kind == "bool":
        return "bool %d" % (1 if value else 0)
    return "%s %d" % (kind, value)


def random_value(rng, kind):
    if kind == "bool":
        return rng.random() < 0.5
    if kind == "char":
        return rng.randint(-128, 127)
    if kind == "short":
        return rng.randint(-32768, 32767)
    if kind == "int":
        return rng.choice([0, 1, -1, rng.randint(-2**31, 2**31 - 1)])
    if kind == "float":
        return f32(rng.uniform(-100, 100))
    if kind == "view":
        kind_bit = rng.randint(0, 1)
        if kind_bit:
            return (rng.choice([0, 3, 15, 16, 32767]), rng.choice([0, 1023, 1024, 16383]), 1)
        return (0, rng.choice([0, 1, 16383, 16384, 536870911]), 0)
    if kind == "string":
        return bytes(rng.choice([0x41, 0x7A, 0x20, 0x7F, 0x80, 0xC3, 0xFF]) for _ in range(rng.randint(0, 12)))
    raise ValueError(kind)


def packer_cases():
    cases = []
    # Hand-made cases: the float drift under tolerance 0.5, a changed string followed by an int,
    # an unchanged int against an empty previous record.
    cases.append(("drift", True, [[("float", f32(0.25 * step), 0.5)] for step in range(0, 7)]))
    cases.append(("string-then-int", True, [[("string", b"abc", 0), ("int", 7, 0)],
                                            [("string", b"abcd", 0), ("int", 7, 0)],
                                            [("string", b"abcd", 0), ("int", 9, 0)]]))
    cases.append(("zero-first", True, [[("int", 0, 0), ("bool", False, 0), ("string", b"", 0)]]))
    cases.append(("tolerance-zero", True, [[("float", 1.0, 0.0)], [("float", 1.0, 0.0)]]))
    cases.append(("long-text", True, [[("string", b"x" * 4100, 0)], [("string", b"x" * 4100, 0)]]))
    cases.append(("long-text-plain", False, [[("string", b"y" * 4097, 0)]]))
    rng = random.Random(2024)
    kinds = ["bool", "char", "short", "int", "float", "view", "string"]
    for index in range(60):
        delta = index % 3 != 0
        schema = [rng.choice(kinds) for _ in range(rng.randint(1, 8))]
        tolerances = [f32(rng.choice([0.0, 0.01, 0.5, 2.0])) for _ in schema]
        current = [random_value(rng, kind) for kind in schema]
        messages = []
        for _ in range(rng.randint(1, 4) if delta else 1):
            for i, kind in enumerate(schema):
                if rng.random() < 0.4:
                    if kind == "float" and rng.random() < 0.5:
                        current[i] = f32(current[i] + rng.choice([0.25, -0.25, 0.005, 1.5]))
                    else:
                        current[i] = random_value(rng, kind)
            messages.append([(kind, current[i], tolerances[i]) for i, kind in enumerate(schema)])
        cases.append(("seeded-%d" % index, delta, messages))
    return cases


def write_packer_cases(path):
    with open(path, "w") as out:
        for name, delta, messages in packer_cases():
            out.write("case %s %s\n" % (name, "delta" if delta else "plain"))
            previous = b""
            for values in messages:
                bits, record, changed, got = pack_message(values, previous, delta)
                out.write("message\n")
                for kind, value, tolerance in values:
                    out.write("put " + value_text(kind, value, tolerance) + "\n")
                for (kind, _, tolerance), value in zip(values, got):
                    out.write("get " + value_text(kind, value, tolerance) + "\n")
                out.write("bits %d %s\n" % (len(bits.bits), bits.hex()))
                out.write("record %s\n" % (record.hex() if record else "-"))
                out.write("changed %d\n" % (1 if changed else 0))
                previous = record if delta else b""
            out.write("end\n")


def write_view_cases(path):
    cases = [(0, 0, 0), (15, 1023, 1), (0, 1024, 1), (16, 5, 1), (32767, 16383, 1), (32768, 1, 1), (0, 16384, 1),
             (0, 16383, 0), (0, 16384, 0), (0, 536870911, 0), (0, 536870912, 0), (0, 0xFFFFFFFF, 0), (3, 7, 2)]
    rng = random.Random(7)
    for _ in range(40):
        cases.append((rng.randint(0, 40000), rng.randint(0, 20000), 1))
        cases.append((0, rng.choice([rng.randint(0, 20000), rng.randint(0, 2**30)]), 0))
    with open(path, "w") as out:
        for prefix, number, kind in cases:
            bits = Bits()
            if put_view(bits, prefix, number, kind):
                out.write("write %d %d %d %d %s\n" % (prefix, number, kind, len(bits.bits), bits.hex()))
            else:
                out.write("write %d %d %d none\n" % (prefix, number, kind))


def ones_complement_sum(data):
    total = 0
    for i in range(0, len(data), 2):
        total += (data[i] << 8) | (data[i + 1] if i + 1 < len(data) else 0)
        total = (total & 0xFFFF) + (total >> 16)
    return total


def write_echo_request(path):
    # Type 8, code 0, checksum, identifier 0, sequence 0, 55 bytes of "X", a closing 0.
    request = bytearray([8, 0, 0, 0, 0, 0, 0, 0]) + b"X" * 55 + b"\0"
    checksum = ~ones_complement_sum(request) & 0xFFFF
    request[2:4] = struct.pack(">H", checksum)
    assert ones_complement_sum(request) == 0xFFFF
    with open(path, "w") as out:
        out.write(request.hex() + "\n")


# The directory service's messages. Texts use put_text's encoding with a limit per field; a cell is
# an empty bit, then by kind: 0 a big-endian IEEE double, 1 a text, 2 a 32-bit length, zero bits to
# the byte boundary and the bytes, 3 32 bits.
NUMERIC, STRING, BINARY, POINTER = 0, 1, 2, 3


def put_limited_text(bits, text, limit):
    text = text[:limit]
    bits.put(len(text), 16)
    for byte in text:
        if byte < 0x80:
            bits.put(0, 1)
            bits.put(byte, 7)
        else:
            bits.put(1, 1)
            bits.put(byte, 8)


def put_cell(bits, kind, value):
    bits.put(1 if value is None else 0, 1)
    if value is None:
        return
    if kind == NUMERIC:
        bits.put(struct.unpack(">Q", struct.pack(">d", value))[0], 64)
    elif kind == STRING:
        put_limited_text(bits, value, 65535)
    elif kind == BINARY:
        bits.put(len(value), 32)
        bits.put(0, -len(bits.bits) % 8)
        for byte in value:
            bits.put(byte, 8)
    else:
        bits.put(value, 32)


def update_row(table, row_id, cells):
    bits = Bits()
    bits.put(76, 8)
    for byte in (2, 0, 0):
        bits.put(byte, 8)
    put_limited_text(bits, table, 32)
    bits.put(0, 1)  # no password
    bits.put(1, 8)  # update mode
    bits.put(0 if row_id is None else 1, 1)
    if row_id is not None:
        bits.put(row_id, 32)
    bits.put(len(cells), 8)
    for name, kind, value in cells:
        put_limited_text(bits, name, 64)
        bits.put(kind, 8)
        put_cell(bits, kind, value)
    return bits


def query(table):
    bits = Bits()
    bits.put(75, 8)
    for byte in (2, 0, 0):
        bits.put(byte, 8)
    put_limited_text(bits, table, 32)
    bits.put(0, 1)
    bits.put(0, 8)
    bits.put(0, 8)
    bits.put(0, 8)
    return bits


def remove_row(table, row_id):
    bits = Bits()
    bits.put(77, 8)
    put_limited_text(bits, table, 32)
    bits.put(0, 1)
    bits.put(row_id, 32)
    return bits


def reply(columns, rows):
    bits = Bits()
    bits.put(len(columns), 32)
    for name, kind in columns:
        put_limited_text(bits, name, 32)
        bits.put(kind, 8)
    bits.put(len(rows), 32)
    for row_id, cells in rows:
        bits.put(row_id, 32)
        bits.put(len(cells), 32)
        for column, value in cells:
            bits.put(column, 32)
            put_cell(bits, columns[column][1], value)
    return bits


# The same inputs as Tests/Runtime/Networking/LightweightDatabaseClientTests.cpp.
ADDRESSES = b"10.0.0.5".ljust(16, b"\0") + b"192.168.1.20".ljust(16, b"\0")
REGISTRATION = [(b"NAT", NUMERIC, 1.0), (b"Game name", STRING, b"Caf\xc3\xa9 7"), (b"Connected players", NUMERIC, 4.0),
                (b"Player limit", NUMERIC, 9.0), (b"Password protected", NUMERIC, 0.0), (b"IP address", BINARY, ADDRESSES),
                (b"Port", NUMERIC, 25000.0), (b"Comment", STRING, b""), (b"Spare", POINTER, None)]
REPLY_COLUMNS = [(b"Row", NUMERIC), (b"Updated", NUMERIC), (b"Address", BINARY), (b"Seen", STRING), (b"NAT", NUMERIC),
                 (b"Game name", STRING), (b"Connected players", NUMERIC), (b"Player limit", NUMERIC),
                 (b"Password protected", NUMERIC), (b"IP address", BINARY), (b"Port", NUMERIC), (b"Comment", STRING),
                 (b"GUID", STRING), (b"Handle", POINTER)]
REPLY_ROWS = [(3, [(1, 12.5), (5, b"Room"), (9, ADDRESSES), (10, 25000.0), (11, None), (12, b"123456789"),
                   (13, 0xDEADBEEF)]),
              (4, [])]


def write_database_messages(path):
    with open(path, "w") as out:
        out.write("update-with-row %s\n" % update_row(b"fish", 7, REGISTRATION).hex())
        out.write("update-new %s\n" % update_row(b"fish", None, REGISTRATION[:8]).hex())
        out.write("query %s\n" % query(b"fish").hex())
        out.write("remove %s\n" % remove_row(b"fish", 7).hex())
        out.write("reply %s\n" % reply(REPLY_COLUMNS, REPLY_ROWS).hex())


if __name__ == "__main__":
    write_view_cases(sys.argv[1] + "/ViewIDCases.txt")
    write_packer_cases(sys.argv[1] + "/PackerCases.txt")
    write_echo_request(sys.argv[1] + "/EchoRequest.txt")
    write_database_messages(sys.argv[1] + "/DatabaseMessages.txt")
