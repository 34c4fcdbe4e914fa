"""Runs the test server as its own process and talks to it: its events, its commands, and
clients on real loopback sockets."""

import json
import os
import queue
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.normpath(os.path.join(HERE, "..", "..", "..", "Tools", "TestServer"))
SERVER = os.path.join(TOOL, "game_server.py")
IDS = os.path.join(HERE, "message_ids.json")
WAIT_S = 10.0

sys.path.insert(0, TOOL)

import kinds  # noqa: E402
import wire  # noqa: E402

PROTOCOL = kinds.load_protocol(IDS)


class ServerProcess:
    def __init__(self, *extra, ids=IDS, policy=None):
        self.process = subprocess.Popen(
            [sys.executable, SERVER, "--host", "127.0.0.1", "--port", "0", "--ids", ids, *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.events = queue.Queue()
        self.lines = []  # every raw stdout line, for checks on the log itself
        self.seen = []
        self.waiting = []  # events that came but were not taken yet
        self.tag = 0
        self.sockets = []  # closed when the server is
        threading.Thread(target=self._read, daemon=True).start()
        first = self.next_event(lambda e: True)
        assert first["event"] == "listening", first
        self.port = first["port"]
        if policy is not None:
            self.ok("set", policy=policy)

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line)
            self.events.put(json.loads(line))
        self.events.put(None)

    def next_event(self, match, timeout=WAIT_S):
        """The earliest event not yet taken that matches; each event is taken at most once, and
        every event that came stays in self.seen."""
        for index, event in enumerate(self.waiting):
            if match(event):
                return self.waiting.pop(index)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no matching event in time; seen: "
                                     + json.dumps(self.seen[-20:]))
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if event is None:
                self.events.put(None)
                raise AssertionError("the server's output ended; stderr: "
                                     + self.process.stderr.read().decode(errors="replace"))
            self.seen.append(event)
            if match(event):
                return event
            self.waiting.append(event)

    def wait(self, name, **fields):
        return self.next_event(lambda e: e["event"] == name
                               and all(e.get(k) == v for k, v in fields.items()))

    def command(self, name, **fields):
        """Sends a command and waits for its answer; gives the answer event."""
        self.tag += 1
        self.process.stdin.write((json.dumps({"command": name, "tag": self.tag, **fields})
                                  + "\n").encode())
        self.process.stdin.flush()
        tag = self.tag
        return self.next_event(lambda e: e["event"] in ("ok", "commandError")
                               and e.get("tag") == tag)

    def ok(self, name, **fields):
        answer = self.command(name, **fields)
        assert answer["event"] == "ok", answer
        return answer

    def registry(self):
        """The registry as the server shows it now."""
        self.ok("dump")
        return next(e for e in reversed(self.seen) if e["event"] == "registry")

    def stop(self, signal_it=True):
        # A test that has signalled the server itself waits without a second signal: one that
        # came while the interpreter shuts down, its handlers gone, would end it by the signal.
        if signal_it and self.process.poll() is None:
            self.process.terminate()
        try:
            return self.process.wait(timeout=WAIT_S)
        finally:
            for stream in (self.process.stdin, self.process.stderr):
                stream.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        for sock in self.sockets:
            sock.close()
        self.stop()
        self.process.stdout.close()


class Client:
    """A game client on a loopback socket: sends kinds by name, reads the server's kinds."""

    def __init__(self, server):
        self.server = server
        self.sock = socket.create_connection(("127.0.0.1", server.port), timeout=WAIT_S)
        server.sockets.append(self.sock)
        self.parser = wire.FrameParser(PROTOCOL.by_id)
        self.inbox = []
        self.conn = server.wait("connected")["conn"]

    def send(self, kind, **values):
        self.sock.sendall(wire.encode_frame(PROTOCOL.ids[kind], kinds.FIELDS[kind], values))

    def receive(self, kind):
        """The next message the server sent; it must be of this kind."""
        while not self.inbox:
            data = self.sock.recv(65536)
            assert data, "the server closed the connection"
            for item in self.parser.feed(data):
                assert isinstance(item, wire.Message), item.reason
                self.inbox.append(item)
        message = self.inbox.pop(0)
        assert message.kind == kind, (message.kind, message.values)
        return message.values

    def kinds_until(self, kind):
        """The kinds the server sends up to and including the next one of this kind."""
        seen = []
        while not seen or seen[-1] != kind:
            while not self.inbox:
                data = self.sock.recv(65536)
                assert data, "the server closed the connection"
                self.inbox += self.parser.feed(data)
            seen.append(self.inbox.pop(0).kind)
        return seen

    def login(self, user_id):
        self.send("CS_GamePlayerLogin", userId=user_id)
        return self.server.wait("login", conn=self.conn)

    def close(self):
        self.sock.close()


def read_exactly(sock, count, timeout=WAIT_S):
    """Reads count bytes; gives them and the sizes of the reads that brought them."""
    sock.settimeout(timeout)
    data = bytearray()
    reads = []
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            break
        data += chunk
        reads.append(len(chunk))
    return bytes(data), reads


def linger_reset(sock):
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    sock.close()
