"""The field codec and frame builder against hand-written byte vectors, and the reading of the
message ids from a design file."""

import decimal
import json
import os
import subprocess
import sys
import unittest

import harness  # noqa: F401  (puts the server's modules on the path)
import kinds
import wire

RECORD = {"record": [["a", "int32"], ["b", "string"]]}

# type, value, its bytes; each is encoded and decoded both ways.
FIELD_VECTORS = [
    ("int32", 5, "05000000"),
    ("int32", -2, "feffffff"),
    ("int32", -2**31, "00000080"),
    ("uint8", 255, "ff"),
    ("string", "abc", "03616263"),
    ("string", "", "00"),
    ("string", "\u00e9\u20ac", "05c3a9e282ac"),
    ("uint32", 4000000000, "00286bee"),
    ("uint16", 513, "0102"),
    ("float32", 1.5, "0000c03f"),
    ("float32", -0.0, "00000080"),
    ("bool", True, "01"),
    ("bool", False, "00"),
    ("int64", -1, "ffffffffffffffff"),
    ("int64", 2**40, "0000000000010000"),
    ("int8", -128, "80"),
    ("int16", -2, "feff"),
    ("char", "A", "41"),
    ("char", "\u00e9", "c3a9"),
    ("char", "\u20ac", "e282ac"),
    ("char", "\uffff", "efbfbf"),
    ("uint64", 2**64 - 1, "ffffffffffffffff"),
    ("float64", -0.5, "000000000000e0bf"),
    ("decimal", decimal.Decimal("1.5"), "0f000000" "00000000" "00000000" "00000100"),
    ("decimal", decimal.Decimal("-1.5"), "0f000000" "00000000" "00000000" "00000180"),
    ("decimal", decimal.Decimal("79228162514264337593543950335"),
     "ffffffff" "ffffffff" "ffffffff" "00000000"),
    ("decimal", decimal.Decimal("4294967296.000"),
     "00000000" "e8030000" "00000000" "00000300"),
    ({"list": "int16"}, [1, 2], "0200" "0100" "0200"),
    ({"list": "string"}, [], "0000"),
    ({"list": RECORD}, [{"a": 1, "b": "x"}, {"a": -1, "b": ""}],
     "0200" "01000000" "0178" "ffffffff" "00"),
    ({"record": [["inner", RECORD], ["n", {"list": "uint8"}]]},
     {"inner": {"a": 7, "b": "ok"}, "n": [9]}, "07000000" "026f6b" "0100" "09"),
    ({"record": []}, {}, ""),
]

# type, bytes, a word of the reason the decoder gives.
DECODE_FAULTS = [
    ("int32", "010203", "needs 4 bytes"),
    ("string", "05616263", "runs past the body"),
    ("string", "ffffffff0f", "above 2^31-1"),
    ("string", "808080808000", "over 5 groups"),
    ("string", "8080", "a length prefix needs"),
    ("string", "02c328", "not valid UTF-8"),
    ("string", "03eda080", "not valid UTF-8"),
    ("string", "02c0af", "not valid UTF-8"),
    ("char", "f09f9880", "does not start a basic-plane"),
    ("char", "80", "does not start a basic-plane"),
    ("char", "e282", "char needs"),
    ("char", "eda080", "not valid UTF-8"),
    ("decimal", "01000000" "00000000" "00000000" "00001d00", "flags"),
    ("decimal", "01000000" "00000000" "00000000" "01000000", "flags"),
    ({"list": "int32"}, "0300" "01000000", "cannot fit"),
    ({"list": "string"}, "ffff" "00", "cannot fit"),
]

# type, value that cannot be encoded.
ENCODE_FAULTS = [
    ("int32", 2**31), ("int32", True), ("uint8", -1), ("uint16", 65536), ("int8", 1.0),
    ("string", None), ("string", "\ud800"), ("char", "ab"), ("char", "\U0001f600"),
    ("char", "\udc00"), ("bool", 1), ("float32", 1e39), ("decimal", "1e-29"),
    ("decimal", str(2**96)), ("decimal", "NaN"), ({"list": "uint8"}, [0] * 65536),
    (RECORD, {"a": 1}), (RECORD, {"a": 1, "b": "", "c": 2}), ("enum", 1),
]


def encoded(descriptor, value):
    out = bytearray()
    wire.encode_value(descriptor, value, out)
    return bytes(out)


