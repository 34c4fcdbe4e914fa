"""Each fault hook, seen by a raw-socket client: exactly its bytes on the wire, in the writes,
pauses and closes it names."""

import socket
import struct
import time
import unittest

from harness import WAIT_S, Client, ServerProcess, read_exactly

ALLOC_5 = "ff0600" "0200" "05000000" "fe"  # SC_AllocUserID with user id 5
NAME_AB = "ff0500" "0900" "026162" "fe"  # CS_RequestChangeName "ab", sent the other way
ALLOC = {"kind": "SC_AllocUserID", "fields": {"userId": 5}}
NAME = {"kind": "CS_RequestChangeName", "fields": {"newName": "ab"}}
DELAY_MS = 40
# Pauses tried in turn by the tests that time them, for a client that came to read too late.
LATE_READER_PAUSES_MS = (40, 160, 640, 2560)
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)  # Linux's value where Python names none


def end_of_stream(sock):
    """True when the peer closed normally (no more bytes, no reset)."""
    sock.settimeout(WAIT_S)
    return sock.recv(1) == b""


def read_with_arrival(sock, count):
    """Up to count bytes and the time (in seconds) the kernel received the last of them, or
    None where it kept no time (it turns time stamps on some moments after the socket asks)."""
    sock.settimeout(WAIT_S)
    data, ancillary, _, _ = sock.recvmsg(count, socket.CMSG_SPACE(16))
    assert data, "the server closed the connection"
    stamps = [struct.unpack("qq", item[:16]) for level, kind, item in ancillary
              if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS]
    return data, stamps[-1][0] + stamps[-1][1] / 1e9 if stamps else None


def bytes_waiting(sock):
    """True when more bytes are already queued on the socket."""
    timeout = sock.gettimeout()
    sock.settimeout(0)  # with a timeout, Python would wait for the bytes first
    try:
        return bool(sock.recv(1, socket.MSG_PEEK))
    except BlockingIOError:
        return False
    finally:
        sock.settimeout(timeout)


