"""RadiometricFile.stats: the measured pixels of a rectangle, extremes first in reading order,
mean and population standard deviation in double precision."""

import json
import math
import pickle
import subprocess

import numpy as np
import pytest

import irtemp
from conftest import EVERY_OUTCOME, encode_file, ramp_frame


def mean_and_std(values):
    """The mean and the population standard deviation by their definition: sums in double
    precision, in the order of values (reading order)."""
    total = 0.0
    for v in values:
        total += v
    mean = total / len(values)
    squares = 0.0
    for v in values:
        squares += (v - mean) * (v - mean)
    return mean, math.sqrt(squares / len(values))


def reference_stats(t, o, rect):
    """The statistics by their definition, pixel by pixel in reading order."""
    x0, y0, w, h = rect
    values = []
    where = []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if o[y, x] == irtemp.MEASURED:
                values.append(float(t[y, x]))
                where.append((x, y))
    if not values:
        return None
    mean, std = mean_and_std(values)
    lowest = min(values)
    highest = max(values)
    return dict(count=len(values), left_out=w * h - len(values), min=lowest, max=highest, mean=mean, std=std,
                argmin=where[values.index(lowest)], argmax=where[values.index(highest)])


def plateau_frame():
    """Equal extremes in several places, and pixels below and above the curve."""
    frame = np.full((120, 160), 20000, dtype=np.uint16)
    frame[10:20, 30:40] = np.arange(100, dtype=np.uint16).reshape(10, 10) * 37 + 15000
    frame[50, 100] = frame[50, 110] = frame[70, 20] = 29000  # three hottest, first at (100, 50)
    frame[60, 5] = frame[5, 60] = 11000                      # two coldest, first at (60, 5)
    frame[0, :] = 500      # below the curve
    frame[119, :] = 60000  # above it
    return frame


@pytest.mark.parametrize("rect", [None, (0, 0, 160, 120), (30, 10, 10, 10), (0, 0, 160, 2), (59, 4, 50, 60),
                                  (5, 60, 1, 1), (0, 100, 160, 20)])
def test_stats_follow_their_definition(rect):
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    s = f.stats(rect)
    want = reference_stats(f.temperatures(), f.outcomes(), rect or (0, 0, 160, 120))
    assert s.rect == (rect or (0, 0, 160, 120))
    got = dict(count=s.count, left_out=s.left_out, min=s.min, max=s.max, mean=s.mean, std=s.std, argmin=s.argmin,
               argmax=s.argmax)
    assert got == want


def test_the_first_extreme_in_reading_order_is_named():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    s = f.stats()
    assert s.argmax == (100, 50) and s.argmin == (60, 5)
    # (x, y) for irtemp's pixels, (row, column) for numpy's index.
    t = f.temperatures()
    assert s.argmax_index == (50, 100) and s.argmin_index == (5, 60)
    assert t[s.argmax_index] == s.max and t[s.argmin_index] == s.min
    assert f.spot(*s.argmax).temperature == s.max
    assert s.left_out == 320 and s.count == 19200 - 320


def test_a_rectangle_without_measured_pixels():
    s = irtemp.from_bytes(encode_file(plateau_frame())).stats((0, 0, 160, 1))
    assert (s.count, s.left_out, s.argmin, s.argmax) == (0, 160, None, None)
    assert (s.argmin_index, s.argmax_index) == (None, None)
    assert all(math.isnan(v) for v in (s.min, s.max, s.mean, s.std))


def test_stats_take_overrides():
    f = irtemp.from_bytes(encode_file(ramp_frame()))
    s = f.stats(**EVERY_OUTCOME)
    want = reference_stats(f.temperatures(**EVERY_OUTCOME), f.outcomes(**EVERY_OUTCOME), (0, 0, 160, 120))
    assert (s.count, s.left_out, s.mean, s.argmax) == (want["count"], want["left_out"], want["mean"], want["argmax"])
    assert s.count != f.stats().count


