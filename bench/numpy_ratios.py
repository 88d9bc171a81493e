#!/usr/bin/env python3
"""The conversion-speed figures of one run, beside their floors and numpy.

usage: numpy_ratios.py FRAME_BENCH NUMPY_PEER [--repetitions N]

FRAME_BENCH  the frame_bench program of a Release build
NUMPY_PEER   the numpy yardstick: a script that takes a frame as raw little-endian
             uint16 values and prints "numpy formula: <t> us" (numpy's vectorised
             radiometric formula on that frame, best of many runs)

Writes the wide frame of frame_bench (19200 values, about 6500 distinct) to a
scratch file, times numpy's formula on it, runs the frame benchmarks with
repetitions in random order, times numpy again, and prints each figure with the
ratio it is judged by. Every time is the best of the repetitions; numpy's is
the better of its two runs, so a slower moment of the machine never favours
our side. Run it with Debian's python3 (the numpy yardstick needs python3-numpy).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile


def run_numpy(peer, frame):
    env = {k: v for k, v in os.environ.items() if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
    out = subprocess.run([sys.executable, peer, frame], env=env, check=True, capture_output=True, text=True).stdout
    formula = re.search(r"numpy formula: ([0-9.]+) us", out)
    gather = re.search(r"numpy table gather: ([0-9.]+) us", out)
    distinct = re.search(r"distinct (\d+)", out)
    if not formula:
        sys.exit("numpy_ratios: no 'numpy formula' figure in:\n" + out)
    return float(formula.group(1)), float(gather.group(1)) if gather else None, int(distinct.group(1)) if distinct else None


UNIT_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def run_bench(bench, repetitions, scratch):
    names = ("BM_Spread|spreadAfterChange|BM_AllValues|BM_FrameWarm")
    report_file = os.path.join(scratch, "frame_bench.json")
    # The report goes to a file: opening the sample file prints the library's
    # trace lines on standard output.
    cmd = [bench, "--benchmark_filter=" + names, "--benchmark_out=" + report_file, "--benchmark_out_format=json",
           "--benchmark_repetitions=%d" % repetitions, "--benchmark_enable_random_interleaving=true"]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(report_file) as f:
        report = json.load(f)
    best = {}
    counters = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"]
        t = b["real_time"] * UNIT_US[b["time_unit"]]
        if name not in best or t < best[name]:
            best[name] = t
            counters[name] = b
    return best, counters, report.get("context", {})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("frame_bench")
    parser.add_argument("numpy_peer")
    parser.add_argument("--repetitions", type=int, default=7)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as scratch:
        frame = os.path.join(scratch, "spread.u16")
        subprocess.run([args.frame_bench, "--write-spread-frame=" + frame], check=True)
        numpy_before = run_numpy(args.numpy_peer, frame)
        best, counters, context = run_bench(args.frame_bench, args.repetitions, scratch)
        numpy_after = run_numpy(args.numpy_peer, frame)

    numpy_formula = min(numpy_before[0], numpy_after[0])
    gathers = [g for g in (numpy_before[1], numpy_after[1]) if g is not None]
    distinct = counters.get("BM_SpreadFrameAfterOpen", {}).get("distinct")
    missing = [n for n in ("BM_SpreadFrameAfterOpen", "BM_SpreadPowPasses", "BM_SpreadBalancePowPass",
                           "BM_SpreadFrameWarm", "BM_AllValuesAfterOpen", "BM_AllValuesPowPasses",
                           "BM_FrameWarmTable", "BM_FrameWarmFloor") if n not in best]
    if missing:
        sys.exit("numpy_ratios: benchmarks missing from the run: " + ", ".join(missing))

    rows = []

    def row(what, value, unit, ratio_text, goal, met):
        rows.append((what, "%.1f %s" % (value, unit), ratio_text, goal, "yes" if met else "NO"))

    print("frame: 19200 values, %s distinct (numpy counts %s); %s repetitions, best of each"
          % (int(distinct) if distinct else "?", numpy_before[2], args.repetitions))
    print("machine: %s cpus at %s MHz, load %s" % (context.get("num_cpus"), context.get("mhz_per_cpu"),
                                                  context.get("load_avg")))
    print("numpy formula: %.1f us (runs before and after: %.1f, %.1f)" % (numpy_formula, numpy_before[0],
                                                                        numpy_after[0]))
    if gathers:
        print("numpy table gather: %.1f us" % min(gathers))
    print()

    after_open = best["BM_SpreadFrameAfterOpen"]
    row("frame right after open", after_open, "us", "%.2f x numpy formula" % (after_open / numpy_formula),
        "<= 4", after_open / numpy_formula <= 4.0)
    for param in ("emissivity", "distance", "ambient", "reflected", "humidity", "offset"):
        t = best.get("spreadAfterChange/" + param)
        if t is None:
            sys.exit("numpy_ratios: no figure for spreadAfterChange/" + param)
        row("frame after a change of " + param, t, "us", "%.2f x numpy formula" % (t / numpy_formula), "<= 1.5",
            t / numpy_formula <= 1.5)
    all_values = best["BM_AllValuesAfterOpen"]
    all_floor = best["BM_AllValuesPowPasses"]
    row("all 65536 values right after open", all_values / 1000, "ms",
        "%.2f x its pow() calls in passes (%.2f ms)" % (all_values / all_floor, all_floor / 1000), "<= 2 ms",
        all_values <= 2000)
    floor = best["BM_SpreadPowPasses"]
    row("per value, first sight in a frame", after_open / distinct * 1000 if distinct else 0, "ns",
        "%.2f x its pow() calls in passes (%.1f ns)" % (after_open / floor, floor / distinct * 1000 if distinct else 0),
        "<= 1.5", after_open / floor <= 1.5)
    change_floor = best["BM_SpreadBalancePowPass"]
    worst_change = max(best["spreadAfterChange/" + p] for p in
                       ("emissivity", "distance", "ambient", "reflected", "humidity", "offset"))
    rows.append(("  (slowest change beside its one pow() per value)", "%.1f us" % worst_change,
                 "%.2f x %.1f us" % (worst_change / change_floor, change_floor), "", ""))
    warm = best["BM_FrameWarmTable"]
    warm_floor = best["BM_FrameWarmFloor"]
    rows.append(("warm frame (sample file)", "%.1f us" % warm,
                 "%.2f x plain two-array copy (%.1f us)" % (warm / warm_floor, warm_floor),
                 "unchanged or faster", "(below)"))
    rows.append(("  (warm wide frame)", "%.1f us" % best["BM_SpreadFrameWarm"],
                 "%.2f x numpy table gather" % (best["BM_SpreadFrameWarm"] / min(gathers)) if gathers else "", "", ""))

    widths = [max(len(r[i]) for r in rows + [("figure", "time", "ratio", "goal", "met")]) for i in range(5)]
    header = ("figure", "time", "ratio", "goal", "met")
    for r in [header] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    print()
    print("(below): the warm frame is judged against the same benchmark of the previous build, which this")
    print("run does not hold; its ratio to the plain copy of the same results is shown instead.")


if __name__ == "__main__":
    main()
