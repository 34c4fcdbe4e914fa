"""Fault hooks on what the server sends: each turns one outgoing message into the exact bytes
and writes a faulty peer would produce.

A plan is a list of steps: ("data", bytes) is one write, ("pause", seconds) waits before the
next step, ("close",) ends the connection with a normal close once what came before is written.
"""

import struct

import wire

DEFAULT_DELAY_MS = 50


class FaultError(ValueError):
    pass


def int_param(fault, key, default, low=0, high=None):
    value = fault.get(key, default)
    if not isinstance(value, int) or isinstance(value, bool) or value < low \
            or (high is not None and value > high):
        bounds = f"{low} to {high}" if high is not None else f"at least {low}"
        raise FaultError(f"{fault['name']}.{key} takes an integer {bounds}, not {value!r}")
    return value


def _delay(fault):
    return int_param(fault, "delayMs", DEFAULT_DELAY_MS, 0, 60000) / 1000.0


def _first_string(fields, values):
    """The body bytes before the first string field, that string's UTF-8 bytes, and the body
    bytes after it."""
    before = bytearray()
    for index, (name, field_type) in enumerate(fields):
        if field_type == "string":
            text = values[name].encode("utf-8")
            after = bytearray()
            for later_name, later_type in fields[index + 1:]:
                wire.encode_value(later_type, values[later_name], after)
            return bytes(before), text, bytes(after)
        wire.encode_value(field_type, values[name], before)
    raise FaultError("the kind has no string field for a prefix fault")


def _frame_with_body(message_id, body, length=None):
    length = len(body) + 2 if length is None else length
    return bytes([wire.START_BYTE]) + struct.pack("<HH", length, message_id) + bytes(body) \
        + bytes([wire.END_BYTE])


NAMES = ("splitAt", "splitEvery", "bytewise", "garbage", "badEnd", "unknownId", "shortLength",
         "longLength", "padBody", "bigPrefix", "longPrefix", "closeMid", "closeAfter")


def check(fault):
    if not isinstance(fault, dict) or fault.get("name") not in NAMES:
        raise FaultError(f"a fault is an object whose name is one of {', '.join(NAMES)}")
    unknown = set(fault) - {"name", "at", "delayMs", "bytes", "byte", "id", "by", "groups"}
    if unknown:
        raise FaultError(f"no fault parameter {', '.join(sorted(unknown))}")


def plan(fault, message_id, fields, values, unused_id):
    """The steps and wire bytes for one message sent under the fault."""
    check(fault)
    name = fault["name"]
    frame = wire.encode_frame(message_id, fields, values)
    body = frame[5:-1]
    if name == "splitAt":
        at = int_param(fault, "at", 1, 1, len(frame) - 1)
        return [("data", frame[:at]), ("pause", _delay(fault)), ("data", frame[at:])]
    if name == "splitEvery":
        steps = []
        for at in range(1, len(frame)):
            steps += [("data", frame[:at]), ("pause", _delay(fault)), ("data", frame[at:])]
        return steps
    if name == "bytewise":
        delay = _delay(fault)
        steps = []
        for index in range(len(frame)):
            if index:
                steps.append(("pause", delay))
            steps.append(("data", frame[index:index + 1]))
        return steps
    if name == "garbage":
        try:
            garbage = bytes.fromhex(fault.get("bytes", "001234"))
        except (TypeError, ValueError):
            raise FaultError("garbage.bytes is a hex text") from None
        return [("data", garbage + frame)]
    if name == "badEnd":
        end = int_param(fault, "byte", 0x00, 0, 0xFD)
        return [("data", frame[:-1] + bytes([end]))]
    if name == "unknownId":
        other = int_param(fault, "id", unused_id, 0, 0xFFFF)
        return [("data", _frame_with_body(other, body))]
    if name == "shortLength":
        cut = int_param(fault, "by", 1, 1, max(1, len(body)))
        if cut > len(body):
            raise FaultError("shortLength needs a kind with fields to cut")
        return [("data", _frame_with_body(message_id, body[:-cut]))]
    if name == "longLength":
        by = int_param(fault, "by", 1, 1, wire.MAX_LENGTH - len(body) - 2)
        return [("data", _frame_with_body(message_id, body, len(body) + 2 + by))]
    if name == "padBody":
        by = int_param(fault, "by", 1, 1, wire.MAX_BODY - len(body))
        return [("data", _frame_with_body(message_id, body + bytes(by)))]
    if name == "bigPrefix":
        before, text, after = _first_string(fields, values)
        by = int_param(fault, "by", 1, 1, 2**31 - 1 - len(text) - len(after))
        claimed = len(text) + len(after) + by
        return [("data", _frame_with_body(message_id,
                                          before + wire.encode_7bit(claimed) + text + after))]
    if name == "longPrefix":
        before, text, after = _first_string(fields, values)
        groups = int_param(fault, "groups", 6, 1, 64)
        prefix = wire.encode_7bit(len(text))
        if len(prefix) > groups:
            raise FaultError(f"a prefix of {len(text)} needs more than {groups} groups")
        # The same count with empty groups appended: each carries the continuation bit but the
        # last, so a reader that stops after five groups meets the sixth.
        prefix = bytes([b | 0x80 for b in prefix]) + bytes([0x80] * (groups - len(prefix) - 1)) \
            + b"\x00" if groups > len(prefix) else prefix
        return [("data", _frame_with_body(message_id, before + prefix + text + after))]
    if name == "closeMid":
        at = int_param(fault, "at", len(frame) // 2, 1, len(frame) - 1)
        return [("data", frame[:at]), ("close",)]
    # closeAfter
    return [("data", frame), ("close",)]


def wire_bytes(steps):
    return b"".join(step[1] for step in steps if step[0] == "data")
