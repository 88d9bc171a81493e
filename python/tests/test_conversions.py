"""Temperatures and AD values: bit for bit the C exports' under the same parameters, and the
array arguments converted or refused, never misread."""

import decimal
import fractions
import math
import re

import numpy as np
import pytest

import irtemp
from conftest import ALL_AD, CURVE, EVERY_OUTCOME, encode_file, ramp_frame, same_bits

# Temperatures across the measuring range and beyond it: getAD's every kind of result.
TEMPERATURE_SPREAD = np.concatenate([
    np.linspace(-100.0, 200.0, 601, dtype=np.float32),
    np.array([-60.0, 4000.0, 4000.5, 5000.0, -273.15, np.inf, -np.inf, np.nan], dtype=np.float32),
])


def test_every_ad_value_converts_as_getSpotTemp(c_exports, ramp_path):
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        values, outcomes = f.convert(ALL_AD)
        assert values.dtype == np.float32 and outcomes.dtype == np.uint8
        assert same_bits(values, c_exports.spot_temps(h, ALL_AD))
        measured = outcomes == irtemp.MEASURED
        temps = f.to_temperature(ALL_AD)
        assert same_bits(temps[measured], values[measured])
        assert np.isnan(temps[~measured]).all()
        # The placeholders name the outcomes.
        assert (values[outcomes == irtemp.BELOW_CURVE] == -4001).all()
        assert (values[outcomes == irtemp.ABOVE_CURVE] == 4001).all()


def test_frame_temperatures_are_getSpotTemp_of_each_pixel(c_exports, ramp_path):
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        for overrides in ({}, EVERY_OUTCOME):
            if overrides:
                c_exports.set_parameters(h, f.parameters.replace(**overrides))
            t = f.temperatures(**overrides)
            o = f.outcomes(**overrides)
            assert t.shape == o.shape == (f.height, f.width)
            assert t.dtype == np.float32 and o.dtype == np.uint8
            reference = c_exports.spot_temps(h, f.ad.ravel()).reshape(t.shape)
            measured = o == irtemp.MEASURED
            assert same_bits(t[measured], reference[measured])
            assert np.isnan(t[~measured]).all()
        assert set(np.unique(o)) == {irtemp.MEASURED, irtemp.BELOW_CURVE, irtemp.ABOVE_CURVE,
                                     irtemp.NO_OBJECT_TEMPERATURE}


def test_to_ad_is_getAD(c_exports, ramp_path):
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        got = f.to_ad(TEMPERATURE_SPREAD)
        assert got.dtype == np.uint16
        assert np.array_equal(got, c_exports.ads(h, TEMPERATURE_SPREAD))
        assert {0, 61535, 4001} <= set(got.tolist())


# Each override alone, and several at once, against setIRParaSetup with the same values.
OVERRIDES = [
    dict(emissivity=0.7),
    dict(ambient=-10.0),
    dict(humidity=0.95),
    dict(reflected=60.0),
    dict(distance=250.0),
    dict(offset=-3.5),
    dict(emissivity=0.9, ambient=30.0, humidity=0.2, reflected=10.0, distance=1.0, offset=1.0),
]


@pytest.mark.parametrize("overrides", OVERRIDES, ids=lambda o: ",".join(o))
def test_overrides_apply_as_setIRParaSetup(c_exports, ramp_path, overrides):
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        before = f.temperatures()
        c_exports.set_parameters(h, f.parameters.replace(**overrides))
        values, _ = f.convert(ALL_AD, **overrides)
        assert same_bits(values, c_exports.spot_temps(h, ALL_AD))
        assert np.array_equal(f.to_ad(TEMPERATURE_SPREAD, **overrides), c_exports.ads(h, TEMPERATURE_SPREAD))
        spot = f.spot(10, 100, **overrides)
        assert (spot.x, spot.y, spot.ad) == (10, 100, f.ad[100, 10])
        assert same_bits(spot.value, c_exports.spot_temps(h, [f.ad[100, 10]])[0])
        # The file itself keeps its parameters.
        assert same_bits(f.temperatures(), before)
        assert f.parameters == f.stored_parameters


def test_assigned_parameters_stay_for_later_calls(c_exports, ramp_path):
    with c_exports.opened(ramp_path) as h, irtemp.open(ramp_path) as f:
        p = f.parameters.replace(emissivity=0.8, distance=20.0, reserved1=7.0)
        f.parameters = p
        assert f.parameters == p
        c_exports.set_parameters(h, p)
        assert same_bits(f.convert(ALL_AD)[0], c_exports.spot_temps(h, ALL_AD))
        # An override on top of assigned parameters starts from them.
        c_exports.set_parameters(h, p.replace(offset=2.0))
        assert same_bits(f.convert(ALL_AD, offset=2.0)[0], c_exports.spot_temps(h, ALL_AD))


