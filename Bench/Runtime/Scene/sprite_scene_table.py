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
Usage: sprite_scene_table.py FILE
"""

import json
import statistics
import sys


def main(path):
    data = json.load(open(path))
    runs = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        name = entry["run_name"].replace("/real_time", "")
        runs.setdefault(name, []).append(entry)

    def median(name, field):
        values = [run[field] for run in runs.get(name, []) if field in run]
        return statistics.median(values) if values else float("nan")

    def cv(name):
        values = [run["real_time"] for run in runs.get(name, [])]
        if len(values) < 2:
            return float("nan")
        return statistics.stdev(values) / statistics.mean(values)

    print("%-8s %5s | %8s %8s %6s | %7s %7s | %10s %9s %10s %8s | %7s %7s" % (
        "case", "N", "batcher", "engine", "ratio", "draws", "eng GL", "eng us/spr", "cpu est.", "bat us/spr",
        "runq us", "cv bat", "cv eng"))
    cases = []
    for name in runs:
        side, case, count = name.split("/")
        if side == "Batcher":
            cases.append((case, int(count)))
    order = {"atlas": 0, "four": 1, "painter": 2}
    for case, count in sorted(cases, key=lambda c: (order.get(c[0], 9), c[1])):
        suffix = "%s/%d" % (case, count)
        batcher = median("Batcher/" + suffix, "real_time")
        engine = median("Engine/" + suffix, "real_time")
        batcher_cpu = median("Batcher/" + suffix, "cpu_time")
        engine_cpu = median("Engine/" + suffix, "cpu_time")
        own = median("Batcher/" + suffix, "cpu_us_per_sprite")
        estimate = (engine_cpu - batcher_cpu) * 1000.0 / count + own
        print("%-8s %5d | %8.3f %8.3f %5.2fx | %7d %7.3f | %10.3f %9.3f %10.3f %8.1f | %6.1f%% %6.1f%%" % (
            case, count, batcher, engine, engine / batcher, median("Engine/" + suffix, "draws"),
            median("EngineSplit/" + suffix, "gl_ms"), median("EngineSplit/" + suffix, "outside_gl_us_per_sprite"),
            estimate, own, median("EngineSplit/" + suffix, "runq_wait_us"), cv("Batcher/" + suffix) * 100,
            cv("Engine/" + suffix) * 100))
    print("frames in ms (medians); eng GL: the engine's GL calls per frame (ms); us/spr: outside GL per sprite"
          " (engine: wall clock, timed run; batcher: its CPU); runq us: the calling thread's wait for a core"
          " per frame (timed run)")


if __name__ == "__main__":
    main(sys.argv[1])
