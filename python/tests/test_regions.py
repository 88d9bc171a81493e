"""Regions as values (irtemp.Rect, Ellipse, Polygon, Line, parse_region), their pixels
(region_mask), line profiles and isotherms: the pixels by the shapes' definitions, the
profile's temperatures bit for bit getSpotTemp's, and the library's refusals as ValueError."""

import math
import pickle

import numpy as np
import pytest

import irtemp
from conftest import EVERY_OUTCOME, encode_file, same_bits

Y, X = np.mgrid[0:irtemp.FRAME_HEIGHT, 0:irtemp.FRAME_WIDTH]

REGIONS = [
    irtemp.Rect(10, 20, 30, 40),
    irtemp.Ellipse(80.5, 60.0, 12.0, 8.25),
    irtemp.Polygon([(1, 1), (50, 1), (25, 40)]),
    irtemp.Line(10, 20, 150, 20),
]


@pytest.fixture
def f():
    return irtemp.from_bytes(encode_file())


def test_regions_are_values():
    for r in REGIONS:
        assert eval(repr(r), {"irtemp": irtemp}) == r
        back = pickle.loads(pickle.dumps(r))
        assert type(back) is type(r) and back == r and hash(back) == hash(r)
    assert len(set(REGIONS + [irtemp.Rect(10, 20, 30, 40)])) == 4
    assert irtemp.Rect(10, 20, 30, 40) != irtemp.Line(10, 20, 30, 40)
    assert irtemp.Rect(10, 20, 30, 40) != irtemp.Rect(10, 20, 30, 41)
    assert [r.kind for r in REGIONS] == ["rect", "ellipse", "polygon", "line"]
    r, e, p, line = REGIONS
    assert (r.x, r.y, r.width, r.height) == (10, 20, 30, 40)
    assert (e.cx, e.cy, e.rx, e.ry) == (80.5, 60.0, 12.0, 8.25)
    assert p.vertices.dtype == np.float64 and p.vertices.tolist() == [[1, 1], [50, 1], [25, 40]]
    assert (line.x1, line.y1, line.x2, line.y2) == (10, 20, 150, 20)
    # Numbers of numpy, vertices as an array.
    assert irtemp.Rect(*np.array([10, 20, 30, 40])) == r
    assert irtemp.Polygon(np.array([[1, 1], [50, 1], [25, 40]], dtype=np.int32)) == p
    assert irtemp.Ellipse(np.float32(80.5), 60, 12, 8.25) == e


def test_parse_region_reads_the_tools_text():
    texts = [("rect", "10,20,30,40"), ("ellipse", "80.5,60,12,8.25"), ("polygon", "1,1,50,1,25,40"),
             ("line", "10,20 150,20")]
    assert [irtemp.parse_region(k, t) for k, t in texts] == REGIONS
    assert irtemp.parse_region("line", "10,20,150,20") == REGIONS[3]
    with pytest.raises(ValueError, match=r"^no region kind 'circle'; the kinds are rect, ellipse, polygon, line$"):
        irtemp.parse_region("circle", "1,2,3")
    with pytest.raises(ValueError, match=r"^ellipse '1,2,x,4': 'x' is not a number; expected CX,CY,RX,RY"):
        irtemp.parse_region("ellipse", "1,2,x,4")
    with pytest.raises(ValueError, match="lies outside the frame"):
        irtemp.parse_region("rect", "500,500,5,5")