def test_a_file_measuring_with_a_value_no_setter_accepts_keeps_it():
    # The parameter block stores a humidity of 2.55, which the calculator uses but the
    # accepted range (0 ... 1) refuses: an override cannot start from it, and a call with
    # humidity given leaves the file measuring as before.
    f = irtemp.from_bytes(encode_file(parameters=irtemp.Parameters(humidity=2.55)))
    assert f.parameters.humidity == np.float32(2.55)
    before = f.temperatures()
    with pytest.raises(ValueError, match=r"^the file's humidity 2\.55 is outside the accepted range 0 to 1 .*; "
                                         r"give humidity as well$"):
        f.temperatures(emissivity=0.9)
    assert not same_bits(f.temperatures(humidity=0.5), before)
    assert same_bits(f.temperatures(), before)


# The value, and the range as the library words it.
REFUSED = [
    ("emissivity", 0.0, "emissivity 0 is outside the accepted range 0.001 to below 1.001"),
    ("emissivity", 1.5, "emissivity 1.5 is outside the accepted range 0.001 to below 1.001"),
    ("distance", -1.0, "distance -1 m is outside the accepted range 0 to 100000 m"),
    ("offset", 100.5, "offset 100.5 °C is outside the accepted range -100.001 to 100.001 °C"),
    ("ambient", -300.0, "ambient -300 °C is outside the accepted range -273.15 to 4000 °C"),
    ("reflected", 4001.0, "reflected 4001 °C is outside the accepted range -273.15 to 4000 °C"),
    ("humidity", 1.01, "humidity 1.01 is outside the accepted range 0 to 1 (a fraction: 1.01 % is 0.0101)"),
    ("humidity", math.nan, "humidity nan is outside the accepted range 0 to 1"),
]


@pytest.mark.parametrize("name,value,message", REFUSED)
def test_a_refused_value_names_its_range_and_changes_nothing(ramp_bytes, name, value, message):
    f = irtemp.from_bytes(ramp_bytes)
    before = f.parameters
    pattern = "^%s$" % re.escape(message)
    for call in (f.temperatures, f.outcomes, lambda **o: f.to_temperature(12000, **o),
                 lambda **o: f.to_ad(20.0, **o), lambda **o: f.spot(0, 0, **o), lambda **o: f.stats(**o)):
        with pytest.raises(ValueError, match=pattern):
            call(**{name: value})
    with pytest.raises(ValueError, match=pattern):
        f.parameters = before.replace(**{name: value})
    assert f.parameters == before


