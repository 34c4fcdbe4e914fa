#!/usr/bin/env python3
"""A test and development peer of the game-server protocol, on loopback only.

    game_server.py --host 127.0.0.1 --port 0 [--ids FILE] [--scenario FILE] [--state FILE]

The first stdout line is a JSON "listening" event with the bound port; every later line is a
JSON event. JSON command lines on stdin steer it. README.md beside this file lists both.
"""

import argparse
import collections
import heapq
import ipaddress
import json
import os
import selectors
import signal
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import faults  # noqa: E402
import kinds  # noqa: E402
import registry  # noqa: E402
import wire  # noqa: E402

READ_CHUNK = 4096
MAX_COMMAND_LINE = 1 << 20
CLOSE_GRACE_S = 5.0  # after our close, how long the peer has to close its side
EVENT_BYTES_SHOWN = 256  # dropped bytes shown in a protocolError event


class CommandError(ValueError):
    pass


def loopback_address(host):
    """The address to bind for a loopback host text, or None when it is not loopback."""
    if host == "localhost":
        host = "127.0.0.1"
    try:
        address = ipaddress.ip_address(host)
    except ValueError:
        return None
    return str(address) if address.is_loopback else None


def shown(data):
    text = bytes(data[:EVENT_BYTES_SHOWN]).hex()
    return text + ("..." if len(data) > EVENT_BYTES_SHOWN else "")


class Connection:
    def __init__(self, conn_id, sock, peer, parser):
        self.conn_id = conn_id
        self.sock = sock
        self.peer = peer
        self.parser = parser
        self.steps = collections.deque()  # write steps not yet done
        self.pending = b""  # the rest of a write the socket has not taken yet
        self.waiting = False  # a pause step is running
        self.read_mode = "normal"  # normal, stop or slow
        self.slow = (1, 0.05)  # bytes and seconds per read in slow mode
        self.read_held = False  # a slow read waits for its interval
        self.closing = False  # our side is shut; waiting for the peer's close
        self.closed = False
        self.user = None
        self.armed = collections.deque()
        self.last_input = time.monotonic()
        self.idle_check = 0  # only the latest idle check of a connection acts


