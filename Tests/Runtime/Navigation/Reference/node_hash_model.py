#!/usr/bin/env python3
"""The search node pool's reference hash, written from its six steps in Python's unbounded
integers masked to 32 bits, over a table of references: the edges of the range and seeded
random ones. One "reference hash" pair per line, in decimal."""

import random
import sys

MASK = 0xFFFFFFFF


def node_hash(a):
    a = (a + (~(a << 15) & MASK)) & MASK
    a ^= a >> 10
    a = (a + (a << 3)) & MASK
    a ^= a >> 6
    a = (a + (~(a << 11) & MASK)) & MASK
    a ^= a >> 16
    return a


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: node_hash_model.py OUTPUT")
    generator = random.Random(20261230)
    references = [0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF, 0x00010000, 0x00400001]
    references += [generator.getrandbits(32) for _ in range(1000)]
    with open(sys.argv[1], "w") as out:
        for reference in references:
            out.write("%d %d\n" % (reference, node_hash(reference)))


if __name__ == "__main__":
    main()
