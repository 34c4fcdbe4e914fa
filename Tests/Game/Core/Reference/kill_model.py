#!/usr/bin/env python3
"""Reference model of the kill decision, written from its rules alone: the chance p that the main
fish dies, the chance q that each extra dies with it, both rounded to single precision as the game
stores them, and the exact mean and variance of the return per stake (the summed odds of the fish
won, for a stake of 1). Writes one line per case for the managed test:

  case NAME CUT FACTOR OK P_BITS Q_BITS MEAN VARIANCE SAMPLES MAIN EXTRA...

CUT is the stored cut, FACTOR the high-odds factor, OK 1 when a decision is drawn at all, P_BITS and
Q_BITS the single-precision bit patterns, SAMPLES the Monte-Carlo size that gives the case's
standard error (0: no Monte-Carlo), MAIN and EXTRA the odds at stake.

With a second output, also writes the end-to-end hit cases, one line per case, for resolutions
through the hit processor on real fish (each reward its fish's odds, a stake of 1):

  hit NAME KIND CUT FACTOR MEAN VARIANCE SAMPLES MAIN EXTRA...

KIND is the hit processor's kind index; MAIN the hit fish's odds, EXTRA the odds of the fish at
stake with it (a net's neighbours, a bomb's victims, a group fish's linked fish, a chain fish's
group fish and then that one's linked fish); SAMPLES gives the
return per stake a standard error of at most 0.02.

Usage: kill_model.py OUTPUT [HIT_OUTPUT]
"""
import json
import math
import os
import struct
import sys
from fractions import Fraction

THRESHOLD = 100
DESIGN_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Content", "Design",
                           "GameDesign.json")
with open(DESIGN_FILE, encoding="utf-8") as design:
    DESIGN_CUTS = json.load(design)["hits"]["cutTable"]["value"]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<i", struct.pack("<f", x))[0]


def clamp01(x):
    if not x > 0:  # NaN counts as 0
        return 0.0
    return min(x, 1.0)


def chances(cut, factor, main, extras):
    """(drawn, p, q) as single-precision values."""
    if main <= 1:
        return False, 0.0, 0.0
    s = main + sum(extras)
    if s <= 0:
        return False, 0.0, 0.0
    c = f32(cut)
    if c > 0 and s >= THRESHOLD:
        c = f32(c * f32(factor))
    keep = 1.0 - c
    try:
        p = f32(keep * float(main + s) / (2.0 * s * main))
    except OverflowError:
        p = math.inf
    if math.isnan(p) or math.isinf(p):
        return False, 0.0, 0.0
    p = clamp01(p)
    q = 0.0
    if s - main > 0 and p > 0:
        q = clamp01(f32((keep - p * main) / (p * (s - main))))
    return True, p, q


def moments(drawn, p, q, main, extras):
    """Exact mean and variance of the odds won: main with chance p, then each extra with q."""
    if not drawn:
        return Fraction(0), Fraction(0)
    p, q = Fraction(p), Fraction(q)
    t = sum(extras)
    inner_mean = main + q * t
    inner_square = inner_mean * inner_mean + q * (1 - q) * sum(o * o for o in extras)
    mean = p * inner_mean
    return mean, p * inner_square - mean * mean


def effective_cut(cut, factor, main, extras):
    c = f32(cut)
    if c > 0 and main + sum(extras) >= THRESHOLD:
        c = f32(c * f32(factor))
    return c


