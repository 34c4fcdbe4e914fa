"""Frames and field encoding of the game-server protocol.

A frame is FF, a little-endian u16 length L (the 2 id bytes plus the body), the u16 message id,
the body (the kind's fields in order) and FE: L + 4 bytes in all. Field types are named by
descriptors: a scalar's name ("int32", "string", ...), {"list": element} or
{"record": [[name, type], ...]} for a nested record, whose fields follow one another unmarked.

Decoding is bounded: every read stays inside the bytes it is given, every count and prefix is
checked against what is left before anything is built, and a fault raises DecodeError with a
reason and the offset where it was found.
"""

import decimal
import struct

START_BYTE = 0xFF
END_BYTE = 0xFE
MAX_LENGTH = 0xFFFF  # the length field's largest value
MAX_FRAME = MAX_LENGTH + 4
MAX_BODY = MAX_LENGTH - 2
MAX_PREFIX_GROUPS = 5  # a 7-bit-encoded 32-bit count takes at most five groups
MAX_DECIMAL_SCALE = 28


class EncodeError(ValueError):
    pass


class DecodeError(ValueError):
    def __init__(self, reason, offset):
        super().__init__(f"{reason} at body offset {offset}")
        self.reason = reason
        self.offset = offset


# Fixed-size scalars: struct format and the inclusive range a value must lie in.
_FIXED = {
    "int32": ("<i", -2**31, 2**31 - 1),
    "uint8": ("<B", 0, 2**8 - 1),
    "uint32": ("<I", 0, 2**32 - 1),
    "uint16": ("<H", 0, 2**16 - 1),
    "int64": ("<q", -2**63, 2**63 - 1),
    "int8": ("<b", -2**7, 2**7 - 1),
    "int16": ("<h", -2**15, 2**15 - 1),
    "uint64": ("<Q", 0, 2**64 - 1),
}
_FLOATS = {"float32": "<f", "float64": "<d"}
SCALARS = ("int32", "uint8", "string", "uint32", "uint16", "float32", "bool", "int64", "int8",
           "int16", "char", "uint64", "float64", "decimal")


def check_type(descriptor):
    """Raises EncodeError unless the descriptor names an encodable type."""
    if isinstance(descriptor, str):
        if descriptor not in SCALARS:
            raise EncodeError(f"unknown field type {descriptor!r}")
        return
    if isinstance(descriptor, dict) and len(descriptor) == 1:
        if "list" in descriptor:
            check_type(descriptor["list"])
            return
        fields = descriptor.get("record")
        if isinstance(fields, list) and all(
                isinstance(f, (list, tuple)) and len(f) == 2 and isinstance(f[0], str)
                for f in fields):
            for _, field_type in fields:
                check_type(field_type)
            return
    raise EncodeError(f"not a field type descriptor: {descriptor!r}")


def min_size(descriptor):
    """The fewest body bytes a value of the type can take."""
    if isinstance(descriptor, str):
        if descriptor in _FIXED:
            return struct.calcsize(_FIXED[descriptor][0])
        return {"string": 1, "char": 1, "bool": 1, "float32": 4, "float64": 8,
                "decimal": 16}[descriptor]
    if "list" in descriptor:
        return 2
    return sum(min_size(t) for _, t in descriptor["record"])


# ---------------------------------------------------------------------------------------------
# Encoding

def encode_7bit(value):
    if not isinstance(value, int) or value < 0 or value > 2**31 - 1:
        raise EncodeError(f"a length prefix must be 0 to 2^31-1, not {value!r}")
    out = bytearray()
    while True:
        group = value & 0x7F
        value >>= 7
        if value:
            out.append(group | 0x80)
        else:
            out.append(group)
            return bytes(out)


def _encode_decimal(value):
    if isinstance(value, str):
        try:
            value = decimal.Decimal(value)
        except decimal.InvalidOperation:
            raise EncodeError(f"not a decimal number: {value!r}") from None
    if isinstance(value, int) and not isinstance(value, bool):
        value = decimal.Decimal(value)
    if not isinstance(value, decimal.Decimal) or not value.is_finite():
        raise EncodeError(f"not a finite decimal: {value!r}")
    sign, digits, exponent = value.as_tuple()
    mantissa = int("".join(map(str, digits)) or "0")
    if exponent > 0:
        mantissa *= 10 ** exponent
        exponent = 0
    scale = -exponent
    if scale > MAX_DECIMAL_SCALE:
        raise EncodeError(f"decimal scale {scale} is above {MAX_DECIMAL_SCALE}")
    if mantissa >= 2**96:
        raise EncodeError("decimal magnitude does not fit 96 bits")
    flags = (scale << 16) | (0x80000000 if sign else 0)
    return struct.pack("<IIII", mantissa & 0xFFFFFFFF, (mantissa >> 32) & 0xFFFFFFFF,
                       mantissa >> 64, flags)


