"""The receiving parser: the stream's edge cases, the bounds it holds each frame to, and a
seeded mutation run (run with --mutations N for a longer one)."""

import random
import struct
import sys
import unittest

import harness
import wire

KINDS = harness.PROTOCOL.by_id
IDS = harness.PROTOCOL.ids
MUTATIONS = 100_000
SEED = 20261229

LOGOUT = bytes.fromhex("ff020004" "00fe")
COMMIT_5 = bytes.fromhex("ff0600" "0700" "05000000" "fe")
RENAME_ABC = bytes.fromhex("ff0600" "0900" "03616263" "fe")


def delivered(items):
    return [(i.kind, i.values) for i in items if isinstance(i, wire.Message)]


def problems(items):
    return [i.reason for i in items if isinstance(i, wire.Problem)]


def parse(*chunks, cap=wire.MAX_FRAME):
    parser = wire.FrameParser(KINDS, cap)
    items = []
    for chunk in chunks:
        items += parser.feed(chunk)
    return items, parser


class Stream(unittest.TestCase):
    def test_two_frames_in_one_chunk_are_both_delivered_in_order(self):
        items, _ = parse(COMMIT_5 + RENAME_ABC)
        self.assertEqual(delivered(items), [("CS_CommitScore", {"score": 5}),
                                            ("CS_RequestChangeName", {"newName": "abc"})])
        self.assertEqual(problems(items), [])

    def test_a_stream_split_anywhere_is_delivered_once_when_each_frame_is_whole(self):
        stream = COMMIT_5 + LOGOUT + RENAME_ABC
        ends = [len(COMMIT_5), len(COMMIT_5) + len(LOGOUT), len(stream)]
        whole, _ = parse(stream)
        for at in range(1, len(stream)):
            with self.subTest(split=at):
                parser = wire.FrameParser(KINDS)
                first = parser.feed(stream[:at])
                self.assertEqual(len(delivered(first)), sum(1 for end in ends if end <= at))
                self.assertEqual(delivered(first + parser.feed(stream[at:])), delivered(whole))
                self.assertEqual(parser.buffer, b"")
        one_by_one, _ = parse(*[stream[i:i + 1] for i in range(len(stream))])
        self.assertEqual(delivered(one_by_one), delivered(whole))

    def test_garbage_before_a_frame_is_skipped(self):
        items, _ = parse(bytes.fromhex("001234") + COMMIT_5)
        self.assertEqual(delivered(items), [("CS_CommitScore", {"score": 5})])
        self.assertEqual(problems(items), ["garbage before a start byte"])

    def test_a_wrong_end_byte_drops_start_and_length_and_finds_the_frame_after_them(self):
        # FF 04 00 claims the end byte at offset 7, which is the logout's 00.
        items, _ = parse(bytes.fromhex("ff0400") + LOGOUT)
        self.assertEqual(delivered(items), [("CS_GamePlayerLogout", {})])
        self.assertEqual(problems(items), ["end byte 00 at offset 7, not FE"])

    def test_an_unknown_id_is_skipped_and_the_next_frame_delivered(self):
        items, _ = parse(bytes.fromhex("ff0400" "6300" "1122" "fe") + COMMIT_5)
        self.assertEqual(delivered(items), [("CS_CommitScore", {"score": 5})])
        self.assertEqual(problems(items)[0], "unknown message id 99")

    def test_a_length_without_room_for_an_id_is_dropped(self):
        for head in ("ff0000fe", "ff010007fe"):
            with self.subTest(head):
                items, _ = parse(bytes.fromhex(head) + LOGOUT)
                self.assertEqual(delivered(items), [("CS_GamePlayerLogout", {})])
                self.assertIn("leaves no room for a message id", problems(items)[0])


class Bounds(unittest.TestCase):
    """Each frame is decoded within its own body; a bad one is refused alone."""

    def test_a_frame_whose_fields_do_not_fill_its_body_exactly_is_refused_alone(self):
        cases = [
            ("L shorter than the fields need", "ff0500" "0700" "050000" "fe", "needs 4 bytes"),
            ("body longer than the fields", "ff0700" "0700" "05000000" "00" "fe",
             "use 4 of the body's 5 bytes"),
            ("fields on a field-less kind", "ff0300" "0400" "00" "fe", "use 0 of the body's 1"),
            ("string prefix beyond the body", "ff0600" "0900" "05616263" "fe",
             "runs past the body"),
            ("invalid UTF-8", "ff0500" "0900" "02c328" "fe", "not valid UTF-8"),
            ("a prefix of six groups", "ff0b00" "0900" "838080808000" "616263" "fe",
             "over 5 groups"),
            ("a rank reply cut inside a name", "ff0800" "0600" "01000000" "0561" "fe",
             "runs past the body"),
        ]
        for name, hex_frame, reason in cases:
            with self.subTest(name):
                items, parser = parse(bytes.fromhex(hex_frame) + COMMIT_5)
                self.assertEqual(delivered(items), [("CS_CommitScore", {"score": 5})])
                self.assertEqual(len(problems(items)), 1)
                self.assertIn(reason, problems(items)[0])
                self.assertEqual(parser.buffer, b"")

    def test_a_prefix_of_up_to_five_groups_is_read_as_its_value(self):
        items, _ = parse(bytes.fromhex("ff0a00" "0900" "8380808000" "616263" "fe"))
        self.assertEqual(delivered(items), [("CS_RequestChangeName", {"newName": "abc"})])

    def test_the_largest_frame_is_delivered_and_the_cap_refuses_what_is_above_it(self):
        name = "n" * (wire.MAX_BODY - 3)
        frame = wire.encode_frame(IDS["CS_RequestChangeName"], [["newName", "string"]],
                                  {"newName": name})
        self.assertEqual(len(frame), wire.MAX_FRAME)
        items, _ = parse(frame[:1000], frame[1000:])
        self.assertEqual(delivered(items), [("CS_RequestChangeName", {"newName": name})])
        with self.assertRaises(wire.Overflow):
            parse(frame[:3], cap=wire.MAX_FRAME - 1)

    def test_the_unconsumed_bytes_stay_under_the_cap(self):
        parser = wire.FrameParser(KINDS, cap=16)
        self.assertEqual(delivered(parser.feed(bytes(1000) + COMMIT_5)),
                         [("CS_CommitScore", {"score": 5})])
        with self.assertRaises(wire.Overflow):
            parser.feed(bytes.fromhex("ff1000") + bytes(5))