@pytest.mark.parametrize("make,error,message", [
    (lambda: irtemp.Rect(0, 0, 0, 5), ValueError, r"^rectangle 0,0,0,5: width and height must be at least 1$"),
    (lambda: irtemp.Rect(200, 10, 5, 5), ValueError,
     r"^rectangle 200,10,5,5 lies outside the frame \(x 0 to 159, y 0 to 119\)$"),
    (lambda: irtemp.Rect(0, 0, 2**40, 5), ValueError, r"width 1099511627776 is out of range"),
    (lambda: irtemp.Rect(0.0, 0, 5, 5), TypeError, r"^irtemp.Rect: x must be a whole number, not float$"),
    (lambda: irtemp.Ellipse(80, 60, 0, 5), ValueError, r"the radii RX and RY must be greater than 0"),
    (lambda: irtemp.Ellipse(80, math.nan, 5, 5), ValueError, r"must be finite numbers"),
    (lambda: irtemp.Ellipse(80.5, 60.5, 0.25, 0.25), ValueError, r"holds no pixel centre"),
    (lambda: irtemp.Ellipse(-50, -50, 10, 10), ValueError, r"lies outside the frame"),
    (lambda: irtemp.Ellipse("80", 60, 5, 5), TypeError, r"cx must be a real number, not str"),
    (lambda: irtemp.Polygon([(0, 0), (10, 10)]), ValueError, r"at least 3 and at most 1000 vertices"),
    (lambda: irtemp.Polygon([]), ValueError, r"polygon with 0 vertices"),
    (lambda: irtemp.Polygon([(x, 0) for x in range(1001)]), ValueError, r"at most 1000 vertices"),
    (lambda: irtemp.Polygon([(0, 0), (2000, 0), (0, 10)]), ValueError, r"vertex 2: x is 2000"),
    (lambda: irtemp.Polygon([(0, 0, 1), (5, 0, 1), (0, 5, 1)]), ValueError, r"shape \(n, 2\), not of shape \(3, 3\)"),
    (lambda: irtemp.Polygon("0,0,5,0,0,5"), TypeError, r"vertices must be a sequence"),
    (lambda: irtemp.Polygon([("a", "b")] * 3), TypeError, r"vertices must be real numbers"),
    (lambda: irtemp.Line(0, 0, 160, 0), ValueError, r"^line point \(160, 0\) lies outside the frame"),
    (lambda: irtemp.Line(0, 0, 1.5, 0), TypeError, r"x2 must be a whole number"),
])
def test_regions_refuse_what_the_library_refuses(make, error, message):
    with pytest.raises(error, match=message):
        make()


def test_a_pickled_region_is_checked_again():
    cls, args, state = irtemp.Line(1, 2, 3, 4).__reduce_ex__(2)[:3]
    assert state == (1, 2, 3, 4)
    line = args[0].__new__(args[0])
    with pytest.raises(ValueError, match=r"line point \(1, 200\) lies outside the frame"):
        line.__setstate__((1, 200, 3, 4))


def bresenham(x1, y1, x2, y2):
    """The line's pixels, as the library defines them."""
    dx, dy = abs(x2 - x1), -abs(y2 - y1)
    sx, sy = (1 if x1 < x2 else -1), (1 if y1 < y2 else -1)
    err, x, y, out = dx + dy, x1, y1, []
    while True:
        out.append((x, y))
        if (x, y) == (x2, y2):
            return out
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x += sx
        if e2 <= dx:
            err += dx
            y += sy


@pytest.mark.parametrize("region,want,cut", [
    (irtemp.Rect(10, 20, 30, 40), (X >= 10) & (X < 40) & (Y >= 20) & (Y < 60), False),
    (irtemp.Rect(150, 100, 30, 40), (X >= 150) & (Y >= 100), True),
    (irtemp.Rect(-5, -5, 6, 6), (X < 1) & (Y < 1), True),
    (irtemp.Ellipse(80.5, 60.0, 12.0, 8.25), ((X - 80.5) / 12.0) ** 2 + ((Y - 60.0) / 8.25) ** 2 <= 1, False),
    (irtemp.Ellipse(0.3, 119.0, 20.5, 7.0), ((X - 0.3) / 20.5) ** 2 + ((Y - 119.0) / 7.0) ** 2 <= 1, True),
    (irtemp.Ellipse(80, 60, 3, 2), ((X - 80) / 3) ** 2 + ((Y - 60) / 2) ** 2 <= 1, False),  # centres on the rim
    # A right triangle with centres on all three edges: they belong to it.
    (irtemp.Polygon([(10, 10), (30, 10), (10, 30)]), (X >= 10) & (Y >= 10) & (X + Y <= 40), False),
    # Concave: a square with a notch, even-odd.
    (irtemp.Polygon([(0.5, 0.5), (20.5, 0.5), (20.5, 20.5), (10.5, 10.5), (0.5, 20.5)]),
     (X >= 1) & (X <= 20) & (Y >= 1) & (Y <= 20) & ~((Y > 10.5) & (np.abs(X - 10.5) < Y - 10.5)), False),
    (irtemp.Polygon([(-10, -10), (10, -10), (-10, 10)]), (X + Y <= 0), True),
])
def test_region_masks_hold_the_pixels_of_the_definition(f, region, want, cut):
    mask = f.region_mask(region)
    assert mask.dtype == np.bool_ and mask.shape == (120, 160)
    assert np.array_equal(mask, want)
    s = f.stats(region=region)
    assert (s.pixels, s.cut, s.region) == (want.sum(), cut, region)


@pytest.mark.parametrize("line", [(10, 20, 150, 20), (0, 0, 159, 119), (159, 0, 0, 119), (5, 100, 30, 3),
                                  (7, 7, 7, 7), (80, 110, 80, 10)])