def encode_value(descriptor, value, out):
    """Appends the encoding of value as the given type to the bytearray out."""
    if isinstance(descriptor, str):
        if descriptor in _FIXED:
            fmt, low, high = _FIXED[descriptor]
            if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
                raise EncodeError(f"{descriptor} takes an integer {low} to {high}, not {value!r}")
            out += struct.pack(fmt, value)
        elif descriptor == "string":
            if not isinstance(value, str):
                raise EncodeError(f"string takes a text, not {value!r}")
            try:
                data = value.encode("utf-8")
            except UnicodeEncodeError:
                raise EncodeError("a string holds a lone surrogate") from None
            out += encode_7bit(len(data))
            out += data
        elif descriptor in _FLOATS:
            if not isinstance(value, (int, float)) or isinstance(value, bool):
                raise EncodeError(f"{descriptor} takes a number, not {value!r}")
            try:
                out += struct.pack(_FLOATS[descriptor], value)
            except OverflowError:
                raise EncodeError(f"{value!r} does not fit {descriptor}") from None
        elif descriptor == "bool":
            if not isinstance(value, bool):
                raise EncodeError(f"bool takes true or false, not {value!r}")
            out.append(1 if value else 0)
        elif descriptor == "char":
            if not isinstance(value, str) or len(value) != 1 or ord(value) > 0xFFFF \
                    or 0xD800 <= ord(value) <= 0xDFFF:
                raise EncodeError(f"char takes one character of the basic plane, not {value!r}")
            out += value.encode("utf-8")
        elif descriptor == "decimal":
            out += _encode_decimal(value)
        else:
            raise EncodeError(f"unknown field type {descriptor!r}")
        return
    if "list" in descriptor:
        if not isinstance(value, (list, tuple)):
            raise EncodeError(f"a list takes an array, not {value!r}")
        if len(value) > 0xFFFF:
            raise EncodeError(f"a list of {len(value)} elements does not fit its u16 count")
        out += struct.pack("<H", len(value))
        for element in value:
            encode_value(descriptor["list"], element, out)
        return
    encode_fields(descriptor["record"], value, out)


def encode_fields(fields, values, out):
    if not isinstance(values, dict):
        raise EncodeError(f"a record takes an object of its fields, not {values!r}")
    unknown = set(values) - {name for name, _ in fields}
    if unknown:
        raise EncodeError(f"no such field: {', '.join(sorted(unknown))}")
    for name, field_type in fields:
        if name not in values:
            raise EncodeError(f"field {name} is missing")
        encode_value(field_type, values[name], out)


def build_frame(message_id, body):
    if not 0 <= message_id <= 0xFFFF:
        raise EncodeError(f"message id {message_id} is not 16-bit")
    if len(body) > MAX_BODY:
        raise EncodeError(f"a body of {len(body)} bytes is over {MAX_BODY}")
    return bytes([START_BYTE]) + struct.pack("<HH", len(body) + 2, message_id) + bytes(body) \
        + bytes([END_BYTE])


def encode_frame(message_id, fields, values):
    body = bytearray()
    encode_fields(fields, values, body)
    return build_frame(message_id, body)


# ---------------------------------------------------------------------------------------------
# Decoding

class Reader:
    """Reads fields from data[pos:end]; nothing outside that window is ever touched."""

    def __init__(self, data, pos=0, end=None):
        self.data = data
        self.start = pos
        self.pos = pos
        self.end = len(data) if end is None else end

    def offset(self):
        return self.pos - self.start

    def left(self):
        return self.end - self.pos

    def take(self, count, what):
        if count > self.left():
            raise DecodeError(f"{what} needs {count} bytes, {self.left()} left in the body",
                              self.offset())
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def read_7bit(self):
        at = self.offset()
        value = 0
        for group in range(MAX_PREFIX_GROUPS):
            byte = self.take(1, "a length prefix")[0]
            value |= (byte & 0x7F) << (7 * group)
            if not byte & 0x80:
                if value > 2**31 - 1:
                    raise DecodeError("a length prefix is above 2^31-1", at)
                return value
        raise DecodeError(f"a length prefix runs over {MAX_PREFIX_GROUPS} groups", at)


