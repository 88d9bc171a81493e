#!/usr/bin/env python3
"""The Python module's speed against its floors, measured in one run:

  open + temperatures() + close of the sample file from Python, against the same work through
  the C++ API (api_file_bench of the same build)                         goal: at most 1.5 x
  RadiometricFile.to_temperature over 1,000,000 AD values, against a Python loop of getSpotTemp
  calls through ctypes (libirtemp.so of the same build)                  goal: at least 10 x faster
  and against numpy's vectorised radiometric formula on the same values (numpy_peer.py, what
  Python users run today)                                                goal: faster
  RadiometricFile.to_temperature of every AD value once, right after opening, against numpy's
  formula on the same values                                             goal: at most 1 x
  open + temperature_frames() + close of a 1000-frame sequence (the frames of sequence_bench,
  written by make_sample --frames 1000), against every frame of sequence_bench's own sequence
  through the C++ API into one buffer (BM_AllFramesThroughTheApi)        goal: at most 1.5 x

usage: /usr/bin/python3 bench/python_bench.py [--build DIR] [--sample FILE] [--numpy-peer PATH]

  --build DIR        a build directory of this tree (default: build); measure in a Release
                     build (cmake -DCMAKE_BUILD_TYPE=Release), as the other benchmarks
  --sample FILE      the file measured (default: one written by DIR's make_sample)
  --numpy-peer PATH  the numpy yardstick (default: ../shared/bench/numpy_peer.py beside the
                     source tree); without it that comparison is left out
  --installed        measure the irtemp that Python imports, not DIR's module

Prints each figure and whether its goal is met; exits with 1 when a goal is missed. Both this
process and api_file_bench run with the allocator settings of ALLOCATOR below.
"""

import argparse
import contextlib
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from numpy_ratios import run_numpy

ROOT = Path(__file__).resolve().parent.parent
MILLION = 1_000_000


def best_seconds(work, number, repeats):
    """The best time of one call of work, over repeats runs of number calls."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        for _ in range(number):
            work()
        best = min(best, (time.perf_counter() - start) / number)
    return best


def cpp_floor(program, *arguments):
    """Seconds per call of each benchmark of a Google Benchmark program: the best of its repetitions."""
    out = subprocess.run([str(program), *arguments, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_min_time=0.3"], check=True, capture_output=True, text=True).stdout
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    best = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        seconds = run["real_time"] * unit[run["time_unit"]]
        best[run["run_name"]] = min(best.get(run["run_name"], float("inf")), seconds)
    return best


@contextlib.contextmanager
def quiet_stdout():
    """The C exports' trace lines go to /dev/null."""
    libc = ctypes.CDLL(None)
    sys.stdout.flush()
    libc.fflush(None)
    saved = os.dup(1)
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.close(null)
    try:
        yield
    finally:
        libc.fflush(None)
        os.dup2(saved, 1)
        os.close(saved)


def ctypes_loop_seconds(library, sample, values):
    lib = ctypes.CDLL(str(library))
    lib.FPGA_open.restype = ctypes.c_void_p
    lib.FPGA_open.argtypes = [ctypes.c_char_p]
    lib.FPGA_close.argtypes = [ctypes.c_void_p]
    lib.getSpotTemp.restype = ctypes.c_float
    lib.getSpotTemp.argtypes = [ctypes.c_void_p, ctypes.c_uint16]
    ad = values.tolist()
    with quiet_stdout():
        handle = lib.FPGA_open(os.fsencode(sample))
        if not handle:
            raise SystemExit("FPGA_open refuses %s" % sample)
        get = lib.getSpotTemp
        start = time.perf_counter()
        temps = [get(handle, a) for a in ad]
        seconds = time.perf_counter() - start
        lib.FPGA_close(handle)
    return seconds, temps


def numpy_peer_seconds(peer, values):
    with tempfile.TemporaryDirectory() as scratch:
        raw = Path(scratch) / "values.u16"
        values.astype("<u2").tofile(raw)
        formula_us, _, _ = run_numpy(str(peer), str(raw))
    return formula_us * 1e-6


# Both sides keep freed memory in the process rather than handing it back to the system after
# every file: otherwise the C++ program, whose heap is nearly empty between two files, pays page
# faults for the file's buffers that the Python process, with its heap full of objects, does not.
ALLOCATOR = {"MALLOC_TRIM_THRESHOLD_": "268435456", "MALLOC_TOP_PAD_": "16777216"}