def cases():
    """(name, cut, factor, main, extras, monte_carlo_standard_error or None)."""
    out = []
    cuts = [("cut0", 0.0), ("cut0.0005", 0.0005), ("cut-0.01", -0.01)] + \
           [("design%d" % i, c) for i, c in enumerate(DESIGN_CUTS)]
    for odds in (2, 10, 99, 100, 300):
        for cut_name, cut in cuts:
            for factor in (1.0, 0.5, 0.2):
                se = None
                # Every odds and cut once through the Monte-Carlo, at one arena factor (0.5: it
                # changes the cut from 100 up), and 300 at all three.
                if factor == 0.5 or (odds == 300 and cut_name == "design2"):
                    se = 0.02 if odds == 300 else 0.005
                    if odds >= 99 and cut_name not in ("cut0.0005", "design4", "cut-0.01"):
                        se = None
                out.append(("single%d-%s-f%s" % (odds, cut_name, factor), cut, factor, odds, [], se))
    nets = [(2, [3]), (10, [20, 30]), (20, [25, 30, 20]), (30, [30, 40]), (40, [30, 20, 15]),
            (50, [60, 70]), (5, [2, 3, 4])]
    for main, extras in nets:
        for cut_name, cut in (("cut0.0005", 0.0005), ("design4", 0.06), ("cut-0.01", -0.01), ("cut0", 0.0)):
            for factor in (1.0, 0.5, 0.2):
                se = 0.005 if factor == 0.5 and cut_name != "cut0" else None
                out.append(("net%d+%s-%s-f%s" % (main, "+".join(map(str, extras)), cut_name, factor),
                            cut, factor, main, extras, se))
    # The kinds decided on summed odds alone: a freeze fish by its own odds; a bomb by its victims'
    # (its own not counted); a group fish with its linked fish; a chain fish with every group fish
    # and theirs. Without modifiers each reward is the fish's odds, so the return per stake is the
    # summed odds won, as for a single fish of the summed odds; S lies both sides of 100.
    kinds = [("freeze", [20]), ("freeze", [60]), ("bomb", [2, 3, 5, 10]), ("bomb", [40, 30, 35]),
             ("group", [20, 2, 2, 3, 3]), ("group", [40, 10, 10, 20, 30]), ("chain", [30, 20, 2, 3, 20, 4]),
             ("chain", [50, 40, 10, 10, 40, 20])]
    for number, (kind, fish) in enumerate(kinds):
        for cut_name, cut in [("cut0", 0.0), ("design0", DESIGN_CUTS[0]), ("design4", DESIGN_CUTS[4]), ("cut-0.01", -0.01)]:
            for factor in (1.0, 0.5, 0.2):
                # One Monte-Carlo a kind, alternately below and above S = 100: the decision itself
                # is the single fish's, whose odds and cuts the cases above already sample.
                se = 0.005 if factor == 0.5 and cut_name == "design4" and number in (0, 3, 4, 7) else None
                out.append(("%s%s-%s-f%s" % (kind, "+".join(map(str, fish)), cut_name, factor), cut, factor, sum(fish),
                            [], se))
    # Degenerate stakes: nothing drawn, or no extra winnable, or a chance clamped.
    edges = [
        ("main-odds-1", 0.0005, 1.0, 1, [50], None),
        ("main-odds-0", 0.0005, 1.0, 0, [], None),
        ("main-odds-negative", 0.0005, 1.0, -5, [10], None),
        ("sum-negative", 0.0005, 1.0, 2, [-5], None),
        ("sum-zero", 0.0005, 1.0, 3, [-3], None),
        # (Extras of odds 1 or less warn on every decision: no Monte-Carlo for them.)
        ("extras-add-nothing", 0.0005, 1.0, 5, [0], None),
        ("extras-take-away", 0.0005, 1.0, 5, [-2], None),
        ("extra-of-odds-1", 0.0005, 1.0, 4, [1, 1], None),
        ("cut-minus-2-clamps-p", -2.0, 1.0, 2, [], 0.005),
        ("cut-1-no-chance", 1.0, 1.0, 2, [3], None),
        ("cut-above-1", 1.5, 1.0, 2, [3], None),
        ("huge-odds", 0.0005, 0.5, 2**31 - 1, [2**31 - 1, 2**31 - 1], None),
        ("cut-nan", math.nan, 1.0, 2, [3], None),
        ("cut-minus-infinity", -math.inf, 1.0, 2, [3], None),
    ]
    return out + edges


def hit_cases():
    """(name, kind, cut, factor, main, extras) of the end-to-end resolutions, odds up to 20."""
    out = []
    shapes = [("net2", 0, 2, []), ("net10", 0, 10, []), ("net20", 0, 20, []), ("net5+3+4", 0, 5, [3, 4]),
              ("net10+5+5+5", 0, 10, [5, 5, 5]), ("bomb5+5+10", 1, 20, [5, 5, 10]), ("group10+3+3", 2, 10, [3, 3]),
              ("freeze20", 3, 20, []), ("chain5+5+5+5", 4, 5, [5, 5, 5])]
    for name, kind, main, extras in shapes:
        for cut_name, cut in (("design1", DESIGN_CUTS[1]), ("cut-0.01", -0.01)):
            out.append(("%s-%s" % (name, cut_name), kind, cut, 1.0, main, extras))
    return out


def hit_moments(kind, cut, factor, main, extras):
    """The decision's stake and the return's exact moments: a net decides main and extras apart;
    a bomb decides on its victims' summed odds alone (its own odds do not count), a group fish on
    its own and its linked fish's, a chain fish on its own, its group fish's (the first extra)
    and theirs, a freeze fish on its own."""
    if kind == 0:
        drawn, p, q = chances(cut, factor, main, extras)
        return moments(drawn, p, q, main, extras), effective_cut(cut, factor, main, extras)
    summed = sum(extras) if kind == 1 else main + sum(extras)
    drawn, p, q = chances(cut, factor, summed, [])
    return moments(drawn, p, q, summed, []), effective_cut(cut, factor, summed, [])


def text(x):
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "Infinity" if x > 0 else "-Infinity"
    return repr(x)


def main(argv):
    if len(argv) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    lines = []
    for name, cut, factor, main_odds, extras, se in cases():
        drawn, p, q = chances(cut, factor, main_odds, extras)
        mean, variance = moments(drawn, p, q, main_odds, extras)
        samples = 0
        if se is not None:
            samples = max(1000, math.ceil(float(variance) / (se * se)))
            c = effective_cut(cut, factor, main_odds, extras)
            # Unclamped, with extras adding odds, the decision pays back 1 - cut on average.
            if 0 < p < 1 and sum(extras) >= 0:
                assert abs(float(mean) - (1 - c)) < 1e-5, (name, float(mean), 1 - c)
        fields = ["case", name, text(cut), text(factor), "1" if drawn else "0", str(bits(p)), str(bits(q)),
                  repr(float(mean)), repr(float(variance)), str(samples), str(main_odds)] + [str(o) for o in extras]
        lines.append(" ".join(fields))
    with open(argv[0], "w") as f:
        f.write("\n".join(lines) + "\n")
    if len(argv) == 2:
        hits = []
        for name, kind, cut, factor, main_odds, extras in hit_cases():
            (mean, variance), c = hit_moments(kind, cut, factor, main_odds, extras)
            assert abs(float(mean) - (1 - c)) < 1e-5, (name, float(mean), 1 - c)
            samples = max(1000, math.ceil(float(variance) / (0.02 * 0.02)))
            hits.append(" ".join(["hit", name, str(kind), text(cut), text(factor), repr(float(mean)), repr(float(variance)),
                                  str(samples), str(main_odds)] + [str(o) for o in extras]))
        with open(argv[1], "w") as f:
            f.write("\n".join(hits) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
