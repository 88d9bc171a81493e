"""RadiometricFile.stats: the measured pixels of a rectangle, extremes first in reading order,
mean and population standard deviation in double precision."""

import math

import numpy as np
import pytest

import irtemp
from conftest import encode_file, ramp_frame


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
    total = 0.0
    for v in values:
        total += v
    mean = total / len(values)
    squares = 0.0
    for v in values:
        squares += (v - mean) * (v - mean)
    lowest = min(values)
    highest = max(values)
    return dict(count=len(values), left_out=w * h - len(values), min=lowest, max=highest, mean=mean,
                std=math.sqrt(squares / len(values)), argmin=where[values.index(lowest)],
                argmax=where[values.index(highest)])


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
    s = irtemp.from_bytes(encode_file(plateau_frame())).stats()
    assert s.argmax == (100, 50) and s.argmin == (60, 5)
    assert s.left_out == 320 and s.count == 19200 - 320


def test_a_rectangle_without_measured_pixels():
    s = irtemp.from_bytes(encode_file(plateau_frame())).stats((0, 0, 160, 1))
    assert (s.count, s.left_out, s.argmin, s.argmax) == (0, 160, None, None)
    assert all(math.isnan(v) for v in (s.min, s.max, s.mean, s.std))


def test_stats_take_overrides():
    f = irtemp.from_bytes(encode_file(ramp_frame()))
    s = f.stats(emissivity=0.5, reflected=100.0)
    want = reference_stats(f.temperatures(emissivity=0.5, reflected=100.0),
                           f.outcomes(emissivity=0.5, reflected=100.0), (0, 0, 160, 120))
    assert (s.count, s.left_out, s.mean, s.argmax) == (want["count"], want["left_out"], want["mean"], want["argmax"])
    assert s.count != f.stats().count


@pytest.mark.parametrize("rect,error,message", [
    ((0, 0, 161, 1), ValueError, r"rect \(0, 0, 161, 1\) does not lie inside the 160 x 120 frame"),
    ((150, 0, 11, 1), ValueError, "does not lie inside"),
    ((0, 110, 1, 11), ValueError, "does not lie inside"),
    ((-1, 0, 1, 1), ValueError, "does not lie inside"),
    ((0, 0, 0, 5), ValueError, "width and height must be at least 1"),
    ((0, 0, 5, -1), ValueError, "width and height must be at least 1"),
    ((0, 0, 2**70, 1), ValueError, "does not lie inside"),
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
