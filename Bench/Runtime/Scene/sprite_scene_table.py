"""Prints the sprite-scene benchmark's table from its JSON output (--benchmark_out=FILE).

For each case and sprite count: the medians over the repetitions of the batcher's frame, the
engine's frame and their ratio; the engine's GL time and its time outside GL per sprite (wall
clock, from the timed run), the batcher's CPU per sprite, and the coefficients of variation of
the frames. "cpu est." estimates the engine's CPU outside GL per sprite from thread CPU times,
which waiting for a core does not inflate: (engine CPU - batcher CPU) / N plus the batcher's own
CPU per sprite, that is, taking the driver's CPU on the calling thread to be the same for both
(close for atlas and four, which make the same draws; an underestimate of the engine's GL share,
so an overestimate of the rest, for painter, whose engine draws cost more GL calls). "runq us" is the
time per frame the engine's thread waited for a core while it could run, in the timed run: the part
of it that falls outside GL calls is in "eng us/spr".
When the output holds the paired benchmarks (Paired/<case>/N: engine and batcher blocks of frames
alternating within one benchmark, so that both sides meet the machine in nearly the same state),
a second table gives their frames, ratios and CPU estimates.
Usage: sprite_scene_table.py FILE
"""

import json
import re
import statistics
import sys


ORDER = {"atlas": 0, "four": 1, "painter": 2}


def median(runs, name, field):
    values = [run[field] for run in runs.get(name, []) if field in run]
    return statistics.median(values) if values else float("nan")


def cv(runs, name):
    values = [run["real_time"] for run in runs.get(name, [])]
    if len(values) < 2:
        return float("nan")
    return statistics.stdev(values) / statistics.mean(values)


def main(path):
    data = json.load(open(path))
    runs = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = re.sub(r"/(real_time|min_time:[0-9.]+)", "", entry["run_name"])
        runs.setdefault(name, []).append(entry)
    cases = set()
    for name in runs:
        side, case, count = name.split("/")
        if side in ("Batcher", "Paired"):
            cases.add((case, int(count)))
    cases = sorted(cases, key=lambda c: (ORDER.get(c[0], 9), c[1]))
    if any(name.startswith("Batcher/") for name in runs):
        print_separate(runs, cases)
    if any(name.startswith("Paired/") for name in runs):
        print_paired(runs, cases)


def print_separate(runs, cases):
    print("%-8s %5s | %8s %8s %6s | %7s %7s | %10s %9s %10s %8s | %7s %7s" % (
        "case", "N", "batcher", "engine", "ratio", "draws", "eng GL", "eng us/spr", "cpu est.", "bat us/spr",
        "runq us", "cv bat", "cv eng"))
    for case, count in cases:
        suffix = "%s/%d" % (case, count)
        if "Batcher/" + suffix not in runs:
            continue
        batcher = median(runs, "Batcher/" + suffix, "real_time")
        engine = median(runs, "Engine/" + suffix, "real_time")
        batcher_cpu = median(runs, "Batcher/" + suffix, "cpu_time")
        engine_cpu = median(runs, "Engine/" + suffix, "cpu_time")
        own = median(runs, "Batcher/" + suffix, "cpu_us_per_sprite")
        estimate = (engine_cpu - batcher_cpu) * 1000.0 / count + own
        split = "EngineSplit/" + suffix
        print("%-8s %5d | %8.3f %8.3f %5.2fx | %7d %7.3f | %10.3f %9.3f %10.3f %8.1f | %6.1f%% %6.1f%%" % (
            case, count, batcher, engine, engine / batcher, median(runs, "Engine/" + suffix, "draws"),
            median(runs, split, "gl_ms"), median(runs, split, "outside_gl_us_per_sprite"), estimate, own,
            median(runs, split, "runq_wait_us"), cv(runs, "Batcher/" + suffix) * 100,
            cv(runs, "Engine/" + suffix) * 100))
    print("frames in ms (medians); eng GL: the engine's GL calls per frame (ms); us/spr: outside GL per sprite"
          " (engine: wall clock, timed run; batcher: its CPU); runq us: the calling thread's wait for a core"
          " per frame (timed run)")


def print_paired(runs, cases):
    print()
    print("%-8s %5s | %8s %8s %6s %13s | %9s %10s | %6s" % (
        "paired", "N", "batcher", "engine", "ratio", "ratio q1..q3", "cpu est.", "bat us/spr", "pairs"))
    for case, count in cases:
        name = "Paired/%s/%d" % (case, count)
        if name not in runs:
            continue
        pairs = sum(run.get("pairs", 0) for run in runs[name])
        fields = ("batcher_ms", "engine_ms", "ratio", "ratio_q1", "ratio_q3", "cpu_est_us_per_sprite",
                  "batcher_cpu_us_per_sprite")
        print("%-8s %5d | %8.3f %8.3f %5.2fx %6.2f..%5.2f | %9.3f %10.3f | %6d" % (
            (case, count) + tuple(median(runs, name, field) for field in fields) + (pairs,)))
    print("paired: engine and batcher blocks of frames alternating in one benchmark; each repetition's medians"
          " over its pairs, then the median over the repetitions; ratio q1..q3: the quartiles of the pairs' ratios"
          " (medians over the repetitions); cpu est. as above, from each pair's thread CPU times; bat us/spr: the"
          " batcher's own CPU per sprite in those pairs")


if __name__ == "__main__":
    main(sys.argv[1])
