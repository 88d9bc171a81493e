#!/usr/bin/env python3
"""The conversion-speed figures of one run, beside their floors and numpy.

usage: numpy_ratios.py FRAME_BENCH NUMPY_PEER [--repetitions N]

FRAME_BENCH  the frame_bench program of a Release build
NUMPY_PEER   the numpy yardstick: a script that takes a frame as raw little-endian
             uint16 values and prints "numpy formula: <t> us" (numpy's vectorised
             radiometric formula on that frame, best of many runs)

Writes the wide frame of frame_bench (19200 values, about 6500 distinct) and
every AD value once (65536 values) to scratch files, times numpy's formula on
each, runs the frame benchmarks with repetitions in random order, times numpy
again, and prints each figure with the ratio it is judged by, and beside each
conversion the values per frame that the vector code left to the step-by-step
chain (exactPath) and their share. Every time is the best of the repetitions; numpy's is
the best of its two runs, each with the allocator as it comes and with one that keeps
freed memory (KEEP_MEMORY), so that neither a slower moment of the machine nor numpy's
page faults favour our side. Run it with Debian's python3 (the numpy yardstick needs python3-numpy).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile


# numpy's temporaries of a large array (65536 doubles: 512 KiB each) come from the system and
# go back to it after every call, unless the allocator keeps freed memory: then its formula runs
# three times faster over every AD value. Each numpy figure is the better of both settings, so
# that the yardstick is numpy at its fastest.
KEEP_MEMORY = {"MALLOC_TRIM_THRESHOLD_": "268435456", "MALLOC_TOP_PAD_": "16777216"}


def run_numpy_once(peer, frame, extra):
    env = {k: v for k, v in os.environ.items() if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
    env.update(extra)
    out = subprocess.run([sys.executable, peer, frame], env=env, check=True, capture_output=True, text=True).stdout
    formula = re.search(r"numpy formula: ([0-9.]+) us", out)
    gather = re.search(r"numpy table gather: ([0-9.]+) us", out)
    distinct = re.search(r"distinct (\d+)", out)
    if not formula:
        sys.exit("numpy_ratios: no 'numpy formula' figure in:\n" + out)
    return float(formula.group(1)), float(gather.group(1)) if gather else None, int(distinct.group(1)) if distinct else None


def run_numpy(peer, frame):
    """numpy's figures on the frame: the better of the allocator's two settings."""
    plain = run_numpy_once(peer, frame, {})
    kept = run_numpy_once(peer, frame, KEEP_MEMORY)
    gathers = [g for g in (plain[1], kept[1]) if g is not None]
    return min(plain[0], kept[0]), min(gathers) if gathers else None, plain[2]


UNIT_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def run_bench(bench, repetitions, scratch):
    names = ("BM_Spread|spreadAfterChange|BM_AllValues|BM_FrameWarm|BM_FewValues")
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
        name = re.sub(r"/iterations:\d+$", "", b["run_name"])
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
        every = os.path.join(scratch, "every.u16")
        subprocess.run([args.frame_bench, "--write-spread-frame=" + frame], check=True)
        subprocess.run([args.frame_bench, "--write-all-values=" + every], check=True)
        numpy_before = run_numpy(args.numpy_peer, frame)
        every_before = run_numpy(args.numpy_peer, every)
        best, counters, context = run_bench(args.frame_bench, args.repetitions, scratch)
        numpy_after = run_numpy(args.numpy_peer, frame)
        every_after = run_numpy(args.numpy_peer, every)

    numpy_formula = min(numpy_before[0], numpy_after[0])
    numpy_every = min(every_before[0], every_after[0])
    gathers = [g for g in (numpy_before[1], numpy_after[1]) if g is not None]
    distinct = counters.get("BM_SpreadFrameAfterOpen", {}).get("distinct")
    changes = ("emissivity", "distance", "ambient", "reflected", "humidity", "offset")
    needed = ["BM_SpreadFrameAfterOpen", "BM_SpreadFrameWarm", "BM_SpreadFrameSameOverrides", "BM_AllValuesAfterOpen",
              "BM_FrameWarmTable", "BM_FrameWarmFloor", "BM_FewValuesWarm", "BM_FewValuesAfterChange",
              "BM_FewValuesDistinctAfterChange", "BM_FewValuesAfterOpen", "BM_FewValuesDistinctAfterOpen"]
    needed += ["spreadAfterChange/" + c for c in changes]
    missing = [n for n in needed if n not in best]
    if missing:
        sys.exit("numpy_ratios: benchmarks missing from the run: " + ", ".join(missing))

    rows = []

    def exact_path(name):
        c = counters.get(name, {})
        if "exactPath" not in c:
            return ""
        return "%.0f (%.4f %%)" % (c["exactPath"], 100 * c.get("exactShare", 0))

    def row(what, value, unit, ratio, peer, goal, name=None):
        rows.append((what, "%.1f %s" % (value, unit), "%.2f x %s" % (ratio, peer), "<= %s" % goal,
                     "yes" if ratio <= goal else "NO", exact_path(name) if name else ""))

    print("frame: 19200 values, %s distinct (numpy counts %s); %s repetitions, best of each"
          % (int(distinct) if distinct else "?", numpy_before[2], args.repetitions))
    print("machine: %s cpus at %s MHz, load %s" % (context.get("num_cpus"), context.get("mhz_per_cpu"),
                                                  context.get("load_avg")))
    print("numpy formula: %.1f us on the frame (runs before and after: %.1f, %.1f), %.1f us on every AD value once"
          % (numpy_formula, numpy_before[0], numpy_after[0], numpy_every))
    if gathers:
        print("numpy table gather: %.1f us" % min(gathers))
    print()

    after_open = best["BM_SpreadFrameAfterOpen"]
    row("frame right after open", after_open, "us", after_open / numpy_formula, "numpy formula", 1.0,
        "BM_SpreadFrameAfterOpen")
    for param in changes:
        t = best["spreadAfterChange/" + param]
        row("frame after a change of " + param, t, "us", t / numpy_formula, "numpy formula", 0.5,
            "spreadAfterChange/" + param)
    every_value = best["BM_AllValuesAfterOpen"]
    row("all 65536 values right after open", every_value, "us", every_value / numpy_every,
        "numpy formula on them", 1.0, "BM_AllValuesAfterOpen")
    warm = best["BM_SpreadFrameWarm"]
    same = best["BM_SpreadFrameSameOverrides"]
    row("frame again with the same overrides", same, "us", same / warm, "warm frame (%.1f us)" % warm, 1.1)
    few_warm = best["BM_FewValuesWarm"]
    few_values = counters["BM_FewValuesWarm"].get("distinct", 0)
    fixed_change = best["BM_FewValuesAfterChange"] - best["BM_FewValuesDistinctAfterChange"]
    row("fixed cost of a changed frame of %d values" % few_values, fixed_change, "us", fixed_change / few_warm,
        "its warm frame (%.1f us)" % few_warm, 1.5)
    fixed_open = best["BM_FewValuesAfterOpen"] - best["BM_FewValuesDistinctAfterOpen"]
    row("fixed cost of that frame right after open", fixed_open, "us", fixed_open / few_warm,
        "its warm frame", 1.5)
    sample_warm = best["BM_FrameWarmTable"]
    floor = best["BM_FrameWarmFloor"]
    rows.append(("warm frame (sample file)", "%.1f us" % sample_warm,
                 "%.2f x plain two-array copy (%.1f us)" % (sample_warm / floor, floor), "no slower than before",
                 "(below)", ""))
    if gathers:
        rows.append(("  (warm wide frame)", "%.1f us" % warm, "%.2f x numpy table gather" % (warm / min(gathers)),
                     "", "", ""))
    for name in sorted(n for n in best if n.startswith("BM_SpreadFrameAfterOpenWith/")
                       or n.startswith("spreadAfterChangeWith/")):
        rows.append(("  " + name, "%.1f us" % best[name], "%.2f x numpy formula" % (best[name] / numpy_formula),
                     "", "", exact_path(name)))

    header = ("figure", "time", "ratio", "goal", "met", "exact path per frame")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    print()
    print("fixed cost: the frame's time less the time of converting its distinct values alone, each once.")
    print("(below): the warm frame is judged against the same benchmark of the previous build, which this")
    print("run does not hold; its ratio to the plain copy of the same results is shown instead.")


if __name__ == "__main__":
    main()
