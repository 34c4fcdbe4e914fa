#!/usr/bin/python3
"""The operator menu of level 0 over three starts of the player on one data folder.

Usage: operator_menu_run.py SOURCE PLAYER BUNDLE PROBE_FOLDER. The bundle's probes are CabinetKeys
(the operator panel at position 21 from the -keyboard file) and OperatorMenu (its report at
frame 60):

1. the operator keys open the menu, step the bet step up once on the settings page and save it;
   the database, read by sqlite3 as another process would, holds it;
2. the next start reads it;
3. ten coins in, then the menu clears the accounts: the accounts page shows zeros, and the
   database holds a balance and seat coins of 0; the seats' bets, 100 before, are back at the
   minimum bet and every seat shows it; seat 1's second value and seat 2's coins at the coin
   limit, shown beside and above them before, show no more;
4. with a minimum bet of 100, the settings page steps it to 110 and saves: every seat's bet is
   110, and every seat shows it and has the gun of its level.
"""

import glob
import json
import os
import sqlite3
import subprocess
import sys
import tempfile


def main(source, player, bundle, probes):
    design = json.load(open(os.path.join(source, "Content/Design/GameDesign.json"), encoding="utf-8"))
    mask = design["persistence"]["scrambleMask"]["value"]
    keys = design["dataStore"]["keys"]
    port_key = design["session"]["serverPortKey"]["value"]
    failures = []

    def check(condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_DATA_HOME"] = os.path.join(work, "data")
        # No game server takes part: the session's port is one where nothing listens.
        subprocess.run([os.path.join(source, "scripts/game-preference"), os.path.join(source, "Content/Design/GameDesign.json"),
                        port_key, "int", "1"], env=env, check=True)

        def run(keyboard):
            arguments = [player, "-bundle", bundle, "-frames", "64", "-random-seed", "5"]
            if keyboard:
                arguments += ["-keyboard", os.path.join(probes, keyboard)]
            done = subprocess.run(arguments, cwd=work, env=env, capture_output=True, text=True)
            lines = (done.stdout + done.stderr).splitlines()
            for line in lines:
                if line.startswith("GameProbe:") or line.startswith("Error"):
                    print("  " + line)
            check(done.returncode == 0, f"the player ended with status 0 (it was {done.returncode})")
            check("GameProbe: done" in lines, "the probe reported")
            return lines

        def stored(key):
            files = glob.glob(os.path.join(work, "data", "**", design["persistence"]["databaseFileName"]["value"]), recursive=True)
            if not files:
                return None
            db = sqlite3.connect(files[0])
            try:
                return db.execute(f'SELECT value FROM "{key}"').fetchone()[0]
            finally:
                db.close()

        def store(key, value):
            files = glob.glob(os.path.join(work, "data", "**", design["persistence"]["databaseFileName"]["value"]), recursive=True)
            db = sqlite3.connect(files[0])
            try:
                db.execute(f'UPDATE "{key}" SET value = ?', (value ^ mask,))
                db.commit()
            finally:
                db.close()

        seats = range(4)

        def seat_bets(bet):
            for k in seats:
                store(keys["bet"]["value"] + str(k), bet)

        def report(lines, prefix):
            found = [l for l in lines if l.startswith("GameProbe: " + prefix)]
            return found[-1] if found else ""

        print("1. the menu changes the bet step and saves it")
        lines = run("bet_step_keys.txt")
        check("menu open True, bet step 11," in report(lines, "menu open"), "the menu is open and the bet step is 11")
        check(stored(keys["betStep"]["value"]) == 11 ^ mask, "the database holds the bet step 11")

        print("2. the next start")
        lines = run(None)
        check("bet step 11," in report(lines, "started"), "the restarted game reads the bet step 11")

        print("3. coins in, then the accounts cleared")
        seat_bets(100)
        store(keys["secondCounter"]["value"] + "1", 50)
        store(keys["coins"]["value"] + "2", 10000000)
        lines = run("clear_keys.txt")
        check("net in 10" in report(lines, "before the menu"), "ten coins came in before the clearing")
        page = report(lines, "accounts page")
        values = page[len("GameProbe: accounts page "):].split("|") if page else []
        check(len(values) == 8 and all(v.startswith("0" + design["operatorMenu"]["accountsSeparator"]["value"]) for v in values), "the accounts page shows eight zeros: " + page)
        check("net in 0, seat 0 coins 0" in report(lines, "menu open"), "the store's balance and coins are 0")
        check(stored(keys["netInWide"]["value"]) == 0, "the database holds a balance of 0")
        check(stored(keys["coins"]["value"] + "0") == 0 ^ mask, "and seat 0's coins of 0")
        check("seats show bets 10/10/10/10, stored 10/10/10/10, gun levels 0/0/0/0" in report(lines, "seats show"),
              "every seat shows the minimum bet its shots now cost: " + report(lines, "seats show"))
        check("side columns at none, coin-limit badges at none" in report(lines, "seat displays"),
              "no seat shows the second value or the coin limit it had before the clearing: " + report(lines, "seat displays"))

        print("4. a new minimum bet saved")
        store(keys["minBet"]["value"], 100)
        seat_bets(100)
        lines = run("min_bet_keys.txt")
        check(all(stored(keys["bet"]["value"] + str(k)) == 110 ^ mask for k in seats), "the database holds every seat's bet of 110")
        check("seats show bets 110/110/110/110, stored 110/110/110/110, gun levels 1/1/1/1" in report(lines, "seats show"),
              "every seat shows the bet of 110 and has the gun of its level: " + report(lines, "seats show"))
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