def decode_value(descriptor, reader):
    if isinstance(descriptor, str):
        if descriptor in _FIXED:
            fmt = _FIXED[descriptor][0]
            return struct.unpack(fmt, reader.take(struct.calcsize(fmt), descriptor))[0]
        if descriptor == "string":
            at = reader.offset()
            count = reader.read_7bit()
            if count > reader.left():
                raise DecodeError(f"a string prefix of {count} bytes runs past the body "
                                  f"({reader.left()} left)", at)
            try:
                return bytes(reader.take(count, "a string")).decode("utf-8")
            except UnicodeDecodeError:
                raise DecodeError("a string is not valid UTF-8", at) from None
        if descriptor in _FLOATS:
            fmt = _FLOATS[descriptor]
            return struct.unpack(fmt, reader.take(struct.calcsize(fmt), descriptor))[0]
        if descriptor == "bool":
            return reader.take(1, "bool")[0] != 0
        if descriptor == "char":
            at = reader.offset()
            lead = reader.take(1, "char")[0]
            size = 1 if lead < 0x80 else 2 if 0xC2 <= lead <= 0xDF else 3 if 0xE0 <= lead <= 0xEF \
                else 0
            if not size:
                raise DecodeError(f"byte {lead:02X} does not start a basic-plane character", at)
            rest = reader.take(size - 1, "char")
            try:
                return (bytes([lead]) + bytes(rest)).decode("utf-8")
            except UnicodeDecodeError:
                raise DecodeError("a char is not valid UTF-8", at) from None
        if descriptor == "decimal":
            at = reader.offset()
            low, mid, high, flags = struct.unpack("<IIII", reader.take(16, "decimal"))
            scale = (flags >> 16) & 0xFF
            if flags & 0x7F00FFFF or scale > MAX_DECIMAL_SCALE:
                raise DecodeError(f"decimal flags {flags:08X} are not valid", at)
            magnitude = low | (mid << 32) | (high << 64)
            # Built from its digits: arithmetic would round to the context's 28 digits.
            return decimal.Decimal((1 if flags & 0x80000000 else 0,
                                    tuple(int(d) for d in str(magnitude)), -scale))
        raise DecodeError(f"unknown field type {descriptor!r}", reader.offset())
    if "list" in descriptor:
        at = reader.offset()
        count = struct.unpack("<H", reader.take(2, "a list count"))[0]
        element = descriptor["list"]
        if count * min_size(element) > reader.left():
            raise DecodeError(f"a list of {count} elements cannot fit the {reader.left()} bytes "
                              "left", at)
        return [decode_value(element, reader) for _ in range(count)]
    return decode_fields(descriptor["record"], reader)


def decode_fields(fields, reader):
    return {name: decode_value(field_type, reader) for name, field_type in fields}


def decode_body(fields, body):
    """Decodes a whole body; its fields must use every byte of it."""
    reader = Reader(body)
    values = decode_fields(fields, reader)
    if reader.left():
        raise DecodeError(f"the fields use {reader.offset()} of the body's {len(body)} bytes",
                          reader.offset())
    return values


# ---------------------------------------------------------------------------------------------
# Receiving

class Message:
    __slots__ = ("kind", "message_id", "values", "frame")

    def __init__(self, kind, message_id, values, frame):
        self.kind = kind
        self.message_id = message_id
        self.values = values
        self.frame = frame


class Problem:
    """Bytes the parser dropped, and why."""
    __slots__ = ("reason", "data")

    def __init__(self, reason, data):
        self.reason = reason
        self.data = data


class Overflow(Exception):
    pass


class FrameParser:
    """Cuts one connection's byte stream into messages.

    kinds maps a message id to (kind name, field list). Bytes before a start byte are skipped; a
    candidate whose end byte is wrong loses its start byte and length, and the scan goes on after
    the length field; an unknown id loses its start byte, length and id, and the scan goes on
    after the id. A frame whose fields fail to decode within its body, or do not use exactly its
    body, is refused alone and the scan goes on after its end byte. Incomplete frames wait for
    more bytes; the unconsumed bytes never exceed cap (Overflow is raised instead).
    """

    def __init__(self, kinds, cap=MAX_FRAME):
        self.kinds = kinds
        self.cap = cap
        self.buffer = bytearray()

    def feed(self, data):
        buffer = self.buffer
        buffer += data
        items = []
        pos = 0
        size = len(buffer)
        while pos < size:
            if buffer[pos] != START_BYTE:
                start = buffer.find(START_BYTE, pos)
                stop = size if start < 0 else start
                items.append(Problem("garbage before a start byte", bytes(buffer[pos:stop])))
                pos = stop
                continue
            if size - pos < 3:
                break
            length = buffer[pos + 1] | (buffer[pos + 2] << 8)
            if length + 4 > self.cap:
                del buffer[:pos]
                raise Overflow(f"a frame of {length + 4} bytes is over the receive cap of "
                               f"{self.cap}")
            end = pos + 3 + length
            if end >= size:
                break
            if buffer[end] != END_BYTE:
                items.append(Problem(f"end byte {buffer[end]:02X} at offset {3 + length}, not FE",
                                     bytes(buffer[pos:pos + 3])))
                pos += 3
                continue
            if length < 2:
                items.append(Problem(f"length {length} leaves no room for a message id",
                                     bytes(buffer[pos:pos + 3])))
                pos += 3
                continue
            message_id = buffer[pos + 3] | (buffer[pos + 4] << 8)
            kind = self.kinds.get(message_id)
            if kind is None:
                items.append(Problem(f"unknown message id {message_id}",
                                     bytes(buffer[pos:pos + 5])))
                pos += 5
                continue
            frame = bytes(buffer[pos:end + 1])
            try:
                reader = Reader(frame, 5, len(frame) - 1)
                values = decode_fields(kind[1], reader)
                if reader.left():
                    raise DecodeError(f"the fields use {reader.offset()} of the body's "
                                      f"{length - 2} bytes", reader.offset())
            except DecodeError as error:
                items.append(Problem(f"{kind[0]} refused: {error}", frame))
            else:
                items.append(Message(kind[0], message_id, values, frame))
            pos = end + 1
        del buffer[:pos]
        if len(buffer) > self.cap:
            raise Overflow(f"{len(buffer)} unconsumed bytes are over the receive cap of {self.cap}")
        return items