def test_profiles_follow_the_line_and_measure_as_getSpotTemp(c_exports, ramp_path, line):
    pixels = bresenham(*line)
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        for overrides in ({}, EVERY_OUTCOME):
            if overrides:
                c_exports.set_parameters(h, f.parameters.replace(**overrides))
            p = f.profile(irtemp.Line(*line), **overrides)
            assert len(p) == len(pixels) and p.line == irtemp.Line(*line)
            assert list(zip(p.x.tolist(), p.y.tolist())) == pixels
            assert p.index.tolist() == list(range(len(pixels)))
            assert p.distance.tolist() == [math.sqrt((x - line[0]) ** 2 + (y - line[1]) ** 2) for x, y in pixels]
            values = c_exports.spot_temps(h, [f.ad[y, x] for x, y in pixels])
            assert same_bits(p.value, values)
            assert np.array_equal(p.outcome, f.outcomes(**overrides)[p.y, p.x])
            measured = p.outcome == irtemp.MEASURED
            assert same_bits(p.temperature[measured], values[measured]) and np.isnan(p.temperature[~measured]).all()
            mask = f.region_mask(irtemp.Line(*line))
            assert mask.sum() == len(set(pixels)) and mask[p.y, p.x].all()


def test_a_profile_across_every_outcome_and_its_pickle():
    f = irtemp.from_bytes(encode_file())
    p = f.profile(irtemp.Line(0, 0, 159, 119), **EVERY_OUTCOME)
    assert set(p.outcome.tolist()) == {irtemp.MEASURED, irtemp.BELOW_CURVE, irtemp.ABOVE_CURVE,
                                       irtemp.NO_OBJECT_TEMPERATURE}
    back = pickle.loads(pickle.dumps(p))
    assert repr(back) == repr(p) and back.line == p.line
    for column in ("index", "x", "y", "distance", "temperature", "value", "outcome"):
        assert getattr(back, column).dtype == getattr(p, column).dtype
        assert same_bits(getattr(back, column), getattr(p, column)) if column in ("temperature", "value") else \
            np.array_equal(getattr(back, column), getattr(p, column))


def test_isotherms_hold_the_measured_pixels_of_the_band_ends_included(f):
    for overrides in ({}, EVERY_OUTCOME):
        t = f.temperatures(**overrides)
        measured = t[~np.isnan(t)]
        low, high = float(measured[measured.size // 4]), float(measured[measured.size * 3 // 4])  # in the frame
        band = f.isotherm(low, high, **overrides)
        assert band.dtype == np.bool_ and band.shape == (120, 160)
        assert np.array_equal(band, (t >= low) & (t <= high))  # NaN compares false
        assert band[t == low].all() and band[t == high].all() and 0 < band.sum() < measured.size
    assert not f.isotherm(-1000, 10000, **EVERY_OUTCOME)[f.outcomes(**EVERY_OUTCOME) != irtemp.MEASURED].any()


@pytest.mark.parametrize("call,error,message", [
    (lambda f: f.isotherm(30, 20), ValueError, r"^isotherm 30 to 20: the band needs finite ends with LO at most HI$"),
    (lambda f: f.isotherm(math.nan, 20), ValueError, r"^isotherm nan to 20"),
    (lambda f: f.isotherm("20", 30), TypeError, r"^low must be a number, not str$"),
    (lambda f: f.isotherm(20, 30, emissivity=2.0), ValueError, r"emissivity 2 is outside the accepted range"),
    (lambda f: f.profile((0, 0, 5, 5)), TypeError, r"^line must be an irtemp.Line, not tuple$"),
    (lambda f: f.profile(irtemp.Rect(0, 0, 5, 5)), TypeError, r"not Rect"),
    (lambda f: f.region_mask((0, 0, 5, 5)), TypeError, r"^region must be a region \(irtemp.Rect"),
])
def test_bad_arguments_of_profile_isotherm_and_masks(f, call, error, message):
    with pytest.raises(error, match=message):
        call(f)


def test_a_closed_file_measures_nothing(f):
    f.close()
    for call in (lambda: f.stats(region=REGIONS[1]), lambda: f.profile(REGIONS[3]), lambda: f.isotherm(0, 1),
                 lambda: f.region_mask(REGIONS[0]), lambda: f.frame(0), lambda: f.temperature_frames(),
                 lambda: f.frame_count):
        with pytest.raises(ValueError, match="^the radiometric file is closed$"):
            call()