class BytesOnTheWire(unittest.TestCase):
    def test_each_fault_puts_exactly_its_bytes_on_the_wire(self):
        cases = [
            ("garbage between frames", ALLOC, {"name": "garbage"}, "001234" + ALLOC_5),
            ("chosen garbage", ALLOC, {"name": "garbage", "bytes": "fe01"}, "fe01" + ALLOC_5),
            ("wrong end byte", ALLOC, {"name": "badEnd"}, ALLOC_5[:-2] + "00"),
            ("unknown id", ALLOC, {"name": "unknownId"}, "ff0600" "0000" "05000000" "fe"),
            ("chosen unknown id", ALLOC, {"name": "unknownId", "id": 0x4321},
             "ff0600" "2143" "05000000" "fe"),
            ("L shorter than the fields need", ALLOC, {"name": "shortLength"},
             "ff0500" "0200" "050000" "fe"),
            ("L longer than the frame", ALLOC, {"name": "longLength", "by": 2},
             "ff0800" "0200" "05000000" "fe"),
            ("a body longer than its fields", ALLOC, {"name": "padBody"},
             "ff0700" "0200" "05000000" "00" "fe"),
            ("a prefix larger than the body", NAME, {"name": "bigPrefix"},
             "ff0500" "0900" "036162" "fe"),
            ("a prefix of six groups", NAME, {"name": "longPrefix"},
             "ff0a00" "0900" "828080808000" "6162" "fe"),
            ("split at a byte", ALLOC, {"name": "splitAt", "at": 2, "delayMs": 1}, ALLOC_5),
            ("split at every byte in turn", ALLOC, {"name": "splitEvery", "delayMs": 1},
             ALLOC_5 * 9),
        ]
        with ServerProcess() as server:
            client = Client(server)
            for name, message, fault, expected in cases:
                with self.subTest(name):
                    server.ok("send", conn=client.conn, fault=fault, **message)
                    self.assertEqual(server.wait("sent", conn=client.conn)["bytes"], expected)
                    data, _ = read_exactly(client.sock, len(expected) // 2)
                    self.assertEqual(data.hex(), expected)
            # Nothing more came than the faults' bytes.
            server.ok("send", conn=client.conn, **ALLOC)
            self.assertEqual(read_exactly(client.sock, 10)[0].hex(), ALLOC_5)

    def test_a_split_frame_comes_in_two_writes_with_a_pause(self):
        # A client that comes to read after the second write finds both in its buffer and
        # cannot see the split: the frame is sent again with a longer pause.
        with ServerProcess() as server:
            client = Client(server)
            for delay_ms in LATE_READER_PAUSES_MS:
                started = time.monotonic()
                server.ok("send", conn=client.conn, fault={"name": "splitAt", "at": 3,
                                                           "delayMs": delay_ms}, **ALLOC)
                client.sock.settimeout(WAIT_S)
                first = client.sock.recv(64)
                rest, _ = read_exactly(client.sock, 10 - len(first))
                self.assertEqual((first + rest).hex(), ALLOC_5)
                self.assertGreaterEqual(time.monotonic() - started, delay_ms / 1000)
                if len(first) < 10:
                    break
            else:
                self.fail("the client read each split frame only after its second write")
            self.assertEqual(len(first), 3)

    def test_bytewise_writes_one_byte_at_a_time(self):
        # The pauses are timed by when the kernel received each byte, not by when this client
        # came to read it. A second byte already waiting when the first is read may have been
        # merged into the first's arrival (the kernel merges queued writes, keeping the later
        # time), and a byte may come before the kernel keeps times: then the frame is sent again
        # with longer pauses.
        with ServerProcess() as server:
            client = Client(server)
            client.sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
            for delay_ms in LATE_READER_PAUSES_MS:
                server.ok("send", conn=client.conn, fault={"name": "bytewise", "delayMs": delay_ms},
                          **ALLOC)
                data, arrivals, late = b"", [], False
                while len(data) < 10:
                    chunk, arrival = read_with_arrival(client.sock, 1)
                    data += chunk
                    arrivals.append(arrival)
                    late = late or (len(data) == 1 and bytes_waiting(client.sock))
                self.assertEqual(data.hex(), ALLOC_5)
                if not late and None not in (arrivals[0], arrivals[-1]):
                    break
            else:
                self.fail("the second byte had always come when the first was read (no pause, or "
                          "a client late at every pause length), or the kernel kept no arrival times")
            # Nine pauses lie between the ten bytes.
            self.assertGreaterEqual(arrivals[-1] - arrivals[0], 9 * delay_ms / 1000 * 0.99)

    def test_a_fault_armed_for_the_next_frame_hits_the_servers_own_reply(self):
        with ServerProcess() as server:
            server.ok("fault", fault={"name": "badEnd", "byte": 0x7E})
            client = Client(server)
            client.send("CS_RequestUserID", deviceId="d", resolution="1x1")
            self.assertEqual(read_exactly(client.sock, 10)[0].hex(),
                             "ff0600" "0200" "01000000" "7e")
            server.ok("fault", conn=client.conn, fault={"name": "garbage"}, frames=2)
            for _ in range(3):
                client.send("CS_RequestUserID", deviceId="d", resolution="1x1")
            self.assertEqual(read_exactly(client.sock, 13 + 13 + 10)[0].hex(),
                             "001234" + "ff0600020001000000fe" + "001234"
                             + "ff0600020001000000fe" + "ff0600020001000000fe")

    def test_a_fault_that_does_not_fit_the_kind_is_refused(self):
        with ServerProcess() as server:
            client = Client(server)
            for fault in ({"name": "bigPrefix"}, {"name": "splitAt", "at": 10},
                          {"name": "nothing"}, {"name": "garbage", "bytes": "zz"},
                          {"name": "badEnd", "byte": 0xFE}, {"name": "garbage", "extra": 1}):
                with self.subTest(fault=fault):
                    self.assertEqual(server.command("send", conn=client.conn, fault=fault,
                                                    **ALLOC)["event"], "commandError")


class Closes(unittest.TestCase):
    def test_the_server_closes_mid_frame_after_a_frame_or_by_command(self):
        cases = [
            ("mid-frame", {"fault": {"name": "closeMid", "at": 4}, **ALLOC}, "ff060002"),
            ("after a frame", {"fault": {"name": "closeAfter"}, **ALLOC}, ALLOC_5),
        ]
        with ServerProcess() as server:
            for name, send, expected in cases:
                with self.subTest(name):
                    client = Client(server)
                    server.ok("send", conn=client.conn, **send)
                    data, _ = read_exactly(client.sock, len(expected) // 2)
                    self.assertEqual(data.hex(), expected)
                    self.assertTrue(end_of_stream(client.sock))
                    client.close()
                    server.wait("disconnected", conn=client.conn)
            client = Client(server)
            server.ok("send", conn=client.conn, **ALLOC)
            server.ok("close", conn=client.conn)
            self.assertEqual(read_exactly(client.sock, 10)[0].hex(), ALLOC_5)
            self.assertTrue(end_of_stream(client.sock))

    def test_a_reset_aborts_the_connection(self):
        with ServerProcess() as server:
            client = Client(server)
            server.ok("reset", conn=client.conn)
            server.wait("disconnected", conn=client.conn, reason="reset by command")
            client.sock.settimeout(WAIT_S)
            with self.assertRaises(ConnectionResetError):
                client.sock.recv(1)


class Reading(unittest.TestCase):
    FRAME = bytes.fromhex("ff0600" "0700" "05000000" "fe")  # CS_CommitScore 5

    def test_when_the_server_stops_reading_the_clients_sends_time_out_then_arrive(self):
        # Logouts with a body they do not use: each is refused whole, one event per frame.
        size = 60_006
        frame = bytes.fromhex("ff" "62ea" "0400") + bytes(size - 6) + b"\xfe"
        with ServerProcess() as server:
            client = Client(server)
            server.ok("reading", conn=client.conn, mode="stop")
            client.sock.settimeout(0.5)
            sent = 0
            with self.assertRaises(socket.timeout):
                while sent < 256 << 20:
                    sent += client.sock.send(frame[sent % size:])
            self.assertFalse([e for e in server.seen if e["event"] == "protocolError"])
            server.ok("reading", conn=client.conn, mode="normal")
            client.sock.settimeout(WAIT_S)
            client.sock.sendall(frame[sent % size:] if sent % size else b"")
            client.sock.sendall(self.FRAME)
            server.wait("refused", conn=client.conn, kind="CS_CommitScore")
            refused = [e["reason"] for e in server.seen if e["event"] == "protocolError"]
            self.assertEqual(refused, ["CS_GamePlayerLogout refused: the fields use 0 of the "
                                       "body's 60000 bytes at body offset 0"] * -(-sent // size))

    def test_slow_reads_take_a_few_bytes_per_interval(self):
        with ServerProcess() as server:
            client = Client(server)
            server.ok("reading", conn=client.conn, mode="slow", bytes=2, intervalMs=DELAY_MS)
            started = time.monotonic()
            client.sock.sendall(self.FRAME)
            server.wait("refused", conn=client.conn, kind="CS_CommitScore")
            # Five reads of two bytes, with an interval after each of the first four.
            self.assertGreaterEqual(time.monotonic() - started, 4 * DELAY_MS / 1000 * 0.99)
            self.assertTrue(all(e["event"] != "protocolError" for e in server.seen))


if __name__ == "__main__":
    unittest.main()
