#!/usr/bin/env python3
"""Runs check_docs.py on a small temporary tree: the tree as written passes, and each break (a
link, an image, a heading, a command, a flag) fails with its file, line and a message."""

import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_docs.py")

PLAYER = """#!/bin/sh
[ "$1" = --help ] || exit 3
cat <<'EOF'
usage: player [flag ...]
Flags:
  -frames N          ticks to run
  -paced             real time
  -clear-color R,G,B  the colour
  -help, -h, --help  prints this list
EOF
"""

GOOD_TREE = {
    "README.md": """# Game

![The level](docs/images/level.svg)

```sh
./run.sh          # runs it
VORTA_JOBS=2 \\
  ./run.sh -frames 3
build/player -frames 1
env -u DISPLAY build/player
```

Read [the player](docs/player.md#command-line) and [the address](https://example.org/x).
Code is not a link: `[x](nowhere.md)`.
""",
    "docs/player.md": """# The player

- [Command line](#command-line)
- [Back](../README.md)

## Command line

- `-frames N` - ticks to run.
- `-paced` - real time.
- `-clear-color R,G,B` - the colour.
- `-help` (also `-h`, `--help`) - prints the list.

## Command line

A second heading of one name is `#command-line-1`: [again](#command-line-1).
""",
    "docs/images/level.svg": "<svg/>\n",
    "run.sh": "#!/bin/sh\n",
}

# (file to change, text replaced, its replacement, a part of the message the checker must print)
BREAKS = [
    ("README.md", "(docs/player.md#", "(docs/players.md#", "README.md:13: the link docs/players.md#command-line names no file"),
    ("README.md", "docs/images/level.svg", "docs/images/levels.svg", "README.md:3: the link docs/images/levels.svg names no file"),
    ("README.md", "#command-line)", "#commandline)", "README.md:13: the link docs/player.md#commandline names no heading of docs/player.md"),
    ("docs/player.md", "(#command-line-1)", "(#command-line-2)", "docs/player.md:15: the link #command-line-2 names no heading"),
    ("README.md", "./run.sh          #", "./runs.sh          #", "README.md:6: the command starts with ./runs.sh"),
    ("README.md", "  ./run.sh -frames", "  ./rn.sh -frames", "README.md:7: the command starts with ./rn.sh"),
    ("README.md", "build/player -frames", "build/plyer -frames", "README.md:9: the command starts with build/plyer"),
    ("README.md", "env -u DISPLAY build/player", "env -u DISPLAY vorta-no-such-program",
     "README.md:10: the command starts with vorta-no-such-program"),
    ("docs/player.md", "- `-paced` - real time.\n", "", "the player takes -paced, which the manual does not list"),
    ("docs/player.md", "- `-paced`", "- `-paced-up`", "the manual lists -paced-up, which the player does not take"),
    ("docs/player.md", "`-frames N`", "`-frames COUNT`", "the manual lists -frames COUNT, which the player does not take"),
    ("docs/player.md", "(also `-h`, `--help`)", "(also `-h`)", "-help is also --help, -h for the player, but -h in the manual"),
    ("docs/player.md", "## Command line\n\n- `-frames", "## Flags\n\n- `-frames", "the player takes -frames N, which the manual does not list"),
    ("player", "  -paced ", "  -Paced ", "the manual lists -paced, which the player does not take"),
    ("player", "  -help, -h", "  -help -h", "a line that names no flag"),
    ("player", '[ "$1" = --help ] || exit 3', '[ "$1" = --help ] || exit 3\necho starting >&2', "writes to standard error"),
    ("player", "usage: player", "-> starting", "does not start with its usage line"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    os.chmod(os.path.join(root, "run.sh"), 0o755)


def run_checker(files, player_text):
    with tempfile.TemporaryDirectory() as root:
        source, build = os.path.join(root, "source"), os.path.join(root, "build")
        write_tree(source, files)
        player = os.path.join(build, "player")
        write_tree(build, {"player": player_text, "run.sh": ""})
        os.chmod(player, 0o755)
        run = subprocess.run([sys.executable, CHECKER, source, build, player], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


def main():
    failures = []
    status, output = run_checker(GOOD_TREE, PLAYER)
    if status != 0 or output:
        failures.append("the good tree fails (%d):\n%s" % (status, output))
    for path, old, new, message in BREAKS:
        files = dict(GOOD_TREE)
        player = PLAYER
        if path == "player":
            assert old in player, old
            player = player.replace(old, new, 1)
        else:
            assert old in files[path], old
            files[path] = files[path].replace(old, new, 1)
        status, output = run_checker(files, player)
        if status != 1 or message not in output:
            failures.append("%s with %r for %r: expected %r, got status %d:\n%s" % (path, new, old, message, status, output))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