def test_the_bounds_themselves_are_accepted(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    for name in irtemp.PARAMETER_NAMES:
        for bound in irtemp.parameter_range(name):
            f.temperatures(**{name: bound})
            f.parameters = f.stored_parameters.replace(**{name: bound})
            assert getattr(f.parameters, name) == bound


def test_bad_overrides_are_type_errors(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    with pytest.raises(TypeError, match=r"^temperatures\(\) got an unexpected keyword argument 'emisivity'; the "
                                        r"parameters are %s$" % ", ".join(irtemp.PARAMETER_NAMES)):
        f.temperatures(emisivity=0.9)
    with pytest.raises(TypeError, match="emissivity must be a number, not str"):
        f.temperatures(emissivity="0.9")
    with pytest.raises(TypeError, match="unexpected keyword argument 'reserved1'"):
        f.stats(reserved1=1.0)


class Index:
    """A whole number of its own type: only __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def test_a_number_may_be_of_any_numeric_type(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    want = f.temperatures(offset=2.0)
    for given in (2, np.int64(2), np.float32(2.0), fractions.Fraction(2), decimal.Decimal(2), Index(2)):
        assert same_bits(f.temperatures(offset=given), want), type(given)
        assert f.parameters.replace(offset=given) == f.parameters.replace(offset=2.0)
        assert irtemp.Ellipse(given, 60, 5, 5) == irtemp.Ellipse(2.0, 60, 5, 5)
    assert irtemp.Rect(Index(2), np.int8(3), 5, 5) == irtemp.Rect(2, 3, 5, 5)
    assert np.array_equal(f.isotherm(Index(20), np.float32(30)), f.isotherm(20.0, 30.0))


# A flag is no number: bool and numpy.bool_ are refused wherever one number is asked for.
@pytest.mark.parametrize("call,message", [
    (lambda f: f.temperatures(emissivity=True), r"^emissivity must be a number, not bool$"),
    (lambda f: f.to_ad(20.0, offset=np.True_), r"^offset must be a number, not bool_$"),
    (lambda f: f.isotherm(True, 2), r"^low must be a number, not bool$"),
    (lambda f: f.spot(True, 2), r"^x must be a whole number, not bool$"),
    (lambda f: f.stats((0, 0, True, 5)), r"^rect must hold whole numbers \(x, y, width, height\), not bool$"),
    (lambda f: irtemp.Ellipse(80, 60, True, 5), r"^irtemp.Ellipse: rx must be a real number, not bool$"),
    (lambda f: irtemp.Rect(0, 0, 5, True), r"^irtemp.Rect: height must be a whole number, not bool$"),
    (lambda f: irtemp.Line(np.False_, 0, 5, 5), r"^irtemp.Line: x1 must be a whole number, not bool_$"),
    (lambda f: irtemp.Parameters(emissivity=True), r"^emissivity must be a number, not bool$"),
    (lambda f: f.parameters.replace(offset=False), r"^offset must be a number, not bool$"),
    (lambda f: setattr(f.parameters, "distance", True), r"^distance must be a number, not bool$"),
    (lambda f: irtemp.encode(f.ad, CURVE, shutter_temperature=True),
     r"^shutter_temperature must be a number, not bool$"),
    (lambda f: irtemp.encode(f.ad, CURVE, shutter_shift=True),
     r"^shutter_shift must be a whole number or None, not bool$"),
    (lambda f: irtemp.encode(f.ad, CURVE, file_type=True), r"^file_type must be a whole number, not bool$"),
    (lambda f: irtemp.Curve([1], [1], reserved_b=True), r"^reserved_b must be a whole number, not bool$"),
])
def test_bool_is_no_number(ramp_bytes, call, message):
    with pytest.raises(TypeError, match=message):
        call(irtemp.from_bytes(ramp_bytes))


# ---- arrays of AD values ---------------------------------------------------

AD_VALUES = [12000, 15000, 33000, 9000, 20000, 0]


@pytest.mark.parametrize("given", [
    np.array(AD_VALUES, dtype=np.uint16),
    np.array(AD_VALUES, dtype=">u2"),         # byte-swapped: converted, not reinterpreted
    np.array(AD_VALUES, dtype=np.int64),
    np.array(AD_VALUES, dtype=np.uint32),
    np.repeat(np.array(AD_VALUES, dtype=np.uint16), 2)[::2],  # not contiguous
    AD_VALUES,
    tuple(AD_VALUES),
], ids=["uint16", "big-endian", "int64", "uint32", "strided", "list", "tuple"])
def test_ad_arguments_of_any_integer_type_give_the_same_result(ramp_bytes, given):
    f = irtemp.from_bytes(ramp_bytes)
    want = f.to_temperature(np.array(AD_VALUES, dtype=np.uint16))
    assert same_bits(f.to_temperature(given), want)


def test_shapes_are_kept_and_scalars_give_scalars(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    frame = f.ad
    assert same_bits(f.to_temperature(frame), f.temperatures())
    cube = np.stack([frame, frame])
    assert f.to_temperature(cube).shape == (2, f.height, f.width)
    assert f.to_temperature(np.zeros((0, 3), dtype=np.uint16)).shape == (0, 3)
    one = f.to_temperature(15000)
    assert isinstance(one, np.float32)
    assert same_bits(one, f.to_temperature([15000])[0])
    assert isinstance(f.to_ad(20.0), np.uint16)
    values, outcomes = f.convert(40000)
    assert values == 4001 and outcomes == irtemp.ABOVE_CURVE


@pytest.mark.parametrize("given,error,message", [
    (np.array([1.0, 2.0]), TypeError, "not an array of float64"),
    (12000.0, TypeError, "not an array of float64"),
    (np.array([True, False]), TypeError, "not an array of bool"),
    (np.array([1 + 2j]), TypeError, "complex128"),
    (np.array([12000, None], dtype=object), TypeError, "object"),
    ("12000", TypeError, "not str"),
    (b"12000", TypeError, "not bytes"),
    ([12000, -1], ValueError, "from 0 to 65535, and -1 does not"),
    (np.array([65536], dtype=np.int32), ValueError, "65536 does not"),
    ([[1, 2], [3]], ValueError, ""),
])
def test_ad_arguments_that_do_not_fit_are_refused(ramp_bytes, given, error, message):
    f = irtemp.from_bytes(ramp_bytes)
    with pytest.raises(error, match=message):
        f.to_temperature(given)
    with pytest.raises(error, match=message):
        f.convert(given)


@pytest.mark.parametrize("given", [
    np.array([20.5, 36.6, -100.0], dtype=np.float64),
    np.array([20.5, 36.6, -100.0], dtype=">f4"),
    np.array([20.5, 36.6, -100.0], dtype=np.float16),
    [20.5, 36.6, -100.0],
])
def test_temperatures_round_once_to_float32(ramp_bytes, given):
    f = irtemp.from_bytes(ramp_bytes)
    want = f.to_ad(np.asarray(given).astype(np.float32))
    assert np.array_equal(f.to_ad(given), want)


def test_temperature_arguments(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    assert np.array_equal(f.to_ad(np.array([20, 30], dtype=np.int64)), f.to_ad([20.0, 30.0]))
    # Beyond the float range a temperature is an infinity, which lies above 4000 C.
    assert f.to_ad(1e300) == 0 and f.to_ad(-1e300) == 0
    for bad, message in (("20", "not str"), (np.array([True]), "bool"), (np.array([1j]), "complex")):
        with pytest.raises(TypeError, match=message):
            f.to_ad(bad)


def test_the_ad_frame_is_read_only_and_as_written():
    frame = ramp_frame()
    f = irtemp.from_bytes(encode_file(frame))
    assert f.ad.dtype == np.uint16 and f.ad.shape == (120, 160)
    assert np.array_equal(f.ad, frame)
    with pytest.raises(ValueError):
        f.ad[0, 0] = 1
    assert f.spot(159, 119).ad == frame[119, 159]


def test_spot(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    t = f.temperatures()
    o = f.outcomes()
    for x, y in ((0, 0), (80, 60), (159, 119)):
        s = f.spot(x, y)
        assert (s.x, s.y, s.ad) == (x, y, f.ad[y, x])
        assert s.outcome == o[y, x] and isinstance(s.outcome, irtemp.Outcome)
        assert same_bits(s.temperature, t[y, x])
    assert f.spot(0, 0).value == -4001 and math.isnan(f.spot(0, 0).temperature)
    for x, y in ((-1, 0), (160, 0), (0, 120), (0, -1), (2**31, 0), (0, -2**40), (2**70, -2**70)):
        with pytest.raises(IndexError, match=r"^pixel \(%d, %d\) lies outside the frame: x runs 0 to 159, y 0 to 119$"
                           % (x, y)):
            f.spot(x, y)
    with pytest.raises(TypeError, match=r"^x must be a whole number, not float$"):
        f.spot(1.5, 2)
    with pytest.raises(TypeError, match=r"^y must be a whole number, not str$"):
        f.spot(1, "2")
    assert repr(f.spot(np.int16(80), Index(60))) == repr(f.spot(80, 60))


def test_curve(ramp_bytes):
    f = irtemp.from_bytes(ramp_bytes)
    c = f.curve
    assert c.point_count == 3
    assert c.ad.tolist() == [10000, 20000, 30000] and c.ad.dtype == np.uint16
    assert c.temperature.tolist() == [-20, 30, 120] and c.temperature.dtype == np.int16
    assert (c.min_ad, c.max_ad) == (10000, 30000)
    assert c.temp1 == f.shutter_temperature
    for ad, temperature, message in (([1, 2], [1], "as many temperatures"), ([70000], [1], "65535"),
                                     (list(range(61)), list(range(61)), "at most 60"), ([1.5], [1], "float64")):
        with pytest.raises((ValueError, TypeError), match=message):
            irtemp.Curve(ad, temperature)
    for reserved_b in (-1, 65536, 2**70):
        with pytest.raises(ValueError, match=r"^reserved_b must lie from 0 to 65535$"):
            irtemp.Curve([1], [1], reserved_b=reserved_b)
    with pytest.raises(TypeError, match=r"^reserved_b must be a whole number, not float$"):
        irtemp.Curve([1], [1], reserved_b=1.0)
    # A curve that descends converts nothing.
    down = irtemp.from_bytes(encode_file(curve=irtemp.Curve([30000, 20000, 10000], [120, 30, -20])))
    assert not (down.outcomes() == irtemp.MEASURED).any()