class Server:
    def __init__(self, protocol, reg, state_path, out):
        self.protocol = protocol
        self.registry = reg
        self.state_path = state_path
        self.out = out
        self.selector = selectors.DefaultSelector()
        self.timers = []
        self.timer_seq = 0
        self.connections = {}
        self.next_conn = 1
        self.armed = collections.deque()  # faults for the next frames sent on any connection
        self.idle_timeout = None
        self.receive_cap = wire.MAX_FRAME
        self.stopping = None
        self.listener = None
        self.command_buffer = bytearray()

    # --- events ----------------------------------------------------------------------------

    def emit(self, event, **fields):
        # ensure_ascii escapes every control and non-ASCII character a client may send, so a
        # text can never break a line or forge another event.
        line = json.dumps({"event": event, **fields}, ensure_ascii=True, separators=(",", ":"))
        try:
            self.out.write(line + "\n")
            self.out.flush()
        except (BrokenPipeError, ValueError):
            pass  # nobody reads the events any more; the server keeps serving

    # --- timers ----------------------------------------------------------------------------

    def after(self, seconds, callback):
        self.timer_seq += 1
        heapq.heappush(self.timers, (time.monotonic() + seconds, self.timer_seq, callback))

    def run_timers(self):
        now = time.monotonic()
        while self.timers and self.timers[0][0] <= now:
            _, _, callback = heapq.heappop(self.timers)
            callback()

    def next_timeout(self):
        if not self.timers:
            return None
        return max(0.0, self.timers[0][0] - time.monotonic())

    # --- set-up ----------------------------------------------------------------------------

    def listen(self, address, port):
        family = socket.AF_INET6 if ":" in address else socket.AF_INET
        self.listener = socket.socket(family, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((address, port))
        self.listener.listen(16)
        self.listener.setblocking(False)
        self.selector.register(self.listener, selectors.EVENT_READ, self.on_accept)
        return self.listener.getsockname()[1]

    def watch_stdin(self, fd):
        try:
            os.set_blocking(fd, False)
            self.selector.register(fd, selectors.EVENT_READ, lambda: self.on_stdin(fd))
        except (OSError, ValueError):
            # A file or /dev/null cannot be polled: its commands are read once, now.
            try:
                os.set_blocking(fd, True)
                with os.fdopen(os.dup(fd), "rb") as stream:
                    data = stream.read()
            except OSError:
                return
            for line in data.splitlines():
                if line.strip():
                    self.command_line(line)

    def watch_signals(self):
        reader, writer = socket.socketpair()
        reader.setblocking(False)
        writer.setblocking(False)
        self.signal_pipe = (reader, writer)
        signal.set_wakeup_fd(writer.fileno(), warn_on_full_buffer=False)
        for number, name in ((signal.SIGTERM, "SIGTERM"), (signal.SIGINT, "SIGINT")):
            signal.signal(number, lambda *_, name=name: self.stop(name))
        self.selector.register(reader, selectors.EVENT_READ, lambda: reader.recv(64))

    def stop(self, reason):
        if self.stopping is None:
            self.stopping = reason
        if reason in ("SIGTERM", "SIGINT"):
            # Once stopping, a further signal must not end the shutdown by the signal: the
            # interpreter drops its own handlers as it exits, so the server ignores them now.
            signal.signal(signal.SIGTERM, signal.SIG_IGN)
            signal.signal(signal.SIGINT, signal.SIG_IGN)

    def run(self):
        while self.stopping is None:
            for key, _ in self.selector.select(self.next_timeout()):
                if self.stopping is not None:
                    break
                key.data()
            self.run_timers()
        for conn in list(self.connections.values()):
            self.drop(conn, "server stopped")
        self.listener.close()
        self.emit("stopped", reason=self.stopping)

    # --- connections -----------------------------------------------------------------------

    def on_accept(self):
        try:
            sock, peer = self.listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        except OSError as error:
            self.emit("warning", reason=f"accept failed: {error.strerror}")
            return
        sock.setblocking(False)
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = Connection(self.next_conn, sock, f"{peer[0]}:{peer[1]}",
                          wire.FrameParser(self.protocol.by_id, self.receive_cap))
        self.next_conn += 1
        self.connections[conn.conn_id] = conn
        self.selector.register(sock, selectors.EVENT_READ, lambda: self.on_socket(conn))
        self.emit("connected", conn=conn.conn_id, peer=conn.peer)
        self.arm_idle_check(conn)

    def update_interest(self, conn):
        if conn.closed:
            return
        mask = 0
        if conn.read_mode != "stop" and not conn.read_held:
            mask |= selectors.EVENT_READ
        if conn.pending:
            mask |= selectors.EVENT_WRITE
        try:
            key = self.selector.get_key(conn.sock)
        except KeyError:
            key = None
        if key is None and mask:
            self.selector.register(conn.sock, mask, lambda: self.on_socket(conn))
        elif key is not None and not mask:
            self.selector.unregister(conn.sock)
        elif key is not None and key.events != mask:
            self.selector.modify(conn.sock, mask, key.data)

    def on_socket(self, conn):
        if conn.closed:
            return
        if conn.pending:
            self.flush(conn)
        if conn.closed or conn.read_mode == "stop" or conn.read_held:
            return
        limit = conn.slow[0] if conn.read_mode == "slow" else READ_CHUNK
        try:
            data = conn.sock.recv(limit)
        except (BlockingIOError, InterruptedError):
            return
        except OSError as error:
            self.drop(conn, f"receive failed: {error.strerror or error}")
            return
        if not data:
            self.drop(conn, "closed by our close" if conn.closing else "peer closed")
            return
        conn.last_input = time.monotonic()
        if conn.read_mode == "slow":
            conn.read_held = True
            self.update_interest(conn)
            self.after(conn.slow[1], lambda: self.release_read(conn))
        self.on_data(conn, data)

    def release_read(self, conn):
        conn.read_held = False
        self.update_interest(conn)

    def on_data(self, conn, data):
        try:
            items = conn.parser.feed(data)
        except wire.Overflow as error:
            self.emit("protocolError", conn=conn.conn_id, reason=str(error), bytes="")
            self.drop(conn, "receive cap exceeded", reset=True)
            return
        for item in items:
            if conn.closed:
                return
            if isinstance(item, wire.Problem):
                self.emit("protocolError", conn=conn.conn_id, reason=item.reason,
                          bytes=shown(item.data))
                continue
            self.emit("received", conn=conn.conn_id, kind=item.kind, id=item.message_id,
                      fields=item.values)
            try:
                self.handle(conn, item.kind, item.values)
            except Exception as error:  # a server fault must not end the server
                self.emit("internalError", conn=conn.conn_id,
                          reason=f"{type(error).__name__}: {error}")
                self.drop(conn, "internal error", reset=True)
                return

    def drop(self, conn, reason, reset=False):
        if conn.closed:
            return
        conn.closed = True
        try:
            self.selector.unregister(conn.sock)
        except (KeyError, ValueError):
            pass
        if reset:
            conn.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.sock.close()
        del self.connections[conn.conn_id]
        if conn.user is not None:
            self.emit("logout", conn=conn.conn_id, user=conn.user.user_id, reason="disconnected")
        self.emit("disconnected", conn=conn.conn_id, reason=reason)

    def arm_idle_check(self, conn):
        conn.idle_check += 1
        check = conn.idle_check

        def run():
            if check != conn.idle_check or self.idle_timeout is None or conn.closed:
                return
            due = conn.last_input + self.idle_timeout - time.monotonic()
            if due <= 0:
                self.drop(conn, f"idle for {self.idle_timeout:g} s")
            else:
                self.after(due, run)
        run()

    # --- sending ---------------------------------------------------------------------------

    def send(self, conn, kind, values, fault=None):
        """Queues one message; fault (or the next armed one) changes how it goes out."""
        if conn.closing:
            self.emit("warning", conn=conn.conn_id, reason=f"{kind} not sent: the connection "
                      "is closing")
            return
        chosen = fault is not None
        if fault is None:
            armed = conn.armed or self.armed
            if armed:
                fault, left = armed[0]
                if left <= 1:
                    armed.popleft()
                else:
                    armed[0] = (fault, left - 1)
        message_id = self.protocol.ids[kind]
        fields = kinds.FIELDS[kind]
        steps = [("data", wire.encode_frame(message_id, fields, values))]
        if fault is not None:
            try:
                steps = faults.plan(fault, message_id, fields, values, self.protocol.unused_id())
            except faults.FaultError as error:
                if chosen:
                    raise
                self.emit("warning", conn=conn.conn_id, reason=f"armed fault not applied to "
                          f"{kind}: {error}")
                fault = None
        event = {"conn": conn.conn_id, "kind": kind, "id": message_id, "fields": values,
                 "bytes": faults.wire_bytes(steps).hex()}
        if fault is not None:
            event["fault"] = fault
        self.emit("sent", **event)
        self.queue(conn, steps)

    def queue(self, conn, steps):
        if conn.closing:
            raise CommandError(f"connection {conn.conn_id} is closing")
        conn.steps.extend(steps)
        self.flush(conn)

    def flush(self, conn):
        while not conn.closed:
            if conn.pending:
                try:
                    written = conn.sock.send(conn.pending)
                except (BlockingIOError, InterruptedError):
                    written = 0
                except OSError as error:
                    self.drop(conn, f"send failed: {error.strerror or error}")
                    return
                conn.pending = conn.pending[written:]
                if conn.pending:
                    self.update_interest(conn)
                    return
            if conn.waiting or not conn.steps:
                self.update_interest(conn)
                return
            step = conn.steps.popleft()
            if step[0] == "data":
                conn.pending = step[1]
            elif step[0] == "pause":
                conn.waiting = True
                self.after(step[1], lambda: self.end_pause(conn))
            elif step[0] == "close":
                self.close_gracefully(conn)
                return

    def end_pause(self, conn):
        conn.waiting = False
        self.flush(conn)

    def close_gracefully(self, conn):
        """Shuts our side (the peer reads the end of the stream) and reads on until the peer
        closes too, so that unread input cannot turn the close into a reset."""
        if conn.closing or conn.closed:
            return
        conn.closing = True
        conn.steps.clear()
        try:
            conn.sock.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self.emit("closing", conn=conn.conn_id)
        self.after(CLOSE_GRACE_S, lambda: self.drop(conn, "closed by us"))

    # --- the protocol's rules --------------------------------------------------------------

    def save_state(self):
        if self.state_path is None:
            return
        try:
            registry.write_atomically(self.state_path, self.registry.state())
        except OSError as error:
            self.emit("warning", reason=f"the state file {self.state_path} was not written: "
                      f"{error.strerror or error}")

    def refuse(self, conn, kind, reason):
        self.emit("refused", conn=conn.conn_id, kind=kind, reason=reason)

    def handle(self, conn, kind, values):
        reg = self.registry
        if kinds.DIRECTION[kind] != kinds.CLIENT_TO_SERVER:
            self.refuse(conn, kind, "a server-to-client kind came from the client")
            return
        if kind == "CS_RequestUserID":
            try:
                user, fresh = reg.allocate(values["deviceId"])
            except registry.PolicyError as error:
                self.refuse(conn, kind, str(error))
                return
            parts = values["resolution"].split(self.protocol.separator)
            resolution = None
            if len(parts) == 2 and all(p.isascii() and p.isdigit() for p in parts):
                resolution = {"width": int(parts[0]), "height": int(parts[1])}
            else:
                self.emit("warning", conn=conn.conn_id,
                          reason=f"the resolution {values['resolution']!r} is not width"
                          f"{self.protocol.separator}height")
            self.emit("userAllocated", conn=conn.conn_id, user=user.user_id, fresh=fresh,
                      device=values["deviceId"], resolution=resolution)
            if fresh:
                self.save_state()
            self.send(conn, "SC_AllocUserID", {"userId": user.user_id})
        elif kind == "CS_GamePlayerLogin":
            if conn.user is not None:
                self.emit("logout", conn=conn.conn_id, user=conn.user.user_id,
                          reason="logged in again")
                conn.user = None
            user, made, reason = reg.login(values["userId"])
            if user is None:
                self.refuse(conn, kind, reason)
                return
            conn.user = user
            rewarded = reg.daily_reward_due(user)
            self.emit("login", conn=conn.conn_id, user=user.user_id, new=made)
            self.save_state()
            if rewarded:
                self.emit("dailyReward", conn=conn.conn_id, user=user.user_id,
                          day=user.reward_day)
                self.send(conn, "SC_RewardDaily", {})
        elif conn.user is None:
            self.refuse(conn, kind, "not logged in")
            if kind == "CS_RequestChangeName":
                self.send(conn, "SC_RequestChangeNameResp", {"result": 0})
        elif kind == "CS_GamePlayerLogout":
            self.emit("logout", conn=conn.conn_id, user=conn.user.user_id, reason="logout")
            conn.user = None
        elif kind == "CS_CommitScore":
            reg.commit(conn.user, values["score"])
            self.emit("commit", conn=conn.conn_id, user=conn.user.user_id, score=values["score"])
            self.save_state()
        elif kind == "CS_RequestRank":
            self.send(conn, "SC_ResponRank", reg.rank_reply(conn.user))
        elif kind == "CS_RequestChangeName":
            reason = reg.rename(conn.user, values["newName"])
            self.emit("rename", conn=conn.conn_id, user=conn.user.user_id,
                      name=values["newName"], accepted=reason is None, reason=reason)
            if reason is None:
                self.save_state()
            self.send(conn, "SC_RequestChangeNameResp", {"result": 1 if reason is None else 0})

    # --- the control channel ---------------------------------------------------------------

    def on_stdin(self, fd):
        try:
            data = os.read(fd, 65536)
        except (BlockingIOError, InterruptedError):
            return
        if not data:
            # Without a controller the server goes on serving (a dev server runs detached).
            self.selector.unregister(fd)
            data = b"\n"
        self.command_buffer += data
        while True:
            end = self.command_buffer.find(b"\n")
            if end < 0:
                if len(self.command_buffer) > MAX_COMMAND_LINE:
                    self.command_buffer.clear()
                    self.emit("commandError", reason="a command line is over 1 MiB")
                return
            line = bytes(self.command_buffer[:end])
            del self.command_buffer[:end + 1]
            if line.strip():
                self.command_line(line)

    def command_line(self, line):
        try:
            command = json.loads(line)
        except ValueError as error:
            self.emit("commandError", reason=f"not JSON: {error}")
            return
        self.apply(command)

    def apply(self, command):
        tag = command.get("tag") if isinstance(command, dict) else None
        name = command.get("command") if isinstance(command, dict) else None
        try:
            handler = getattr(self, "command_" + name, None) if isinstance(name, str) else None
            if handler is None:
                raise CommandError(f"no command {name!r}")
            handler(command)
        except (CommandError, registry.PolicyError, faults.FaultError,
                wire.EncodeError) as error:
            self.emit("commandError", command=name, tag=tag, reason=str(error))
            return False
        self.emit("ok", command=name, tag=tag)
        return True

    def connection(self, command):
        conn = self.connections.get(command.get("conn"))
        if conn is None:
            raise CommandError(f"no connection {command.get('conn')!r}")
        return conn

    def message_values(self, command):
        kind = command.get("kind")
        if kind not in kinds.FIELDS:
            raise CommandError(f"no message kind {kind!r}")
        given = command.get("fields", {})
        if not isinstance(given, dict):
            raise CommandError("fields is an object")
        defaults = {"string": "", "int32": 0, "uint8": 0}
        values = {name: given.get(name, defaults[field_type])
                  for name, field_type in kinds.FIELDS[kind]}
        unknown = set(given) - set(values)
        if unknown:
            raise CommandError(f"{kind} has no field {', '.join(sorted(unknown))}")
        wire.encode_fields(kinds.FIELDS[kind], values, bytearray())
        return kind, values

    def command_send(self, command):
        conn = self.connection(command)
        kind, values = self.message_values(command)
        self.send(conn, kind, values, command.get("fault"))

    def command_raw(self, command):
        conn = self.connection(command)
        try:
            data = bytes.fromhex(command.get("hex"))
        except (TypeError, ValueError):
            raise CommandError("raw takes hex bytes") from None
        self.emit("sentRaw", conn=conn.conn_id, bytes=data.hex())
        self.queue(conn, [("data", data)])

    def command_fault(self, command):
        fault = command.get("fault")
        faults.check(fault)
        count = command.get("frames", 1)
        if not isinstance(count, int) or isinstance(count, bool) or count < 1:
            raise CommandError("frames is a count of at least 1")
        target = self.connection(command).armed if "conn" in command else self.armed
        target.append((fault, count))

    def command_reading(self, command):
        conn = self.connection(command)
        mode = command.get("mode")
        if mode not in ("normal", "stop", "slow"):
            raise CommandError("reading mode is normal, stop or slow")
        if mode == "slow":
            fault = {"name": "slow", **{k: command[k] for k in ("bytes", "intervalMs")
                                        if k in command}}
            size = faults.int_param(fault, "bytes", 1, 1, READ_CHUNK)
            interval = faults.int_param(fault, "intervalMs", 50, 0, 60000) / 1000.0
            conn.slow = (size, interval)
        conn.read_mode = mode
        self.update_interest(conn)

    def command_close(self, command):
        conn = self.connection(command)
        self.queue(conn, [("close",)])

    def command_reset(self, command):
        self.drop(self.connection(command), "reset by command", reset=True)

    def command_set(self, command):
        policy = command.get("policy")
        if not isinstance(policy, dict):
            raise CommandError("set takes a policy object")
        policy = dict(policy)
        idle = policy.pop("idleTimeoutS", self.idle_timeout)
        cap = policy.pop("receiveCap", self.receive_cap)
        if idle is not None and (not isinstance(idle, (int, float)) or isinstance(idle, bool)
                                 or idle <= 0):
            raise CommandError("idleTimeoutS is a number of seconds above 0, or null")
        if not isinstance(cap, int) or isinstance(cap, bool) or not 8 <= cap <= wire.MAX_FRAME:
            raise CommandError(f"receiveCap is 8 to {wire.MAX_FRAME} bytes")
        self.registry.set_policy(policy)
        self.idle_timeout = idle
        self.receive_cap = cap
        for conn in list(self.connections.values()):
            conn.parser.cap = cap
            self.arm_idle_check(conn)

    def command_clock(self, command):
        self.registry.set_clock(command.get("date"))

    def command_scores(self, command):
        keep = {c.user.user_id for c in self.connections.values() if c.user is not None}
        self.registry.set_scores(command.get("rows"), bool(command.get("clear")), keep)
        self.save_state()

    def command_dump(self, command):
        self.emit("registry", nextUserId=self.registry.next_id,
                  users=[u.as_json() for u in self.registry.users.values()],
                  loggedIn={str(c.conn_id): c.user.user_id
                            for c in self.connections.values() if c.user is not None})

    def command_stop(self, command):
        self.stop("command")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Test and development peer of the game-server "
                                     "protocol. It listens on loopback only.")
    parser.add_argument("--host", default="127.0.0.1", help="a loopback address (127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--ids", default=kinds.DEFAULT_DESIGN_FILE,
                        help="design file holding the messages section")
    parser.add_argument("--scenario", help="JSON list of commands applied at start, before any client is served")
    parser.add_argument("--state", help="registry file, read at start, rewritten on change")
    args = parser.parse_args(argv)

    def fail(message):
        print(f"game_server: {message}", file=sys.stderr)
        return 2

    address = loopback_address(args.host)
    if address is None:
        return fail(f"refusing to listen on {args.host!r}: only loopback addresses "
                    "(127.0.0.0/8, ::1, localhost) are served")
    if not 0 <= args.port <= 65535:
        return fail(f"port {args.port} is not 0 to 65535")
    try:
        protocol = kinds.load_protocol(args.ids)
    except kinds.IdsError as error:
        return fail(str(error))
    reg = registry.Registry()
    if args.state:
        try:
            document = registry.read_state(args.state)
            if document is not None:
                reg.load_state(document, args.state)
        except registry.StateError as error:
            return fail(f"{error} (the file is left as it is)")
    server = Server(protocol, reg, args.state, sys.stdout)
    if args.scenario:
        try:
            with open(args.scenario, encoding="utf-8") as stream:
                commands = json.load(stream)
        except (OSError, ValueError) as error:
            return fail(f"cannot read the scenario {args.scenario}: {error}")
        if not isinstance(commands, list):
            return fail(f"the scenario {args.scenario} is not a list of commands")
    try:
        port = server.listen(address, args.port)
    except OSError as error:
        return fail(f"cannot listen on {address} port {args.port}: {error.strerror or error}")
    server.watch_signals()
    server.emit("listening", host=address, port=port, ids=args.ids,
                separator=protocol.separator, messageIds=protocol.ids)
    if args.scenario:
        for command in commands:
            if not server.apply(command):
                return fail(f"the scenario {args.scenario} has a command that failed")
    server.watch_stdin(sys.stdin.fileno())
    server.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
