"""Threads and processes: separate files convert on separate threads at once, calls on one file
take turns, and results, Parameters, regions, files and frames of a sequence pickle for a
multiprocessing pool."""

import multiprocessing
import pickle
import threading

import numpy as np

import irtemp
import pool_worker
from conftest import CURVE, encode_file, ramp_frame, same_bits

AD = np.arange(1_000_000, dtype=np.uint32) % 40000


def variants():
    """Files whose results differ, so that a result given to the wrong caller shows."""
    return [encode_file(ramp_frame(5000 + 700 * i, 35000 - 300 * i),
                        parameters=irtemp.Parameters(emissivity=0.5 + 0.05 * i, distance=float(i)))
            for i in range(6)]


def expected_results(data):
    f = irtemp.from_bytes(data)
    return f.temperatures(), f.to_temperature(AD, ambient=10.0), f.stats((5, 5, 100, 100)).mean


def run_threads(work, count):
    errors = []

    def guarded(i):
        try:
            work(i)
        except BaseException as e:  # noqa: B902 - reported below
            errors.append(e)

    threads = [threading.Thread(target=guarded, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []


def test_separate_files_on_separate_threads_give_their_own_results():
    files = variants()
    want = [expected_results(d) for d in files]
    got = [None] * len(files)

    def work(i):
        f = irtemp.from_bytes(files[i])
        for _ in range(3):
            got[i] = (f.temperatures(), f.to_temperature(AD, ambient=10.0), f.stats((5, 5, 100, 100)).mean)

    run_threads(work, len(files))
    for (t, converted, mean), (wt, wconverted, wmean) in zip(got, want):
        assert same_bits(t, wt) and same_bits(converted, wconverted) and mean == wmean


def test_one_file_shared_by_threads_serves_each_call_with_its_own_parameters():
    shared = irtemp.from_bytes(encode_file())
    emissivities = [0.3, 0.5, 0.7, 0.9]
    want = {e: shared.to_temperature(AD, emissivity=e) for e in emissivities}
    got = {}

    def work(i):
        e = emissivities[i]
        for _ in range(3):
            got[e] = shared.to_temperature(AD, emissivity=e)
            shared.parameters = shared.parameters  # assignments interleave with the overrides

    run_threads(work, len(emissivities))
    for e in emissivities:
        assert same_bits(got[e], want[e])


def test_frames_of_one_sequence_on_separate_threads():
    sequence = irtemp.from_bytes(irtemp.encode(np.stack([ramp_frame(5000 + 1500 * i) for i in range(6)]), CURVE,
                                               shutter_temperature=[20.0 + i for i in range(6)]))
    want = sequence.temperature_frames(emissivity=0.8)
    got = [None] * 6

    def work(i):
        for _ in range(3):
            got[i] = (sequence.frame(i).temperatures(emissivity=0.8), sequence.temperature_frames(emissivity=0.8))

    run_threads(work, 6)
    for i, (mine, every) in enumerate(got):
        assert same_bits(mine, want[i]) and same_bits(every, want)


def test_closing_a_file_while_other_threads_use_it():
    shared = irtemp.from_bytes(encode_file())
    outcomes = []

    def work(i):
        if i == 0:
            shared.close()
            return
        try:
            outcomes.append(shared.to_temperature(AD).shape)
        except ValueError as e:
            outcomes.append(str(e))

    run_threads(work, 8)
    assert set(outcomes) <= {(1_000_000,), "the radiometric file is closed"} and len(outcomes) == 7


def test_results_parameters_and_files_pickle():
    f = irtemp.from_bytes(encode_file(user_data=b"u"))
    f.parameters = f.parameters.replace(emissivity=0.8, reserved2=4.0)
    for value in (f.parameters, f.stats(), f.stats((0, 0, 160, 1)), f.spot(5, 5), f.curve, irtemp.MEASURED,
                  f.stats(region=irtemp.Ellipse(80, 60, 20, 10), percentiles=[5, 95], histogram=4, above=30),
                  f.profile(irtemp.Line(0, 0, 159, 119)), irtemp.Polygon([(0, 0), (9, 0), (0, 9)])):
        back = pickle.loads(pickle.dumps(value))
        assert type(back) is type(value) and repr(back) == repr(value)
    assert pickle.loads(pickle.dumps(f.curve)) == f.curve
    g = pickle.loads(pickle.dumps(f))
    assert g.parameters == f.parameters and g.user_data == b"u" and g.to_bytes() == f.to_bytes()
    assert same_bits(g.temperatures(), f.temperatures())


def test_a_process_pool_measures_files(tmp_path):
    paths = []
    for i, data in enumerate(variants()[:3]):
        paths.append(tmp_path / ("file%d.ir" % i))
        paths[-1].write_bytes(data)
    # Fresh interpreters, as on every platform that does not fork.
    sequence = irtemp.from_bytes(irtemp.encode(np.stack([ramp_frame(5000 + 2000 * i) for i in range(3)]), CURVE,
                                               shutter_temperature=[20.0, 25.0, 30.0]))
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        results = pool.map(pool_worker.measure_path, paths)
        opened = [irtemp.open(p) for p in paths]
        sent = pool.map(pool_worker.measure_file, opened)
        frames = pool.map(pool_worker.measure_file, [sequence.frame(i) for i in range(3)])
    for i, (path, parameters, temps) in enumerate(frames):
        assert path is None and parameters == sequence.frame(i).parameters
        assert same_bits(temps, sequence.temperature_frames()[i])
    for path, f, (temps, stats, parameters, spot, curve), (sent_path, sent_parameters, sent_temps) in zip(
            paths, opened, results, sent):
        assert same_bits(temps, f.temperatures(emissivity=0.9))
        assert repr(stats) == repr(f.stats(rect=(10, 10, 40, 30)))
        assert parameters == f.parameters == sent_parameters
        assert (spot.ad, spot.value) == (f.spot(3, 4).ad, f.spot(3, 4).value)
        assert curve == f.curve
        assert sent_path == str(path) and same_bits(sent_temps, f.temperatures())
