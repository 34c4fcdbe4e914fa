#!/usr/bin/env python3
"""The free gift across starts of the player on one data folder, against the test server.

Usage: gift_restart_run.py REPOSITORY PLAYER BUNDLE PROBE_FOLDER

The bundle's probe is GiftRestart: each run logs in, and the probe reports the gift at frames 120
and 170. The server gives no daily reward, so no panel covers the gift.

1. A new player: the gift's countdown runs out at its first tick and the gift waits, touchable.
2. The next start finds the gift waiting as the first left it; the gift is claimed: it pays and
   shows the countdown from the claim, untouchable.
3. The next start finds the countdown running: the button shows it with the top bar's clock, and
   takes no touch.
"""

import os
import subprocess
import sys
import tempfile

from server_panels_run import start_server

HERE = os.path.dirname(os.path.abspath(__file__))

WAITING = "button True, touchable True, countdown ran out, labels False False, top bar's clock False False"
CLAIMED = "button True, touchable False, countdown from the claim's hours, labels True True, top bar's clock True True"
# The claim pays the gift's 5000 coins and the two coin achievements it reaches pay 150.
RUNS = [
    ("a new player", "login_touches.txt", [f"coins 100, {WAITING}", f"coins 100, {WAITING}"]),
    ("the gift claimed", "claim_touches.txt", [f"coins 100, {WAITING}", f"coins 5250, {CLAIMED}"]),
    ("the countdown running", "login_touches.txt", [f"coins 5250, {CLAIMED}", f"coins 5250, {CLAIMED}"]),
]


def main(repository, player, bundle, probes):
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        server, port = start_server(repository, os.path.join(probes, "scenario.json"), os.path.join(work, "server.log"))
        if server is None:
            return 1
        try:
            env = dict(os.environ, VORTA_GAME_SERVER_PORT=str(port), VORTA_GAME_DATA_FOLDER=os.path.join(work, "data"))
            for number, (what, touches, reports) in enumerate(RUNS, 1):
                print(f"{number}. {what}")
                expected = "|".join(f"GameProbe: gift at frame {frame}: {report}" for frame, report in zip((120, 170), reports))
                done = subprocess.run(["bash", os.path.join(HERE, "game_content_run.sh"), player, bundle, "180", "1",
                                       expected + "|GameProbe: done", "-paced", "-touches", os.path.join(probes, touches)],
                                      env=env, stdin=subprocess.DEVNULL)
                failed |= done.returncode != 0
        finally:
            server.terminate()
            server.wait()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