# --- the mutation run -------------------------------------------------------------------------

def random_text(rng):
    alphabet = "ab\u00e9\u20ac\U0001f600\n\"\x00\xff\u4e2d"
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(0, 8)))


def random_frame(rng):
    message_id = rng.choice(list(KINDS))
    values = {}
    for name, field_type in KINDS[message_id][1]:
        values[name] = random_text(rng) if field_type == "string" else \
            rng.randrange(256) if field_type == "uint8" else rng.randrange(-2**31, 2**31)
    return wire.encode_frame(message_id, KINDS[message_id][1], values)


def mutate(rng, data, pool):
    data = bytearray(data)
    for _ in range(rng.randrange(1, 4)):
        choice = rng.randrange(8)
        at = rng.randrange(len(data) + 1)
        if choice == 0 and data:
            data[min(at, len(data) - 1)] ^= 1 << rng.randrange(8)
        elif choice == 1:
            data[at:at] = bytes([rng.choice((0xFF, 0xFE, 0x00, 0x80, rng.randrange(256)))])
        elif choice == 2:
            del data[at:at + rng.randrange(1, 4)]
        elif choice == 3:
            del data[at:]
        elif choice == 4 and len(data) >= 3:
            # A length that lies, a little or a lot.
            struct.pack_into("<H", data, 1, rng.choice((0, 1, 2, rng.randrange(65536),
                                                        max(0, len(data) - 4 + rng.randrange(-3, 4)))))
        elif choice == 5:
            data[at:at] = rng.choice(pool)
        elif choice == 6 and len(data) > 5:
            # A string prefix or count byte made large.
            data[rng.randrange(5, len(data))] = rng.choice((0x7F, 0x80, 0xFF))
        else:
            data += bytes(rng.randrange(256) for _ in range(rng.randrange(1, 6)))
    return bytes(data)


def independent_fields(fields, body):
    """The kind's fields read from the body by a second, plain reader of the three wire types the
    kinds use; None unless they use every byte of it."""
    values, at = {}, 0
    for name, field_type in fields:
        if field_type == "int32":
            if at + 4 > len(body):
                return None
            values[name] = struct.unpack_from("<i", body, at)[0]
            at += 4
        elif field_type == "uint8":
            if at + 1 > len(body):
                return None
            values[name] = body[at]
            at += 1
        else:
            count = shift = 0
            for group in range(5):
                if at >= len(body):
                    return None
                count |= (body[at] & 0x7F) << shift
                shift += 7
                at += 1
                if not body[at - 1] & 0x80:
                    break
            else:
                return None
            if at + count > len(body):
                return None
            try:
                values[name] = body[at:at + count].decode("utf-8")
            except UnicodeDecodeError:
                return None
            at += count
    return values if at == len(body) else None


def check_delivered(message, stream):
    """An independent check of one delivered frame: whole, inside the stream, and its body
    exactly the fields delivered."""
    frame = message.frame
    assert frame[0] == 0xFF and frame[-1] == 0xFE, frame.hex()
    assert struct.unpack_from("<H", frame, 1)[0] == len(frame) - 4, frame.hex()
    assert struct.unpack_from("<H", frame, 3)[0] == message.message_id
    assert message.kind == KINDS[message.message_id][0]
    assert independent_fields(KINDS[message.message_id][1], frame[5:-1]) == message.values, \
        frame.hex()
    assert frame in stream, frame.hex()


def mutation_run(count, seed=SEED):
    rng = random.Random(seed)
    pool = [random_frame(rng) for _ in range(2000)]
    seen = {"delivered": 0, "refused": 0}
    for _ in range(count):
        stream = b"".join(rng.choices(pool, k=rng.randrange(1, 4)))
        stream = mutate(rng, stream, pool)
        parser = wire.FrameParser(KINDS)
        at = 0
        while at < len(stream):
            step = rng.choice((1, 2, 3, 7, 64, len(stream)))
            for item in parser.feed(stream[at:at + step]):
                if isinstance(item, wire.Message):
                    check_delivered(item, stream)
                    seen["delivered"] += 1
                elif "refused" in item.reason:
                    seen["refused"] += 1
            at += step
        assert len(parser.buffer) < wire.MAX_FRAME
    return seen


class Mutations(unittest.TestCase):
    def test_mutated_cut_and_joined_frames_never_raise_and_deliver_only_sound_frames(self):
        seen = mutation_run(MUTATIONS)
        # The run reaches both ends: frames delivered and frames refused for their fields.
        self.assertGreater(seen["delivered"], 0)
        self.assertGreater(seen["refused"], 0)


if __name__ == "__main__":
    if "--mutations" in sys.argv:
        at = sys.argv.index("--mutations")
        MUTATIONS = int(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    unittest.main()