def main():
    if any(os.environ.get(k) != v for k, v in ALLOCATOR.items()):
        os.execve(sys.executable, [sys.executable] + sys.argv, dict(os.environ, **ALLOCATOR))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build")
    parser.add_argument("--sample", type=Path)
    parser.add_argument("--numpy-peer", type=Path, default=ROOT.parent / "shared" / "bench" / "numpy_peer.py")
    parser.add_argument("--installed", action="store_true")
    args = parser.parse_args()
    build = args.build.resolve()
    if not args.installed:
        sys.path.insert(0, str(build / "python"))
    import numpy as np

    import irtemp

    with tempfile.TemporaryDirectory() as scratch:
        sample = args.sample
        if sample is None:
            sample = Path(scratch) / "sample.jpg"
            subprocess.run([str(build / "tools" / "make_sample" / "make_sample"), str(sample)], check=True,
                           capture_output=True)
        print("irtemp %s from %s; sample %s" % (irtemp.__version__, Path(irtemp.__file__).parent, sample))
        missed = []

        def report(what, figure, goal_met, goal):
            print("  %-58s %s   goal %s: %s" % (what, figure, goal, "met" if goal_met else "MISSED"))
            if not goal_met:
                missed.append(what)

        floor = cpp_floor(build / "bench" / "api_file_bench", str(sample))

        def open_measure_close():
            with irtemp.open(sample) as f:
                f.temperatures()

        python_open = best_seconds(open_measure_close, 200, 7)
        cpp_open = floor["openTemperaturesClose"]
        print("open + temperatures() + close")
        print("  C++ API (api_file_bench)        %8.1f us" % (cpp_open * 1e6))
        print("  Python (irtemp.open)            %8.1f us" % (python_open * 1e6))
        report("Python / C++", "%.2f x" % (python_open / cpp_open), python_open <= 1.5 * cpp_open, "<= 1.5 x")

        with irtemp.open(sample) as f:
            frame = f.ad.ravel()
            values = frame[np.random.default_rng(1).integers(0, frame.size, MILLION)]
            converted = f.to_temperature(values)
            module = best_seconds(lambda: f.to_temperature(values), 5, 5)
            loop, loop_temps = ctypes_loop_seconds(build / "src" / "exports" / "libirtemp.so", sample, values)
        measured = ~np.isnan(converted)
        same = np.array_equal(converted[measured], np.array(loop_temps, dtype=np.float32)[measured])
        print("1,000,000 AD values to temperatures")
        print("  C++ API temperaturesOf          %8.2f ms" % (floor["convertMillionValues"] * 1e3))
        print("  to_temperature                  %8.2f ms" % (module * 1e3))
        print("  ctypes loop of getSpotTemp      %8.2f ms   (same values bit for bit: %s)" % (loop * 1e3, same))
        report("ctypes loop / to_temperature", "%.0f x" % (loop / module), loop >= 10 * module, ">= 10 x")
        if args.numpy_peer.is_file():
            peer = numpy_peer_seconds(args.numpy_peer, values)
            print("  numpy formula (numpy_peer.py)   %8.2f ms" % (peer * 1e3))
            report("numpy formula / to_temperature", "%.1f x" % (peer / module), peer > module, "> 1 x")
        else:
            print("  numpy formula: %s not found, left out" % args.numpy_peer)
        if not same:
            missed.append("the same temperatures as getSpotTemp")

        # Every AD value once, as the first conversion of a file just opened.
        every = np.arange(65536, dtype=np.uint16)

        def first_conversion():
            with irtemp.open(sample) as f:
                start = time.perf_counter()
                f.to_temperature(every)
                return time.perf_counter() - start

        fresh = min(first_conversion() for _ in range(50))
        print("all 65536 AD values, each once, right after opening")
        print("  to_temperature                  %8.1f us" % (fresh * 1e6))
        if args.numpy_peer.is_file():
            peer_every = numpy_peer_seconds(args.numpy_peer, every)
            print("  numpy formula (numpy_peer.py)   %8.1f us" % (peer_every * 1e6))
            report("to_temperature / numpy formula", "%.2f x" % (fresh / peer_every), fresh <= peer_every, "<= 1 x")

        # The frames of sequence_bench (the sample scene's sequence), behind the sample's picture.
        sequence = Path(scratch) / "sequence.jpg"
        subprocess.run([str(build / "tools" / "make_sample" / "make_sample"), "--frames", "1000", str(sequence)],
                       check=True, capture_output=True)

        def open_frames_close():
            with irtemp.open(sequence) as f:
                return f.temperature_frames()

        frames = open_frames_close()
        python_frames = best_seconds(open_frames_close, 3, 5)
        cpp_frames = cpp_floor(build / "bench" / "sequence_bench",
                               "--benchmark_filter=BM_AllFramesThroughTheApi$")["BM_AllFramesThroughTheApi"]
        with irtemp.open(sequence) as f:
            last = f.frame(-1).temperatures()
        print("open + every frame + close of a 1000-frame sequence (%.1f MB)" % (sequence.stat().st_size / 1e6))
        print("  C++ API (sequence_bench)        %8.2f ms" % (cpp_frames * 1e3))
        print("  temperature_frames()            %8.2f ms   (frames %s, the last as frame(-1): %s)" % (
            python_frames * 1e3, frames.shape, np.array_equal(frames[-1], last, equal_nan=True)))
        report("Python / C++", "%.2f x" % (python_frames / cpp_frames), python_frames <= 1.5 * cpp_frames,
               "<= 1.5 x")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
