"""The server as a process: where it listens, how it ends, what it logs, what it keeps."""

import json
import os
import random
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness import IDS, SERVER, WAIT_S, Client, ServerProcess, linger_reset, read_exactly

NO_REWARDS = {"dailyReward": "never"}


def run_to_end(*args, ids=IDS):
    """Starts the server with these arguments where it is expected to refuse to start."""
    return subprocess.run([sys.executable, SERVER, "--ids", ids, *args], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=WAIT_S)


class Listening(unittest.TestCase):
    def test_a_host_that_is_not_loopback_is_refused_at_start(self):
        for host in ("0.0.0.0", "192.0.2.1", "::", "10.1.2.3", "example.invalid", ""):
            with self.subTest(host=host):
                result = run_to_end("--host", host, "--port", "0")
                self.assertEqual(result.returncode, 2)
                self.assertIn("only loopback addresses", result.stderr)
                self.assertEqual(result.stdout, "")

    def test_port_zero_gives_an_ephemeral_port_on_loopback(self):
        with ServerProcess() as server:
            self.assertGreater(server.port, 0)
            Client(server)
        with ServerProcess("--host", "localhost") as server:
            Client(server)

    def test_missing_or_broken_ids_refuse_the_start(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(folder, "design.json")
            with open(broken, "w") as stream:
                json.dump({"messages": {"kinds": []}}, stream)
            for ids, reason in ((os.path.join(folder, "none.json"), "cannot read the message ids"),
                                (broken, "no id for CS_RequestUserID")):
                with self.subTest(ids=ids):
                    result = run_to_end("--port", "0", ids=ids)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(reason, result.stderr)


class Ending(unittest.TestCase):
    def test_sigterm_ends_it_with_status_zero(self):
        server = ServerProcess(policy=NO_REWARDS)
        client = Client(server)
        client.login(3)
        server.process.send_signal(signal.SIGTERM)
        self.assertEqual(server.stop(signal_it=False), 0)
        self.assertEqual(server.wait("stopped")["reason"], "SIGTERM")
        client.sock.settimeout(WAIT_S)
        self.assertEqual(client.sock.recv(1), b"")
        server.process.stdout.close()

    def test_a_second_signal_while_it_stops_still_ends_it_with_status_zero(self):
        pace = random.Random(7)
        for round_number in range(20):
            with self.subTest(round=round_number):
                server = ServerProcess()
                server.process.send_signal(signal.SIGTERM)
                time.sleep(pace.random() * 0.02)
                if server.process.poll() is None:
                    server.process.send_signal(signal.SIGTERM)
                self.assertEqual(server.stop(signal_it=False), 0)
                server.process.stdout.close()

    def test_no_client_input_or_disconnect_ends_it(self):
        with ServerProcess() as server:
            attackers = [
                bytes(range(256)) * 4,
                bytes.fromhex("ff0000fe" "ff0100fe" "ffffff") + bytes(70000),
                bytes.fromhex("ff0600" "0900" "ffffffff0f" "fe"),
                bytes.fromhex("ffffff") * 100,
            ]
            for data in attackers:
                client = Client(server)
                client.sock.sendall(data)
                linger_reset(client.sock)
                server.wait("disconnected", conn=client.conn)
            half = Client(server)
            half.sock.sendall(bytes.fromhex("ff0600" "07"))
            half.sock.shutdown(socket.SHUT_WR)
            server.wait("disconnected", conn=half.conn)
            self.assertEqual(server.process.poll(), None)
            after = Client(server)
            after.send("CS_RequestUserID", deviceId="still", resolution="1x1")
            self.assertEqual(after.receive("SC_AllocUserID"), {"userId": 1})
            self.assertFalse([e for e in server.seen if e["event"] == "internalError"])

    def test_its_end_of_input_does_not_end_it(self):
        with ServerProcess() as server:
            server.process.stdin.close()
            client = Client(server)
            client.send("CS_RequestUserID", deviceId="d", resolution="1x1")
            self.assertEqual(client.receive("SC_AllocUserID"), {"userId": 1})
            server.process.stdin = open(os.devnull, "wb")


class Logging(unittest.TestCase):
    def test_texts_from_clients_are_logged_escaped(self):
        hostile = 'x"}\n{"event":"forged"}\r\x1b[31m\x00\u2028\u00e9'
        with ServerProcess(policy=NO_REWARDS) as server:
            client = Client(server)
            client.send("CS_RequestUserID", deviceId=hostile, resolution=hostile)
            client.receive("SC_AllocUserID")
            client.login(1)
            client.send("CS_RequestChangeName", newName=hostile[:12])
            client.receive("SC_RequestChangeNameResp")
            event = server.wait("received", kind="CS_RequestUserID")
            self.assertEqual(event["fields"], {"deviceId": hostile, "resolution": hostile})
            self.assertEqual(server.wait("userAllocated")["device"], hostile)
            server.wait("rename")
            lines = list(server.lines)
        for line in lines:
            self.assertTrue(line.endswith(b"\n"))
            self.assertTrue(all(32 <= byte < 127 for byte in line[:-1]), line)
        self.assertFalse([line for line in lines if json.loads(line)["event"] == "forged"])


class Limits(unittest.TestCase):
    def test_an_idle_client_is_closed_only_when_a_time_is_set(self):
        with ServerProcess() as server:
            kept = Client(server)
            time.sleep(0.4)
            self.assertEqual(server.registry()["loggedIn"], {})
            self.assertFalse([e for e in server.seen if e["event"] == "disconnected"])
            server.ok("set", policy={"idleTimeoutS": 1})
            busy = Client(server)
            for _ in range(15):
                busy.send("CS_RequestRank")
                time.sleep(0.1)
            self.assertEqual(server.wait("disconnected", conn=kept.conn)["reason"], "idle for 1 s")
            kept.sock.settimeout(WAIT_S)
            self.assertEqual(kept.sock.recv(1), b"")
            self.assertFalse([e for e in server.seen
                              if e["event"] == "disconnected" and e["conn"] == busy.conn])

    def test_a_frame_over_the_receive_cap_closes_its_connection_alone(self):
        with ServerProcess() as server:
            server.ok("set", policy={"receiveCap": 64})
            other = Client(server)
            client = Client(server)
            client.sock.sendall(bytes.fromhex("ff" "6400" "0900"))
            self.assertIn("over the receive cap of 64",
                          server.wait("protocolError", conn=client.conn)["reason"])
            server.wait("disconnected", conn=client.conn, reason="receive cap exceeded")
            other.send("CS_RequestUserID", deviceId="d", resolution="1x1")
            self.assertEqual(other.receive("SC_AllocUserID"), {"userId": 1})


class StateFile(unittest.TestCase):
    def test_the_registry_survives_a_restart_through_the_state_file(self):
        with tempfile.TemporaryDirectory() as folder:
            state = os.path.join(folder, "state.json")
            with ServerProcess("--state", state, policy=NO_REWARDS) as server:
                server.ok("set", policy={"firstUserId": 70})
                client = Client(server)
                client.send("CS_RequestUserID", deviceId="dev", resolution="1x1")
                self.assertEqual(client.receive("SC_AllocUserID"), {"userId": 70})
                client.login(70)
                client.send("CS_CommitScore", score=1234)
                client.send("CS_RequestChangeName", newName="Kept")
                client.receive("SC_RequestChangeNameResp")
                server.ok("scores", rows=[{"name": "Top", "score": 5000}])
            self.assertEqual(sorted(os.listdir(folder)), ["state.json"])
            with ServerProcess("--state", state, policy=NO_REWARDS) as server:
                client = Client(server)
                client.send("CS_RequestUserID", deviceId="dev", resolution="1x1")
                self.assertEqual(client.receive("SC_AllocUserID"), {"userId": 70})
                client.send("CS_RequestUserID", deviceId="new", resolution="1x1")
                self.assertEqual(client.receive("SC_AllocUserID"), {"userId": 72})
                client.login(70)
                client.send("CS_RequestRank")
                reply = client.receive("SC_ResponRank")
                self.assertEqual((reply["ownRank"], reply["ownName"], reply["nameOneAbove"],
                                  reply["scoreOneAbove"]), (2, "Kept", "Top", 5000))

    def test_a_reader_never_sees_a_partly_written_state_file(self):
        with tempfile.TemporaryDirectory() as folder:
            state = os.path.join(folder, "state.json")
            torn = []
            done = threading.Event()

            def read_all_the_time():
                while not done.is_set():
                    try:
                        with open(state, "rb") as stream:
                            data = stream.read()
                    except FileNotFoundError:
                        continue
                    try:
                        json.loads(data)
                    except ValueError:
                        torn.append(data)
                    time.sleep(0.0005)  # leave the harness's reader thread some time
            with ServerProcess("--state", state, policy=NO_REWARDS) as server:
                reader = threading.Thread(target=read_all_the_time)
                reader.start()
                server.ok("scores", rows=[{"name": "n" * 100, "score": i} for i in range(100)])
                client = Client(server)
                client.login(1)
                for score in range(150):
                    client.send("CS_CommitScore", score=score)
                for _ in range(150):
                    server.wait("commit")
                done.set()
                reader.join()
            self.assertEqual(torn, [])
            with open(state) as stream:
                users = {u["id"]: u["score"] for u in json.load(stream)["users"]}
            self.assertEqual(users[1], 149)

    def test_a_broken_state_file_refuses_the_start_and_is_left_as_it_is(self):
        cases = ["{\"version\": 1, \"users\": [", "[]", "{\"version\": 2, \"users\": []}",
                 "{\"version\": 1, \"nextUserId\": 1, \"users\": [{\"id\": \"x\"}]}"]
        with tempfile.TemporaryDirectory() as folder:
            state = os.path.join(folder, "state.json")
            for text in cases:
                with self.subTest(text=text):
                    with open(state, "w") as stream:
                        stream.write(text)
                    result = run_to_end("--port", "0", "--state", state)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn("the file is left as it is", result.stderr)
                    with open(state) as stream:
                        self.assertEqual(stream.read(), text)


class Scenario(unittest.TestCase):
    def test_a_scenario_file_sets_the_server_up_before_clients_come(self):
        with tempfile.TemporaryDirectory() as folder:
            scenario = os.path.join(folder, "scenario.json")
            with open(scenario, "w") as stream:
                json.dump([{"command": "set", "policy": {"dailyReward": "everyLogin",
                                                         "firstUserId": 9}},
                           {"command": "fault", "fault": {"name": "garbage"}}], stream)
            with ServerProcess("--scenario", scenario) as server:
                client = Client(server)
                client.send("CS_RequestUserID", deviceId="d", resolution="1x1")
                self.assertEqual(read_exactly(client.sock, 13)[0].hex(),
                                 "001234" "ff0600" "0200" "09000000" "fe")
            with open(scenario, "w") as stream:
                json.dump([{"command": "set", "policy": {"dailyReward": "often"}}], stream)
            result = run_to_end("--port", "0", "--scenario", scenario)
            self.assertEqual(result.returncode, 2)
            self.assertIn("has a command that failed", result.stderr)


class Commands(unittest.TestCase):
    def test_a_bad_command_is_answered_with_an_error_and_changes_nothing(self):
        with ServerProcess() as server:
            client = Client(server)
            for line in ("not json", "[]", '{"command": "launch"}',
                         '{"command": "send", "conn": 99, "kind": "SC_AllocUserID"}',
                         '{"command": "send", "conn": 1, "kind": "SC_Nothing"}',
                         '{"command": "send", "conn": 1, "kind": "SC_AllocUserID",'
                         ' "fields": {"userId": "five"}}',
                         '{"command": "send", "conn": 1, "kind": "SC_AllocUserID",'
                         ' "fields": {"other": 1}}',
                         '{"command": "clock", "date": "tomorrow"}',
                         '{"command": "raw", "conn": 1, "hex": "xyz"}',
                         '{"command": "reading", "conn": 1, "mode": "sideways"}'):
                with self.subTest(line=line):
                    server.process.stdin.write(line.encode() + b"\n")
                    server.process.stdin.flush()
                    self.assertIn("reason", server.wait("commandError"))
            server.ok("raw", conn=client.conn, hex="0102")
            self.assertEqual(read_exactly(client.sock, 2)[0], b"\x01\x02")


if __name__ == "__main__":
    unittest.main()