class FieldCodec(unittest.TestCase):
    def test_every_field_type_encodes_and_decodes_to_its_bytes(self):
        for descriptor, value, hex_bytes in FIELD_VECTORS:
            with self.subTest(type=descriptor, value=value):
                self.assertEqual(encoded(descriptor, value).hex(), hex_bytes)
                reader = wire.Reader(bytes.fromhex(hex_bytes))
                decoded = wire.decode_value(descriptor, reader)
                self.assertEqual(decoded, value)
                self.assertEqual(reader.left(), 0)

    def test_any_non_zero_byte_reads_as_true(self):
        self.assertIs(wire.decode_value("bool", wire.Reader(b"\x02")), True)

    def test_string_prefixes_are_seven_bit_groups(self):
        for length, prefix in [(127, "7f"), (128, "8001"), (200, "c801"), (16383, "ff7f"),
                               (16384, "808001")]:
            with self.subTest(length=length):
                data = encoded("string", "a" * length)
                self.assertEqual(data[:len(prefix) // 2].hex(), prefix)
                self.assertEqual(len(data), len(prefix) // 2 + length)
                self.assertEqual(wire.decode_value("string", wire.Reader(data)), "a" * length)

    def test_a_fault_in_the_bytes_is_refused_with_its_reason(self):
        for descriptor, hex_bytes, reason in DECODE_FAULTS:
            with self.subTest(type=descriptor, bytes=hex_bytes):
                with self.assertRaises(wire.DecodeError) as caught:
                    wire.decode_value(descriptor, wire.Reader(bytes.fromhex(hex_bytes)))
                self.assertIn(reason, str(caught.exception))

    def test_reading_never_passes_the_end_it_is_given(self):
        # "abc" lies in the data, but beyond the window's end.
        data = bytes.fromhex("03616263")
        with self.assertRaises(wire.DecodeError):
            wire.decode_value("string", wire.Reader(data, 0, 3))

    def test_a_value_that_does_not_fit_its_type_is_not_encoded(self):
        for descriptor, value in ENCODE_FAULTS:
            with self.subTest(type=descriptor, value=value):
                with self.assertRaises(wire.EncodeError):
                    encoded(descriptor, value)


class Frames(unittest.TestCase):
    def test_frames_hold_start_length_id_body_and_end(self):
        cases = [
            ("empty record", 4, [], {}, "ff0200" "0400" "fe"),
            ("one int32", 7, [["score", "int32"]], {"score": 5}, "ff0600" "0700" "05000000" "fe"),
            ("id above 255", 0x1234, [], {}, "ff0200" "3412" "fe"),
        ]
        for name, message_id, fields, values, hex_bytes in cases:
            with self.subTest(name):
                self.assertEqual(wire.encode_frame(message_id, fields, values).hex(), hex_bytes)

    def test_a_rank_reply_with_five_empty_names_has_a_body_of_25(self):
        fields = kinds.FIELDS["SC_ResponRank"]
        values = {name: ("" if t == "string" else 0) for name, t in fields}
        values.update(ownRank=7, scoreTwoAbove=1, scoreTwoBelow=-1)
        frame = wire.encode_frame(6, fields, values)
        self.assertEqual(frame.hex(), "ff1b00" "0600" "07000000" "0000000000"
                         "01000000" "00000000" "00000000" "ffffffff" "fe")
        self.assertEqual(len(frame), 27 + 4)

    def test_a_rank_reply_keeps_its_fields_in_wire_order(self):
        values = dict(ownRank=57, ownName="me", nameTwoAbove="a", nameOneAbove="b",
                      nameOneBelow="c", nameTwoBelow="d", scoreTwoAbove=4, scoreOneAbove=3,
                      scoreOneBelow=2, scoreTwoBelow=1)
        frame = wire.encode_frame(6, kinds.FIELDS["SC_ResponRank"], values)
        self.assertEqual(frame[5:-1].hex(), "39000000" "026d65" "0161" "0162" "0163" "0164"
                         "04000000" "03000000" "02000000" "01000000")

    def test_the_logout_is_a_six_byte_frame(self):
        self.assertEqual(wire.encode_frame(4, kinds.FIELDS["CS_GamePlayerLogout"], {}).hex(),
                         "ff020004" "00fe")

    def test_the_largest_body_fits_and_one_more_byte_does_not(self):
        body = bytes(wire.MAX_BODY)
        self.assertEqual(wire.build_frame(1, body)[1:3], b"\xff\xff")
        with self.assertRaises(wire.EncodeError):
            wire.build_frame(1, body + b"\x00")


def as_json(value):
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, list):
        return [as_json(v) for v in value]
    if isinstance(value, dict):
        return {k: as_json(v) for k, v in value.items()}
    return value


class CodecFilter(unittest.TestCase):
    """The codec as the filter another codec is checked against."""

    def run_filter(self, requests):
        result = subprocess.run([sys.executable, "-B", os.path.join(harness.TOOL,
                                                                   "field_codec.py")],
                                input="".join(json.dumps(r) + "\n" for r in requests),
                                capture_output=True, text=True, timeout=harness.WAIT_S)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [json.loads(line) for line in result.stdout.splitlines()]

    def test_it_answers_every_vector_both_ways_and_refuses_what_the_codec_refuses(self):
        requests, expected = [], []
        for descriptor, value, hex_bytes in FIELD_VECTORS:
            requests += [{"encode": descriptor, "value": as_json(value)},
                         {"decode": descriptor, "hex": hex_bytes}]
            expected += [{"hex": hex_bytes}, {"value": as_json(value)}]
        requests += [{"encode": "float32", "value": "NaN"}, {"decode": "float64",
                                                             "hex": "000000000000f0ff"}]
        expected += [{"hex": "0000c07f"}, {"value": "-Infinity"}]
        answers = self.run_filter(requests)
        self.assertEqual(answers, expected)
        faults = [{"decode": t, "hex": h} for t, h, _ in DECODE_FAULTS] + [
            {"decode": "int32", "hex": "0100000000"}, {"decode": "int32", "hex": "zz"},
            {"encode": "uint8", "value": 256}, {"encode": "enum", "value": 1}, {"other": 1}]
        answers = self.run_filter(faults)
        self.assertEqual(len(answers), len(faults))
        for request, answer in zip(faults, answers):
            with self.subTest(request=request):
                self.assertIn("error", answer)


def design(rows=None, separator="x", **section):
    if rows is None:
        rows = [{"name": name, "id": index + 1} for index, name in enumerate(kinds.KIND_NAMES)]
    return {"messages": {"resolutionSeparator": separator, "kinds": rows, **section}}


class MessageIds(unittest.TestCase):
    def test_the_ids_and_separator_are_read_from_the_messages_section(self):
        protocol = kinds.protocol_from_design(design())
        self.assertEqual(protocol.ids["CS_RequestUserID"], 1)
        self.assertEqual(protocol.ids["SC_RequestChangeNameResp"], 10)
        self.assertEqual(protocol.by_id[6][0], "SC_ResponRank")
        self.assertEqual(protocol.separator, "x")
        self.assertEqual(protocol.unused_id(), 0)

    def test_names_may_carry_the_namespace_and_ids_their_unit(self):
        rows = [{"name": "tulServer." + name, "id": {"value": 100 + index, "unit": "id"}}
                for index, name in enumerate(kinds.KIND_NAMES)]
        self.assertEqual(kinds.protocol_from_design(design(rows)).ids["SC_AllocUserID"], 101)
        document = design({"value": rows, "unit": "message kinds"},
                          separator={"value": "*", "unit": "text"})
        protocol = kinds.protocol_from_design(document)
        self.assertEqual((protocol.ids["SC_AllocUserID"], protocol.separator), (101, "*"))

    def test_a_broken_messages_section_is_refused_with_what_is_wrong(self):
        good = design()["messages"]["kinds"]
        cases = [
            ("no section", {}, "no \"messages\" section"),
            ("no rows", {"messages": {"resolutionSeparator": "x"}}, "no \"kinds\" list"),
            ("a kind missing", design(good[:-1]), "no id for SC_RequestChangeNameResp"),
            ("an id twice", design(good[:-1] + [{"name": good[-1]["name"], "id": 1}]),
             "which another kind has"),
            ("a kind twice", design(good + [good[0]]), "listed twice"),
            ("an unknown kind", design(good + [{"name": "CS_Other", "id": 99}]), "no known kind"),
            ("an id over 16 bits", design(good[:-1] + [{"name": good[-1]["name"],
                                                        "id": 65536}]), "not a 16-bit"),
            ("no separator", design(separator=""), "resolutionSeparator"),
        ]
        for name, document, reason in cases:
            with self.subTest(name):
                with self.assertRaises(kinds.IdsError) as caught:
                    kinds.protocol_from_design(document)
                self.assertIn(reason, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
