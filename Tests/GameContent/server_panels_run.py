#!/usr/bin/env python3
"""A game content run against the test server, whose log then shows what the game sent.

Usage: server_panels_run.py REPOSITORY SCENARIO EXPECTED_RENAMES -- GAME_CONTENT_RUN_ARGS...

Starts Tools/TestServer/game_server.py on a free loopback port with the scenario's commands,
runs game_content_run.sh (its arguments as given) with the game's session pointed at that port
(VORTA_GAME_SERVER_PORT), stops the server by its PID, and then checks the server's log: one user
id given and one login, the renames the game asked for exactly as EXPECTED_RENAMES lists them
('|'-separated names, each accepted; a name confirmed empty must send none, and a dialog wired
more than once would send more), and the game's logout. The status is the run's, or 1 when a
check of the log fails.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

from run_script_session import events


def start_server(repository, scenario, log_path):
    log = open(log_path, "w")
    server = subprocess.Popen([sys.executable, os.path.join(repository, "Tools", "TestServer", "game_server.py"),
                               "--host", "127.0.0.1", "--port", "0", "--scenario", scenario,
                               "--ids", os.path.join(repository, "Content", "Design", "GameDesign.json")],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and server.poll() is None:
        for event in events(log_path):
            if event.get("event") == "listening":
                return server, event["port"]
        time.sleep(0.05)
    server.kill()
    server.wait()
    with open(log_path) as f:
        print("the test server did not start:\n" + f.read())
    return None, None


def check_log(log, expected_renames):
    failures = []
    allocated = [e for e in log if e["event"] == "userAllocated"]
    if len(allocated) != 1:
        failures.append(f"{len(allocated)} user ids given, expected 1")
    print("server: user ids given to resolutions " + " ".join(
        f"{(e.get('resolution') or {}).get('width')}x{(e.get('resolution') or {}).get('height')}" for e in allocated))
    user = allocated[0]["user"] if allocated else None
    logins = [e for e in log if e["event"] == "login"]
    if len(logins) != 1 or logins[0]["user"] != user:
        failures.append(f"logins {logins}, expected one of user {user}")
    asked = [e["fields"].get("newName") for e in log if e["event"] == "received" and e["kind"].endswith("CS_RequestChangeName")]
    renames = [(e["name"], e["accepted"]) for e in log if e["event"] == "rename"]
    print("server: change-name requests " + json.dumps(asked) + ", renames " + json.dumps(renames))
    if asked != expected_renames or renames != [(name, True) for name in expected_renames]:
        failures.append(f"the game asked for the names {asked} (decided {renames}), expected {expected_renames}, each accepted")
    logouts = [e for e in log if e["event"] == "logout"]
    if not logouts or logouts[0]["reason"] != "logout" or logouts[0]["user"] != user:
        failures.append(f"the game's logout did not reach the server: {logouts}")
    return failures


def main(argv):
    if len(argv) < 5 or argv[3] != "--":
        print(__doc__)
        return 2
    repository, scenario, expected = argv[0], argv[1], [n for n in argv[2].split("|") if n]
    run_args = argv[4:]
    with tempfile.TemporaryDirectory() as work:
        log_path = os.path.join(work, "server.log")
        server, port = start_server(repository, scenario, log_path)
        if server is None:
            return 1
        try:
            env = dict(os.environ, VORTA_GAME_SERVER_PORT=str(port))
            status = subprocess.run(["bash", os.path.join(repository, "Tests", "GameContent", "game_content_run.sh")] + run_args,
                                    env=env).returncode
        finally:
            server.send_signal(signal.SIGTERM)
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        log = events(log_path)
        failures = check_log(log, expected)
        for failure in failures:
            print("server: " + failure)
        if failures:
            with open(log_path) as f:
                print("--- the server's log\n" + f.read())
        return status if status != 0 else (1 if failures else 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
