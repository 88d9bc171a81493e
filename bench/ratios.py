#!/usr/bin/env python3
"""Ratios of Google Benchmark results from one run.

usage: ratios.py RESULTS.json NAME_A/NAME_B [NAME_A/NAME_B ...]
       ratios.py RESULTS.json "NAME_A/(2*NAME_B+NAME_C)"

RESULTS.json is what a benchmark program writes with
--benchmark_out=RESULTS.json --benchmark_out_format=json. Each argument is an
arithmetic expression over benchmark names (their mean real time, or the
single run's); the script prints each name's time and the value.
"""
import json
import re
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    with open(sys.argv[1]) as f:
        runs = json.load(f)["benchmarks"]
    times = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "mean":
            continue
        name = run.get("run_name", run["name"])
        times[name] = run["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    for expression in sys.argv[2:]:
        names = sorted(set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", expression)), key=len, reverse=True)
        missing = [n for n in names if n not in times]
        if missing:
            print("%s: no result for %s" % (expression, ", ".join(missing)))
            return 1
        code = expression
        for n in names:
            code = code.replace(n, repr(times[n]))
        value = eval(code, {"__builtins__": {}})
        parts = ", ".join("%s %.3g us" % (n, times[n] * 1e6) for n in sorted(names))
        print("%-60s = %.3f   (%s)" % (expression, value, parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
