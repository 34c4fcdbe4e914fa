#!/usr/bin/env python3
"""Checks the README and the manual in docs/ against the tree and the player.

    check_docs.py SOURCE_DIR BUILD_DIR PLAYER

- Every relative link and image of README.md and docs/*.md names a file that exists, and a
  "#part" of it names a heading of that file.
- Every command in a code block of README.md starts with a program or script of the tree, of the
  build (a path under "build/" is looked for in BUILD_DIR) or on the PATH.
- The flags docs/player.md lists under "Command line" are the ones `PLAYER --help` prints, each
  with the same value and other names; and `PLAYER --help` exits with 0 and prints nothing else.

Prints one line for each problem (file, line, what is wrong) and exits with 1 when there is any.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys

FENCE = re.compile(r"^\s*```")
LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
USAGE_LINE = re.compile(r"^  (-[^\s,]+(?: (?!-)\S+?)?)((?:, -[^\s,]+)*)(?:\s{2,}|$)")
MANUAL_FLAG = re.compile(r"^- `(-[^`]+)`(?: \(also ((?:`-[^`]+`(?:, )?)+)\))?")


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


def prose_and_code(lines):
    """Splits a Markdown file into its prose lines (inline code blanked, numbered from 1) and its
    fenced code blocks (each a list of (line number, text))."""
    prose, blocks, block = [], [], None
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            if block is None:
                block = []
            else:
                blocks.append(block)
                block = None
            prose.append((number, ""))
            continue
        if block is not None:
            block.append((number, line))
            prose.append((number, ""))
        else:
            prose.append((number, line))
    # Inline code may run over a line end: blank it in the joined text, keeping the line breaks.
    text = "\n".join(line for _, line in prose)
    text = re.sub(r"`[^`]*`", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    return list(enumerate(text.split("\n"), 1)), blocks


def slug(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation dropped, spaces
    made hyphens."""
    text = re.sub(r"[`*_]", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache):
    if path not in cache:
        found, seen = set(), {}
        _, blocks = prose_and_code(read_lines(path))
        in_code = {number for block in blocks for number, _ in block}
        for number, line in enumerate(read_lines(path), 1):
            match = HEADING.match(line)
            if match and number not in in_code:
                base = slug(match.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                found.add(base if count == 0 else "%s-%d" % (base, count))
        cache[path] = found
    return cache[path]


def check_links(source, page, problems, anchor_cache):
    path = os.path.join(source, page)
    prose, _ = prose_and_code(read_lines(path))
    for number, line in prose:
        for match in LINK.finditer(line):
            target = match.group(1)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # an address, not a file of the tree
            file_part, _, part = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(linked):
                problems.append("%s:%d: the link %s names no file" % (page, number, target))
                continue
            if part and linked.endswith(".md") and part not in anchors(linked, anchor_cache):
                problems.append("%s:%d: the link %s names no heading of %s" %
                                (page, number, target, os.path.relpath(linked, source)))


def commands(block):
    """The commands of a shell code block: continued lines joined, comments and blank lines left
    out."""
    pending, start = "", None
    for number, line in block:
        stripped = line.strip()
        if not pending and (not stripped or stripped.startswith("#")):
            continue
        if start is None:
            start = number
        if stripped.endswith("\\"):
            pending += stripped[:-1] + " "
            continue
        yield start, pending + stripped
        pending, start = "", None
    if pending:
        yield start, pending


def program_of(command):
    try:
        words = shlex.split(command, comments=True)
    except ValueError:
        return None
    # Leading variable settings, and `env` with its options and settings, come before the program.
    while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
        words.pop(0)
    if words and words[0] == "env":
        words.pop(0)
        while words and (words[0].startswith("-") or "=" in words[0]):
            if words.pop(0) in ("-u", "--unset") and words:
                words.pop(0)
    return words[0] if words else None


def check_commands(source, build, page, problems):
    _, blocks = prose_and_code(read_lines(os.path.join(source, page)))
    for block in blocks:
        for number, command in commands(block):
            program = program_of(command)
            if program is None:
                problems.append("%s:%d: cannot read the command %r" % (page, number, command))
                continue
            if "/" not in program:
                found = shutil.which(program) is not None
            elif program.startswith("build/"):
                found = os.path.exists(os.path.join(build, program[len("build/"):]))
            else:
                found = os.path.exists(os.path.join(source, program))
            if not found:
                problems.append("%s:%d: the command starts with %s, which is neither in the tree, the build nor "
                                "on the PATH" % (page, number, program))


def usage_flags(player, problems):
    """The flags `player --help` prints: {flag with its value: other names}."""
    try:
        run = subprocess.run([player, "--help"], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        problems.append("%s --help: %s" % (player, error))
        return {}
    if run.returncode != 0:
        problems.append("%s --help exits with %d, not 0" % (player, run.returncode))
    if run.stderr:
        problems.append("%s --help writes to standard error: %r" % (player, run.stderr[:200]))
    lines = run.stdout.split("\n")
    if not lines[0].startswith("usage: "):
        problems.append("%s --help does not start with its usage line: %r" % (player, lines[0][:200]))
    flags = {}
    for line in lines[1:]:
        match = USAGE_LINE.match(line)
        if match:
            flags[match.group(1)] = sorted(re.findall(r"-[^\s,]+", match.group(2)))
        elif line.startswith("  "):
            problems.append("%s --help: a line that names no flag: %r" % (player, line))
    return flags


def manual_flags(source, page, problems):
    """The flags the manual's "Command line" section lists: {flag with its value: other names}."""
    lines = read_lines(os.path.join(source, page))
    flags, in_section, seen_section = {}, False, False
    for number, line in enumerate(lines, 1):
        heading = HEADING.match(line)
        if heading:
            in_section = heading.group(2).strip() == "Command line"
            seen_section = seen_section or in_section
            continue
        if in_section and line.startswith("- `-"):
            match = MANUAL_FLAG.match(line)
            others = re.findall(r"`(-[^`]+)`", match.group(2) or "")
            flags[match.group(1)] = sorted(others)
    if not seen_section:
        problems.append("%s: no section \"Command line\"" % page)
    return flags


def check_flags(source, player, problems):
    page = os.path.join("docs", "player.md")
    printed = usage_flags(player, problems)
    listed = manual_flags(source, page, problems)
    for flag in sorted(set(printed) - set(listed)):
        problems.append("%s: the player takes %s, which the manual does not list" % (page, flag))
    for flag in sorted(set(listed) - set(printed)):
        problems.append("%s: the manual lists %s, which the player does not take" % (page, flag))
    for flag in sorted(set(printed) & set(listed)):
        if printed[flag] != listed[flag]:
            problems.append("%s: %s is also %s for the player, but %s in the manual" %
                            (page, flag, ", ".join(printed[flag]) or "nothing else",
                             ", ".join(listed[flag]) or "nothing else"))


def check(source, build, player):
    problems, anchor_cache = [], {}
    docs = os.path.join(source, "docs")
    pages = ["README.md"] + sorted(os.path.relpath(os.path.join(folder, name), source)
                                   for folder, _, names in os.walk(docs) for name in names if name.endswith(".md"))
    for page in pages:
        check_links(source, page, problems, anchor_cache)
    check_commands(source, build, "README.md", problems)
    check_flags(source, player, problems)
    return problems


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: check_docs.py SOURCE_DIR BUILD_DIR PLAYER\n")
        return 2
    problems = check(*argv[1:])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
