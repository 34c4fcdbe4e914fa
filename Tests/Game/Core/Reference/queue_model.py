#!/usr/bin/env python3
"""Reference model of the fish generator's special queue order, written from its rule alone:
every entry draws one key, uniform over 0 .. weight - 1 (0 for a weight of 0), and the entries
are ordered by key, larger first, equal keys in list order. Every combination of keys is
enumerated, so the chances are exact. Writes, for the managed test, for each case its weights
and, for each place in the order, the chance of each entry standing there:

  case N
  weights W_0 ... W_N-1
  place P C_0 ... C_N-1

Usage: queue_model.py OUTPUT
"""
import itertools
import sys

CASES = [
    [3, 1, 4, 2],
    [6, 6, 2, 1, 5],
    [10, 7, 7, 3, 1, 5],
    [0, 4, 4, 0, 2],
]


def chances(weights):
    n = len(weights)
    counts = [[0] * n for _ in range(n)]
    combinations = 0
    for keys in itertools.product(*[range(w) if w > 0 else [0] for w in weights]):
        # Python's sort is stable: equal keys keep their list order.
        order = sorted(range(n), key=lambda i: -keys[i])
        for place, entry in enumerate(order):
            counts[place][entry] += 1
        combinations += 1
    return [[c / combinations for c in row] for row in counts]


def main():
    lines = []
    for weights in CASES:
        lines.append("case %d" % len(weights))
        lines.append("weights " + " ".join(str(w) for w in weights))
        for place, row in enumerate(chances(weights)):
            lines.append("place %d " % place + " ".join("%.12f" % c for c in row))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
