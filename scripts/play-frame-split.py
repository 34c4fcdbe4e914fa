#!/usr/bin/env python3
"""Instruction counts outside GL per fish and per bullet from a profiled play-frame split.

Reads the three callgrind parts of BenchPlayFrame's FrameSplit under VORTA_PLAY_FRAME_PROFILE
(docs/benchmarks.md, "Game play frame"): the whole scene (11 frames), the bullets parked and both
parked (10 frames each). A function's cost outside GL is its inclusive count less the part of it
spent under the benchmark's wrapped GL entry points; what a callee spends under them is shared out
among its callers in proportion to their calls' costs. Only functions the counted frames reach are
listed. The per-fish figure is the fish-only frame's less the empty frame's over the fish, the
per-bullet one the whole frame's less the fish-only frame's over the bullets; each share is of the
whole frame's count outside GL. Nested rows overlap (each includes what it calls).

Compiled script code has no symbol in callgrind's parts, only its address; with --jit-map FILE
(the map BenchPlayFrame writes under VORTA_PLAY_FRAME_JIT_MAP) such a function is listed by the
name of the compiled method it lies in.

usage: play-frame-split.py [--jit-map FILE] WHOLE FISH_ONLY EMPTY [ROWS]
"""
import bisect
import re
import sys
from collections import defaultdict

ROOT = "(anonymous namespace)::CountFrames(int, (anonymous namespace)::CountedBlocks&)"
GL_WRAPPER = re.compile(r"TimedCall<|\(anonymous namespace\)::Counted[A-Z]\w*\(")
# Rows that only hold the counted frames (the loop, the benchmark, the host's tick).
FRAME_SHELL = re.compile(r"^(0x|\(anonymous namespace\)::(CountFrames|BM_)|HostApplication::Tick|PlayerLoop\(|RunFrame\()")
FRAMES = (11, 10, 10)
FISH, BULLETS = 200, 60


ADDRESS = re.compile(r"^0x([0-9a-f]+)$")
# Compiled methods from --jit-map: sorted starts, and (end, name) for each.
JIT_STARTS, JIT_METHODS = [], []


def read_jit_map(path):
    rows = []
    with open(path, errors="replace") as lines:
        for line in lines:
            fields = line.rstrip("\n").split(" ", 2)
            if len(fields) == 3:
                start, size = int(fields[0], 16), int(fields[1], 16)
                rows.append((start, start + size, fields[2]))
    rows.sort()
    JIT_STARTS.extend(row[0] for row in rows)
    JIT_METHODS.extend((row[1], row[2]) for row in rows)


def compiled_name(name):
    """The compiled method an address-only function lies in, or the name as it was."""
    match = ADDRESS.match(name)
    if not match or not JIT_STARTS:
        return name
    address = int(match.group(1), 16)
    at = bisect.bisect_right(JIT_STARTS, address) - 1
    if at >= 0 and address < JIT_METHODS[at][0]:
        return "(script) " + JIT_METHODS[at][1]
    return name


def parse(path):
    """Self costs and call costs (caller -> callee -> inclusive Ir) of one callgrind part."""
    names = {}
    self_cost = defaultdict(int)
    calls = defaultdict(lambda: defaultdict(int))
    fn = callee = pending = None

    def name_of(entry):
        match = re.match(r"\((\d+)\)(?: (.*))?", entry)
        if not match:
            return compiled_name(entry)
        if match.group(2) is not None:
            names[match.group(1)] = compiled_name(match.group(2))
        return names[match.group(1)]

    with open(path, errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line:
                continue
            if line[0].isdigit() or line[0] in "+-*":
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if pending is not None:
                    if pending != fn:
                        calls[fn][pending] += cost
                    pending = None
                else:
                    self_cost[fn] += cost
            elif line.startswith("fn="):
                fn = name_of(line[3:])
            elif line.startswith("cfn="):
                callee = name_of(line[4:])
            elif line.startswith("calls="):
                pending = callee
    return self_cost, calls


def outside_gl(path):
    """Each function's inclusive Ir outside GL, for the functions the counted frames reach."""
    self_cost, calls = parse(path)
    functions = set(self_cost) | set(calls)
    for callees in list(calls.values()):
        functions |= set(callees)
    inclusive = {f: self_cost.get(f, 0) + sum(calls.get(f, {}).values()) for f in functions}
    inside = {}
    visiting = set()

    def inside_gl(f):
        if f in inside:
            return inside[f]
        if GL_WRAPPER.search(f):
            inside[f] = inclusive[f]
            return inside[f]
        if f in visiting:
            return 0.0
        visiting.add(f)
        total = 0.0
        for callee, cost in calls.get(f, {}).items():
            if inclusive.get(callee, 0) > 0:
                total += cost * min(1.0, inside_gl(callee) / inclusive[callee])
        visiting.discard(f)
        inside[f] = total
        return total

    reached, todo = set(), [ROOT]
    while todo:
        f = todo.pop()
        if f in reached or GL_WRAPPER.search(f):
            continue
        reached.add(f)
        todo.extend(calls.get(f, {}).keys())
    return {f: inclusive[f] - inside_gl(f) for f in reached}


def main():
    arguments = sys.argv[1:]
    if len(arguments) >= 2 and arguments[0] == "--jit-map":
        read_jit_map(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 3:
        sys.exit(__doc__)
    rows = int(arguments[3]) if len(arguments) > 3 else 10
    whole, fish_only, empty = (outside_gl(path) for path in arguments[0:3])
    frame = [part.get(ROOT, 0) / frames for part, frames in zip((whole, fish_only, empty), FRAMES)]
    print(f"a whole frame {frame[0]:,.0f}, fish only {frame[1]:,.0f}, empty {frame[2]:,.0f}")
    print(f"per fish {(frame[1] - frame[2]) / FISH:,.0f}, per bullet {(frame[0] - frame[1]) / BULLETS:,.0f}")
    names = set(whole) | set(fish_only) | set(empty)
    per_fish = {n: (fish_only.get(n, 0) / FRAMES[1] - empty.get(n, 0) / FRAMES[2]) / FISH for n in names}
    per_bullet = {n: (whole.get(n, 0) / FRAMES[0] - fish_only.get(n, 0) / FRAMES[1]) / BULLETS for n in names}
    for title, table, count in (("per fish", per_fish, FISH), ("per bullet", per_bullet, BULLETS)):
        print(f"\n{title} (Ir, share of the whole frame):")
        listed = [(n, v) for n, v in table.items() if not FRAME_SHELL.search(n)]
        for name, value in sorted(listed, key=lambda row: -row[1])[:rows]:
            print(f"{value:10,.0f}  {100 * value * count / frame[0]:5.1f} %  {name[:140]}")


if __name__ == "__main__":
    main()
