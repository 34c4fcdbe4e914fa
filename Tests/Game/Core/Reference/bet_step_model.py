#!/usr/bin/env python3
"""Reference model of the operator pages' bet steps, written from the step table by exact
values: below 100 the steps are 1 both ways; at exactly 100, 500, 1,000 and 10,000 the step up
is the next band's and the step down the band's below; between them both steps are the band's
(10 above 100, 50 above 500, 100 above 1,000, 1 above 10,000). Writes one line per value
1 .. 20,000, "v up down", the down step as a size.

Usage: bet_step_model.py OUTPUT
"""
import sys

# (first value of the open band above a boundary, its step); boundaries sit between bands.
BOUNDARIES = [100, 500, 1000, 10000]
BAND_STEPS = [1, 10, 50, 100, 1]  # below 100, 100..500, 500..1000, 1000..10000, above 10000


def band(v):
    """Index of the open band holding v (v not a boundary)."""
    return sum(1 for b in BOUNDARIES if v > b)


def steps(v):
    if v in BOUNDARIES:
        i = BOUNDARIES.index(v)
        return BAND_STEPS[i + 1], BAND_STEPS[i]
    s = BAND_STEPS[band(v)]
    return s, s


def main():
    with open(sys.argv[1], "w") as out:
        for v in range(1, 20001):
            up, down = steps(v)
            out.write(f"{v} {up} {down}\n")


if __name__ == "__main__":
    main()
