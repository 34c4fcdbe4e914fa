#!/usr/bin/env python3
"""./run.sh plays the game against the test server, headless, on what the build folder holds.

Usage: run_script_session.py REPOSITORY BUILD_FOLDER TOUCH_FILE

Two runs of ./run.sh (VORTA_RUN_BUILT=1: no install and no build, the build folder's player and
Game/Data), one data folder and one server state file (VORTA_SERVER_STATE) for both, a free
loopback port for each (VORTA_SERVER_PORT) and the touch file's tap on the menu's login button:

- to the end of its frames, from a fresh data folder: the server's log shows the game's
  connection, a user id given to it, that user's login with the day's daily reward, score commits
  (one at least with the coins after the first-start bonus, so the front end's login began play)
  and the logout the game sends as it quits; run.sh says it stopped the server, whose PID is gone
  and whose port is closed;
- interrupted (SIGINT to run.sh's process group, as Ctrl-C at a terminal sends it) once the server
  saw the login: the new server knows the game's user from the state file, so the login asks for
  no id and, on the same day, is given no second daily reward; run.sh ends with status 130, the
  game's logout reached the server, and the server, in a session of its own out of the interrupt's
  reach, is stopped by the script's trap.
"""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

FRAMES = 1500  # 25 s of game time: commits at 10 s and 20 s


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def events(path):
    found = []
    try:
        with open(path, encoding="ascii") as f:
            for line in f:
                try:
                    found.append(json.loads(line))
                except ValueError:
                    pass
    except OSError:
        pass
    return found


def port_closed(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


def pid_gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    return False


def server_pid(output):
    for line in output.splitlines():
        if line.startswith("run.sh: the test server (PID ") and " serves " in line:
            return int(line.split("PID ", 1)[1].split(")", 1)[0])
    return None


class Run:
    def __init__(self, repository, build, touches, work, name, frames):
        self.port = free_port()
        self.log = os.path.join(work, name + "-server.log")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_DATA_HOME=os.path.join(work, "data"), VORTA_RUN_BUILT="1", VORTA_BUILD_DIR=build,
                   VORTA_SERVER_PORT=str(self.port), VORTA_SERVER_LOG=self.log,
                   VORTA_SERVER_STATE=os.path.join(work, "server-state.json"))
        self.output_path = os.path.join(work, name + "-output.txt")
        self.output = open(self.output_path, "w+")
        self.process = subprocess.Popen(["bash", os.path.join(repository, "run.sh"), "-frames", str(frames), "-random-seed", "1",
                                         "-touches", touches], cwd=work, env=env, stdout=self.output, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def end(self, seconds):
        """run.sh's exit status, or "timed out" once it and its server are killed after the wait."""
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            pid = server_pid(self.text())
            if pid is not None and not pid_gone(pid):
                os.kill(pid, signal.SIGKILL)
            return "timed out"

    def text(self):
        self.output.flush()
        with open(self.output_path) as f:
            return f.read()


def check_session(failures, name, run, status, expected_status, bonus, earlier=None):
    """`earlier`: the log of the run before, whose server state and data folder this run takes on."""
    log = events(run.log)
    kinds = [e["event"] for e in log]
    output = run.text()

    def expect(condition, what):
        if not condition:
            failures.append(f"{name}: {what}")

    expect(status == expected_status, f"run.sh ended with status {status}, expected {expected_status}")
    expect(log[:1] and log[0]["event"] == "listening" and log[0].get("port") == run.port,
           f"the server did not listen on port {run.port} first")
    allocated = [e for e in (earlier or log) if e["event"] == "userAllocated"]
    expect(len(allocated) == 1, f"{len(allocated)} user ids given, expected 1")
    user = allocated[0]["user"] if allocated else None
    if earlier is not None:
        again = [e for e in log if e["event"] == "userAllocated"]
        expect(not again, f"the game kept its id, but the server gave ids again: {again}")
    logins = [e for e in log if e["event"] == "login"]
    expect(len(logins) == 1 and logins[0]["user"] == user, f"logins {logins}, expected one of user {user}")
    rewards = [e for e in log if e["event"] == "dailyReward"]
    sent = [e for e in log if e["event"] == "sent" and e["kind"].endswith("SC_RewardDaily")]
    if earlier is None:
        expect(len(rewards) == 1 and rewards[0]["user"] == user and len(sent) == 1,
               f"daily rewards {rewards} ({len(sent)} sent), expected the first login's one")
    else:
        # Only the first login of a day is rewarded; a run that crossed midnight (UTC) may be given the new day's.
        before = [e["day"] for e in earlier if e["event"] == "dailyReward"]
        expect(all(e["day"] not in before for e in rewards) and len(sent) == len(rewards) <= 1,
               f"daily rewards {rewards} ({len(sent)} sent) after {before}: a restart on the same day was rewarded again")
    commits = [e for e in log if e["event"] == "commit" and e["user"] == user]
    if expected_status == 0:
        expect(len(commits) >= 2, f"{len(commits)} commits, expected two in 25 s of game time")
        expect(any(c["score"] >= bonus for c in commits), f"no commit of the coins after the {bonus}-coin start bonus: {commits}")
    logouts = [e for e in log if e["event"] == "logout"]
    expect(logouts and logouts[0]["reason"] == "logout" and logouts[0]["user"] == user,
           f"the game's logout did not reach the server: {logouts}")
    expect(kinds[-1:] == ["stopped"], f"the server's log does not end with its stop: {kinds[-3:]}")
    pid = server_pid(output)
    expect(pid is not None, "run.sh named no server PID")
    expect(f"run.sh: the test server (PID {pid}) is stopped" in output, "run.sh did not say it stopped the server")
    expect(pid is None or pid_gone(pid), f"the server (PID {pid}) still runs")
    expect(port_closed(run.port), f"port {run.port} still takes connections")
    if failures:
        print(f"--- {name}: run.sh's output\n{output}\n--- {name}: the server's log")
        with open(run.log) as f:
            print(f.read())


def main(repository, build, touches):
    with open(os.path.join(repository, "Content", "Design", "GameDesign.json"), encoding="utf-8") as f:
        bonus = json.load(f)["mainMenu"]["firstStartBonus"]["value"]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        run = Run(repository, build, touches, work, "whole", FRAMES)
        status = run.end(240)
        check_session(failures, "to the end", run, status, 0, bonus)
        first = events(run.log)

        run = Run(repository, build, touches, work, "interrupted", 1000000)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and run.process.poll() is None and \
                not any(e["event"] == "login" for e in events(run.log)):
            time.sleep(0.2)
        if run.process.poll() is None:
            os.killpg(run.process.pid, signal.SIGINT)
        status = run.end(60)
        check_session(failures, "interrupted", run, status, 130, bonus, first)
    for failure in failures:
        print(failure)
    if not failures:
        print("run.sh played to a live session and stopped its server, at the end and on an interrupt; "
              "the restart kept its user and was given no second daily reward")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.stderr.write("usage: run_script_session.py REPOSITORY BUILD_FOLDER TOUCH_FILE\n")
        sys.exit(2)
    sys.exit(main(*(os.path.abspath(a) for a in sys.argv[1:])))
