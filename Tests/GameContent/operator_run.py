#!/usr/bin/python3
"""An operator's configuration file, as the game reads it at its next start.

Usage: operator_run.py SOURCE PLAYER BUNDLE. In a working folder of its own with a deployment.cfg
holding the file's key and vector, it runs the player headless on the bundle (its probe starts the
game in level 0 and reports the values in effect and two key-ins at the coin limit):

1. without a configuration file: the design's values;
2. the next start, with a file written and encrypted here from the loader's format (the design
   file's node path and attribute names) that sets the five cuts, the coin limit and the three
   thresholds: those values in effect, a key-in refused at the new limit; then play, in which the
   fresh store's payout period runs with the period's cut until the winnings lead by more than its
   threshold and the cut is the file's cut of the difficulty again; afterwards the store holds the
   balancer's two tables;
3. files encrypted with another key, holding a value out of its range, cut short and empty: each
   refused with one line naming why, the design's values in effect.
"""

import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile

KEY = "place-the-odds16"
VECTOR = "sixteen byte iv!"


def encrypt(text, key=KEY):
    """AES-128 in CBC mode with PKCS#7 padding, by the openssl tool the build installs."""
    done = subprocess.run(["openssl", "enc", "-aes-128-cbc", "-K", key.encode("utf-8").hex(),
                           "-iv", VECTOR.encode("utf-8").hex()],
                          input=text.encode("utf-8"), capture_output=True, check=True)
    return done.stdout


def document(design, values):
    """The loader's document: the node path's elements, one carrying the attributes."""
    path = design["configFile"]["nodePath"]["value"].strip("/").split("/")
    attributes = " ".join(f'{name}="{value}"' for name, value in values.items())
    return f"<{path[0]}><{path[1]} {attributes}/></{path[0]}>"


def main(source, player, bundle):
    design = json.load(open(os.path.join(source, "Content/Design/GameDesign.json"), encoding="utf-8"))
    config_name = design["configFile"]["fileName"]["value"]
    names = [a["name"] for a in design["configFile"]["integerAttributes"]["value"]]
    cut_names = [a["name"] for a in design["configFile"]["cutAttributes"]["value"]]
    port_key = design["session"]["serverPortKey"]["value"]
    failures = []

    def check(condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "deployment.cfg"), "w", encoding="utf-8") as f:
            f.write(f"# a test deployment\nconfigFileKey={KEY}\nconfigFileVector={VECTOR}\n")
        config = os.path.join(work, config_name)

        def run(data, frames, play=False):
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            env["XDG_DATA_HOME"] = os.path.join(work, data)
            # No game server takes part: the session's port is one where nothing listens.
            subprocess.run([os.path.join(source, "scripts/game-preference"),
                            os.path.join(source, "Content/Design/GameDesign.json"), port_key, "int", "1"],
                           env=env, check=True)
            if play:
                env["VORTA_OPERATOR_PLAY"] = "1"
            done = subprocess.run([player, "-bundle", bundle, "-frames", str(frames), "-random-seed", "3"],
                                  cwd=work, env=env, capture_output=True, text=True)
            lines = (done.stdout + done.stderr).splitlines()
            for line in lines:
                if line.startswith("GameProbe:") or "configuration file" in line:
                    print("  " + line)
            check(done.returncode == 0, f"the player ended with status 0 (it was {done.returncode})")
            return lines

        def probe(lines, prefix):
            found = [l for l in lines if l.startswith("GameProbe: " + prefix)]
            return found[0] if found else ""

        def refusals(lines):
            return [l for l in lines if "configuration file" in l and "is refused" in l]

        # 1. No file: the design's values.
        print("without a configuration file")
        lines = run("data", 12)
        defaults = probe(lines, "in effect:")
        cuts = " ".join(f"{c:g}" for c in design["hits"]["cutTable"]["value"])
        check(f"cuts {cuts}, cut factor 1, coin limit 10000000, thresholds 15000 20000 25000" in defaults,
              "the design's cuts, coin limit and thresholds are in effect")
        check(refusals(lines) == [], "nothing is refused")

        # 2. The next start, with a file.
        values = dict(zip(cut_names, ["0.011", "0.012", "0.013", "0.014", "0.015"]))
        values.update({"MaxCoins": "5000", names[4]: "0", names[5]: "700", names[6]: "800"})
        with open(config, "wb") as f:
            f.write(encrypt(document(design, values)))
        print("the next start, with a configuration file")
        lines = run("data", 1800, play=True)
        effect = probe(lines, "in effect:")
        check("cuts 0.011 0.012 0.013 0.014 0.015, cut factor 1, coin limit 5000, thresholds 0 700 800, running 0, profile 21"
              in effect, "the file's cuts, coin limit and thresholds are in effect, the fresh store in its payout period")
        ratio = int(re.search(r"coin ratio (\d+)", effect).group(1)) if "coin ratio" in effect else 0
        step = 10 * ratio
        check(f"key-ins of {step} from {5000 - step - 1}: taken True (coins 4999), then taken False (coins 4999)"
              in probe(lines, "key-ins"), "a key-in to just below the new limit is taken, one that would reach it refused")
        check(any("would reach the coin limit of 5000; it is refused" in l for l in lines), "the refused key-in is told")
        check("profile 21, cut -0.01" in probe(lines, "a second into the period"), "the payout period's cut is in effect")
        ended = probe(lines, "the period ended")
        difficulty = re.search(r"the cut of difficulty (\d)", ended)
        if difficulty:
            expected = values[cut_names[int(difficulty.group(1))]]
            check(f"profile 0, cut {float(expected):g}, the cut of difficulty" in ended,
                  "once the winnings lead, the period ends with the file's cut of the difficulty")
        else:
            check(False, "the period ended in the run")
        check(any(l == "GameProbe: done" for l in lines), "the run reached its end")
        database = design["persistence"]["databaseFileName"]["value"]
        stores = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(work, "data")) for f in files if f == database]
        tables = set()
        for store in stores:
            with sqlite3.connect(store) as connection:
                tables |= {row[0] for row in connection.execute("select name from sqlite_master where type='table'")}
        bets = design["oddsBalancer"]["storedBetsKey"]["value"]
        wins = design["oddsBalancer"]["storedWinsKey"]["value"]
        check(bets in tables and wins in tables, f"the store holds the balancer's tables {bets} and {wins} ({len(stores)} store)")

        # 3. Bad files: each refused with its reason, nothing changed.
        bad = {
            "another key": (encrypt(document(design, values), key="another-key-16by"),
                            "cannot be decrypted with the key and vector of deployment.cfg (CryptographicException): the file is damaged or was encrypted with another key"),
            "a value out of range": (encrypt(document(design, dict(values, MaxCoins="0"))), "MaxCoins = 0 lies outside"),
            "a file cut short": (encrypt(document(design, values))[:20], "its 20 bytes are no whole number of 16-byte blocks"),
            "no bytes": (b"", "cannot be decrypted: the file is empty"),
        }
        for what, (data, reason) in bad.items():
            with open(config, "wb") as f:
                f.write(data)
            print(f"a file with {what}")
            lines = run("fresh-" + what.replace(" ", "-"), 12)
            told = refusals(lines)
            check(len(told) == 1 and reason in told[0], f"{what}: refused once, saying '{reason}'")
            check(probe(lines, "in effect:") == defaults, f"{what}: the design's values stay in effect")
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