@pytest.mark.parametrize("rect,error,message", [
    ((0, 0, 161, 1), ValueError, r"rect \(0, 0, 161, 1\) does not lie inside the 160 x 120 frame"),
    ((150, 0, 11, 1), ValueError, "does not lie inside"),
    ((0, 110, 1, 11), ValueError, "does not lie inside"),
    ((-1, 0, 1, 1), ValueError, "does not lie inside"),
    ((0, 0, 0, 5), ValueError, "width and height must be at least 1"),
    ((0, 0, 5, -1), ValueError, "width and height must be at least 1"),
    ((0, 0, 2**70, 1), ValueError, r"^rect \(0, 0, 1180591620717411303424, 1\) does not lie inside"),
    ((0, 0, 5), ValueError, "four numbers"),
    ((0.0, 0, 5, 5), TypeError, "whole numbers"),
    ("0,0,5,5", TypeError, "sequence"),
    (5, TypeError, "sequence"),
])
def test_bad_rectangles(ramp_bytes, rect, error, message):
    f = irtemp.from_bytes(ramp_bytes)
    with pytest.raises(error, match=message):
        f.stats(rect)


def test_rectangles_of_numpy_integers_and_lists(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    a = f.stats(np.array([3, 4, 50, 60]))
    b = f.stats([3, 4, 50, 60])
    assert (a.mean, a.rect) == (b.mean, (3, 4, 50, 60))


# ---- regions and the richer statistics, against numpy on the same temperatures

PERCENTS = [0, 0.1, 5, 25, 33.3, 50, 62.5, 90, 99.9, 100]

STATS_REGIONS = [
    None,
    irtemp.Rect(30, 10, 10, 10),
    irtemp.Rect(140, 100, 40, 40),                        # cut; takes the row above the curve
    irtemp.Ellipse(80.5, 60.0, 40.0, 30.25),
    irtemp.Ellipse(112, 50, 0.5, 0.5),                    # one pixel
    irtemp.Polygon([(-20, -5), (90, 30), (40, 130), (10, 60)]),
    irtemp.Line(0, 0, 159, 119),
]


def measured_values(f, region, overrides):
    """The measured temperatures of the region in reading order (float64), and the region's mask."""
    mask = np.ones((120, 160), dtype=bool) if region is None else f.region_mask(region)
    t = f.temperatures(**overrides)
    o = f.outcomes(**overrides)
    return t[mask & (o == irtemp.MEASURED)].astype(np.float64), mask, o


def scattered_frame():
    """AD values strewn over the curve and beyond it: every outcome in every part of the frame
    under EVERY_OUTCOME, many values held by several pixels."""
    y, x = np.mgrid[0:120, 0:160]
    return (5000 + (x * 1237 + y * 3001) % 30001).astype(np.uint16)


def files_under_test():
    return [(irtemp.from_bytes(encode_file(plateau_frame())), {}),
            (irtemp.from_bytes(encode_file(scattered_frame())), EVERY_OUTCOME)]


@pytest.mark.parametrize("region", STATS_REGIONS, ids=repr)
def test_region_statistics_are_numpys(region):
    for f, overrides in files_under_test():
        values, mask, o = measured_values(f, region, overrides)
        assert values.size > 0
        thresholds = [float(np.median(values)), 30.0, -100.0, 1e6]
        s = f.stats(region=region, percentiles=PERCENTS, histogram=7, above=thresholds, below=thresholds, **overrides)
        n = values.size
        assert (s.count, s.pixels, s.left_out) == (n, mask.sum(), mask.sum() - n)
        assert s.left_out_by_outcome == {outcome: int((o[mask] == outcome).sum()) for outcome in
                                         (irtemp.BELOW_CURVE, irtemp.ABOVE_CURVE, irtemp.NO_OBJECT_TEMPERATURE)}
        assert s.median == np.median(values)
        assert s.percentiles.tolist() == np.percentile(values, PERCENTS).tolist()
        assert s.percents.tolist() == PERCENTS
        counts, edges = np.histogram(values, bins=7)
        assert s.histogram.counts.tolist() == counts.tolist() and s.histogram.edges.tolist() == edges.tolist()
        assert (s.histogram.bins, s.histogram.low, s.histogram.high) == (7, edges[0], edges[-1])
        assert s.above.tolist() == [(values > t).sum() for t in thresholds]
        assert s.below.tolist() == [(values < t).sum() for t in thresholds]
        assert s.above_share.tolist() == [(values > t).sum() / n for t in thresholds]
        assert s.below_thresholds.tolist() == thresholds
        assert (s.min, s.max) == (values.min(), values.max())
        flat = np.where(mask & (o == irtemp.MEASURED), f.temperatures(**overrides), np.nan).ravel()
        assert s.argmin == (np.nanargmin(flat) % 160, np.nanargmin(flat) // 160)
        assert s.argmax == (np.nanargmax(flat) % 160, np.nanargmax(flat) // 160)
        assert s.argmax_index == np.unravel_index(np.nanargmax(flat), (120, 160))
        assert (s.mean, s.std) == mean_and_std(values.tolist())  # reading order


@pytest.mark.parametrize("bins,low,high,says", [
    (10, -1e308, 1e308, r"^histogram range -1e\+308 to 1e\+308: the ends must lie at most 1\.7976931348623157e\+308 "
                        r"apart, and for 10 bins at least "),
    (1, 0.0, 5e-324, r"^histogram range 0 to 5e-324: .* for 1 bin at least "),
])
def test_a_histogram_range_whose_width_no_double_holds_is_refused(ramp_bytes, bins, low, high, says):
    f = irtemp.from_bytes(ramp_bytes)
    with pytest.raises(ValueError, match=says):
        f.stats(histogram=bins, histogram_range=(low, high))
    # The widest range accepted has finite edges, and the frame in its bins.
    h = f.stats(histogram=bins, histogram_range=(-8e307, 8e307)).histogram
    assert np.isfinite(h.edges).all() and h.counts.sum() + h.below_range + h.above_range == f.stats().measured


def test_a_histogram_over_a_range_of_its_own():
    f = irtemp.from_bytes(encode_file(ramp_frame()))
    values, _, _ = measured_values(f, irtemp.Ellipse(80, 60, 50, 40), {})
    low, high = float(np.percentile(values, 20)), 60.0
    s = f.stats(region=irtemp.Ellipse(80, 60, 50, 40), histogram=13, histogram_range=(low, high))
    counts, edges = np.histogram(values, bins=13, range=(low, high))
    assert s.histogram.counts.tolist() == counts.tolist() and s.histogram.edges.tolist() == edges.tolist()
    assert s.histogram.below_range == (values < low).sum() and s.histogram.above_range == (values > high).sum()
    assert counts.sum() + s.histogram.below_range + s.histogram.above_range == values.size
    # histogram_range alone: numpy's 10 bins.
    assert f.stats(histogram_range=(low, high)).histogram.bins == 10


def test_equal_temperatures_widen_the_histogram_as_numpy_does():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    s = f.stats(rect=(100, 100, 10, 10), histogram=4)
    value = f.temperatures()[100, 100]
    assert s.min == s.max == value
    counts, edges = np.histogram(np.full(100, value, dtype=np.float64), bins=4)
    assert s.histogram.edges.tolist() == edges.tolist() and s.histogram.counts.tolist() == counts.tolist()


def test_results_follow_the_form_asked_for():
    f = irtemp.from_bytes(encode_file(ramp_frame()))
    values, _, _ = measured_values(f, None, {})
    plain = f.stats()
    assert (plain.percentiles, plain.percents, plain.histogram, plain.above, plain.above_share, plain.below,
            plain.below_share, plain.above_thresholds) == (None,) * 8
    one = f.stats(percentiles=95, above=40, below=np.float32(10))
    assert isinstance(one.percentiles, float) and one.percentiles == np.percentile(values, 95)
    assert isinstance(one.above, int) and one.above == (values > 40).sum()
    assert isinstance(one.below_share, float) and one.below_share == (values < 10).sum() / values.size
    listed = f.stats(percentiles=[95], above=(40,), below=np.array([10.0]))
    assert listed.percentiles.shape == listed.above.shape == listed.below_share.shape == (1,)
    assert listed.above.dtype == np.int64 and listed.percentiles.dtype == np.float64
    assert f.stats(percentiles=[]).percentiles.shape == (0,)


def test_a_region_without_measured_pixels_has_no_order_statistics():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    s = f.stats(region=irtemp.Rect(0, 0, 160, 1), percentiles=[10, 90], histogram=5, above=0, below=[0, 1])
    assert (s.count, s.left_out, s.left_out_by_outcome[irtemp.BELOW_CURVE]) == (0, 160, 160)
    assert all(math.isnan(v) for v in (s.median, s.min, s.max, s.mean, s.std))
    assert np.isnan(s.percentiles).all() and s.histogram is None
    assert s.above == 0 and math.isnan(s.above_share) and s.below.tolist() == [0, 0] and np.isnan(s.below_share).all()
    ranged = f.stats(region=irtemp.Rect(0, 0, 160, 1), histogram=5, histogram_range=(0, 10))
    assert ranged.histogram.counts.tolist() == [0] * 5 and ranged.histogram.edges.tolist() == [0, 2, 4, 6, 8, 10]


def test_rect_and_region_meet_the_same_pixels_through_different_routes():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    by_rect = f.stats((59, 4, 50, 60), percentiles=[10, 90])
    by_region = f.stats(region=irtemp.Rect(59, 4, 50, 60), percentiles=[10, 90])
    by_polygon = f.stats(region=irtemp.Polygon([(58.5, 3.5), (108.5, 3.5), (108.5, 63.5), (58.5, 63.5)]),
                         percentiles=[10, 90])
    assert repr(by_rect).replace("rect (59, 4, 50, 60)", "") == repr(by_region).replace("rect (59, 4, 50, 60)", "")
    for s in (by_region, by_polygon):
        assert (s.count, s.left_out, s.min, s.max, s.mean, s.std, s.median, s.argmin, s.argmax) == (
            by_rect.count, by_rect.left_out, by_rect.min, by_rect.max, by_rect.mean, by_rect.std, by_rect.median,
            by_rect.argmin, by_rect.argmax)
        assert s.percentiles.tolist() == by_rect.percentiles.tolist()
    assert by_polygon.rect is None and by_region.rect == (59, 4, 50, 60)
    assert f.stats().region == irtemp.Rect(0, 0, 160, 120)
    # A rectangle reaching outside: cut as a region, refused as rect.
    assert f.stats(region=irtemp.Rect(150, 0, 20, 5)).cut and f.stats(region=irtemp.Rect(150, 0, 20, 5)).pixels == 50
    with pytest.raises(ValueError, match="does not lie inside"):
        f.stats((150, 0, 20, 5))


@pytest.mark.parametrize("kwargs,error,message", [
    (dict(percentiles=101), ValueError, r"^percentile 101: percentiles run from 0 to 100$"),
    (dict(percentiles=[5, -1]), ValueError, r"^percentile -1: "),
    (dict(percentiles=math.nan), ValueError, r"^percentile nan: "),
    (dict(percentiles="50"), TypeError, r"^percentiles must be a number or a sequence of numbers, not str$"),
    (dict(percentiles=[[1, 2]]), ValueError, r"not a 2-dimensional array"),
    (dict(histogram=0), ValueError, r"^a histogram of 0 bins: the number of bins runs from 1 to 10000$"),
    (dict(histogram=10001), ValueError, r"^a histogram of 10001 bins"),
    (dict(histogram=2**70), ValueError, r"^a histogram of 1180591620717411303424 bins: .* 1 to 10000$"),
    (dict(histogram=2.5), TypeError, r"^histogram takes a number of bins"),
    (dict(histogram=True), TypeError, r"not bool"),
    (dict(histogram=5, histogram_range=(3, 3)), ValueError, r"^histogram range 3 to 3: the range needs finite ends"),
    (dict(histogram=5, histogram_range=(0, math.inf)), ValueError, r"^histogram range 0 to inf"),
    (dict(histogram=5, histogram_range=(1,)), ValueError, r"^histogram_range must be a pair \(low, high\)$"),
    (dict(above=math.inf), ValueError, r"^threshold inf: thresholds are finite numbers$"),
    (dict(below=[None]), TypeError, r"^below must be real numbers, not an array of object$"),
    (dict(region=(0, 0, 5, 5)), TypeError, r"^region must be a region \(irtemp.Rect, irtemp.Ellipse"),
    (dict(rect=irtemp.Rect(0, 0, 5, 5)), TypeError, r"^rect takes \(x, y, width, height\); give a region object"),
    (dict(rect=(0, 0, 5, 5), region=irtemp.Rect(0, 0, 5, 5)), TypeError, r"^stats\(\) takes rect or region"),
    (dict(emissivity=0.0001), ValueError, r"^emissivity 0.0001 is outside the accepted range"),
])
def test_statistics_refuse_what_the_library_refuses(ramp_bytes, kwargs, error, message):
    with pytest.raises(error, match=message):
        irtemp.from_bytes(ramp_bytes).stats(**kwargs)


def test_stats_of_every_kind_pickle():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    for s in (f.stats(), f.stats(region=irtemp.Ellipse(150, 110, 20, 20), percentiles=[5, 95], histogram=3,
                                 above=30, below=[20, 25]),
              f.stats(region=irtemp.Rect(0, 0, 160, 1), histogram=2, histogram_range=(0, 1), percentiles=50)):
        back = pickle.loads(pickle.dumps(s))
        assert repr(back) == repr(s) and back.region == s.region and back.cut == s.cut
        for name in ("percentiles", "above", "above_share", "below", "below_thresholds", "left_out_by_outcome",
                     "argmin", "argmax"):
            assert repr(getattr(back, name)) == repr(getattr(s, name)), name
        if s.histogram is not None:
            assert back.histogram.counts.tolist() == s.histogram.counts.tolist()
            assert back.histogram.edges.tolist() == s.histogram.edges.tolist()
            assert repr(pickle.loads(pickle.dumps(s.histogram))) == repr(s.histogram)


def _changed(state, **changes):
    """state (a tuple) with the values at the given positions (p0=..., p12=...) replaced."""
    values = list(state)
    for key, value in changes.items():
        values[int(key[1:])] = value
    return tuple(values)


def test_a_pickled_result_holds_only_what_a_frame_can_have():
    f = irtemp.from_bytes(encode_file(plateau_frame()))
    s = f.stats(histogram=4, above=30, percentiles=50)
    state = s.__getstate__()
    pixels, measured, below, above, none = state[1], state[3], state[4], state[5], state[6]
    assert (pixels, measured, below + above + none) == (19200, 18880, 320)
    histogram = s.histogram.__getstate__()
    spot = f.spot(3, 4).__getstate__()
    profile = f.profile(irtemp.Line(0, 5, 3, 5)).__getstate__()
    cases = [
        (irtemp.Stats, _changed(state, p1=10 ** 12), r"region of pixels of 1000000000000 is impossible"),
        # A left_out that wrapped around, with the measured count to match.
        (irtemp.Stats, _changed(state, p4=2 ** 64 - 1, p3=measured + 1), r"is impossible: a frame has 19200 pixels"),
        (irtemp.Stats, _changed(state, p3=measured - 1), r"counts 18879 measured and 320 left-out pixels in a region"),
        (irtemp.Stats, _changed(state, p1=-1), r"region of pixels of -1 is impossible"),
        (irtemp.Stats, _changed(state, p8=(160, 0, 30.0)), r"the pixel \(160, 0\), outside the frame"),
        (irtemp.Stats, _changed(state, p12=[(101.0, 30.0)]), r"the percentile 101.0, outside 0 ... 100"),
        (irtemp.Stats, _changed(state, p15=[(30.0, measured + 1, 1.0)]), r"beyond a threshold of 18881 is impossible"),
        (irtemp.Stats, _changed(state, p14=f.stats(rect=(1, 1, 9, 9), histogram=4).histogram),
         r"a histogram of 81 pixels for 18880 measured ones"),
        (irtemp.Histogram, _changed(histogram, p3=[2 ** 63, 2 ** 63, 0, 0]), r"bin of 9223372036854775808"),
        (irtemp.Histogram, _changed(histogram, p3=[19200, 19200, 0, 0]), r"counts 38400 pixels; a frame has 19200"),
        (irtemp.Histogram, _changed(histogram, p0=float("-inf")), r"the range -inf to"),
        (irtemp.Histogram, _changed(histogram, p2=[], p3=[]), r"holds 0 bins; a histogram has 1 to 10000"),
        (irtemp.Spot, _changed(spot, p1=120), r"the pixel \(3, 120\), outside the frame"),
        (irtemp.Profile, _changed(profile, p1=profile[1][:1] * 2), r"a point that no line of the frame has"),
        (irtemp.Profile, _changed(profile, p1=[(i, 0, 5, 0.0, 20.0, 0) for i in range(161)]),
         r"a point that no line of the frame has"),
    ]
    for cls, bad, says in cases:
        with pytest.raises(ValueError, match=says):
            cls.__new__(cls).__setstate__(bad)
    # What the cases changed was the only fault: the states themselves load.
    for cls, good in ((irtemp.Stats, state), (irtemp.Histogram, histogram), (irtemp.Spot, spot),
                      (irtemp.Profile, profile)):
        cls.__new__(cls).__setstate__(good)


def test_the_names_and_numbers_are_those_of_the_tools_json(build_file, sample):
    """Where Stats and `irtemp stats --json` show the same thing they give it the same name."""
    tool = build_file("tools/irtemp_cli/irtemp", "the tool")
    done = subprocess.run([str(tool), "stats", str(sample), "--json", "--histogram", "3", "--percentiles", "50",
                           "--above", "30"], capture_output=True, text=True, check=True)
    j = json.loads(done.stdout)
    s = irtemp.open(sample).stats(histogram=3, percentiles=[50], above=[30])
    for key in ("pixels", "cut", "measured", "mean", "median", "stddev"):
        assert getattr(s, key) == j[key], key
    assert (s.count, s.std) == (s.measured, s.stddev)
    assert s.left_out == sum(j["left_out"].values())
    for end in ("min", "max"):
        assert np.float32(getattr(s, end)) == np.float32(j[end]["temperature"])
        assert getattr(s, "arg" + end) == (j[end]["x"], j[end]["y"])
    for key in ("bins", "low", "high", "below_range", "above_range"):
        assert getattr(s.histogram, key) == j["histogram"][key], key
    assert (s.histogram.edges.tolist(), s.histogram.counts.tolist()) == (j["histogram"]["edges"],
                                                                         j["histogram"]["counts"])
    assert (s.percents.tolist(), s.percentiles.tolist()) == ([p["percent"] for p in j["percentiles"]],
                                                             [p["temperature"] for p in j["percentiles"]])
    assert (s.above_thresholds.tolist(), s.above.tolist(), s.above_share.tolist()) == (
        [a["threshold"] for a in j["above"]], [a["pixels"] for a in j["above"]], [a["share"] for a in j["above"]])
