#!/usr/bin/python3
"""Every place the placement table of docs/content.md names, found in the built game.

Usage: placement_run.py SOURCE PLAYER BUNDLE. Reads the table's rows; each row whose last column
names places (`level N "path"`, `prefab NAME "path"`, separated by "; ") becomes one check per
place: that game object of the level, or that part of the prefab asset (found by its root's
name), carries every class the first column names in backticks. The player runs headless on the
bundle, whose probe loads the levels with the engine's own loader and reports each check found
or missing; the run passes when every check is reported found and nothing else reads as an error.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

HEADING = "## Where the game's behaviours are placed"
PLACE = re.compile(r'^(level ([01])|prefab (\S+)) "([^"]*)"$')


def rows_of(markdown):
    lines = markdown.split("\n")
    start = lines.index(HEADING)
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("| ") and not line.startswith("|---") and not line.startswith("| Behaviour or object"):
            rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
    return rows


def design_value(design, path):
    value = design
    for key in path.split("."):
        value = value[int(key)] if isinstance(value, list) else value[key]
    return value["value"] if isinstance(value, dict) and "value" in value else value


def root_name(source, design, prefab):
    name = json.load(open(os.path.join(source, "Content/Prefabs", prefab + ".json"), encoding="utf-8"))["name"]
    return design_value(design, name["design"]) if isinstance(name, dict) else name


def checks_of(source, rows):
    design = json.load(open(os.path.join(source, "Content/Design/GameDesign.json"), encoding="utf-8"))
    checks = []
    for first, _part, _where, now in rows:
        classes = re.findall(r"`([A-Za-z_][A-Za-z0-9_]*)`", first)
        for place in now.split("; "):
            found = PLACE.match(place.strip())
            if not found:
                continue
            if found.group(2) is not None:
                checks.append(["scene", found.group(2), found.group(4)] + classes)
            else:
                checks.append(["prefab", root_name(source, design, found.group(3)), found.group(4)] + classes)
    return checks


def main(source, player, bundle):
    rows = rows_of(open(os.path.join(source, "docs/content.md"), encoding="utf-8").read())
    checks = checks_of(source, rows)
    print(f"{len(rows)} rows, {len(checks)} places to find")
    if not checks:
        print("the table names no place")
        return 1
    with tempfile.TemporaryDirectory() as work:
        listed = os.path.join(work, "rows.txt")
        with open(listed, "w", encoding="utf-8") as f:
            f.write("".join("\t".join(check) + "\n" for check in checks))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_DATA_HOME"] = os.path.join(work, "data")
        env["VORTA_PLACEMENT_ROWS"] = listed
        # No game server takes part: the session's port is one where nothing listens.
        design_file = os.path.join(source, "Content/Design/GameDesign.json")
        port_key = json.load(open(design_file, encoding="utf-8"))["session"]["serverPortKey"]["value"]
        subprocess.run([os.path.join(source, "scripts/game-preference"), design_file, port_key, "int", "1"], env=env, check=True)
        run = subprocess.run([player, "-bundle", bundle, "-frames", "12", "-random-seed", "1"], cwd=work, env=env,
                             capture_output=True, text=True)
    lines = (run.stdout + run.stderr).splitlines()
    reported = [l for l in lines if l.startswith("GameProbe: ")]
    for line in reported:
        print(line)
    placed = [l for l in reported if l.startswith("GameProbe: placed: ")]
    missing = [l for l in reported if l.startswith("GameProbe: missing ")]
    failed = run.returncode != 0 or missing or len(placed) != len(checks) or "GameProbe: done" not in reported
    errors = [l for l in lines if re.search(r"(^|[ :])([Ee]rror|ERROR|[Ff]ailed)([ :.,!]|$)|Exception", l)
              and not l.startswith("GameProbe:")]
    if errors:
        print("error lines:\n" + "\n".join(errors))
        failed = True
    if failed:
        print(f"status {run.returncode}; {len(placed)} of {len(checks)} places found, {len(missing)} missing")
        return 1
    print(f"every one of the {len(checks)} places is found")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
