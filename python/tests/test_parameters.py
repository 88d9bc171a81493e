"""irtemp.Parameters: float32 fields, exact equality, the accepted ranges."""

import math

import numpy as np
import pytest

import irtemp
from conftest import PARA_FIELDS, encode_file


def test_defaults_and_float32_fields():
    p = irtemp.Parameters()
    assert p.as_dict() == dict(emissivity=float(np.float32(0.95)), ambient=25.0, humidity=float(np.float32(0.6)),
                               reflected=25.0, distance=5.0, offset=0.0, reserved1=0.0, reserved2=0.0)
    assert list(p.as_dict()) == list(PARA_FIELDS)
    p.emissivity = 0.1
    assert p.emissivity == float(np.float32(0.1)) != 0.1
    p.distance = 1e300  # beyond the float range: an infinity, refused where applied
    assert p.distance == math.inf
    assert p.refusals() == ["distance inf m is outside the accepted range 0 to 100000 m"]
    with pytest.raises(TypeError):
        p.emissivity = "0.9"
    with pytest.raises(TypeError):
        irtemp.Parameters(0.9)  # keywords only


def test_one_order_of_the_parameters_that_of_the_c_record():
    assert PARA_FIELDS == tuple(irtemp.Parameters().as_dict())
    assert irtemp.PARAMETER_NAMES == PARA_FIELDS[:6]
    assert irtemp.Parameters.__init__.__doc__.startswith("Parameters(*, emissivity=0.95, ambient=25.0, humidity=0.6, "
                                                          "reflected=25.0, distance=5.0, offset=0.0, reserved1")
    # A pickle of the eight floats in that order (as every version wrote them) loads.
    p = irtemp.Parameters.__new__(irtemp.Parameters)
    p.__setstate__((0.9, 10.0, 0.5, 20.0, 3.0, 1.5, 0.0, 0.0))
    assert p == irtemp.Parameters(emissivity=0.9, ambient=10.0, humidity=0.5, reflected=20.0, distance=3.0,
                                  offset=1.5)


def test_repr_reads_back_as_the_same_parameters():
    p = irtemp.Parameters(emissivity=0.93, ambient=-12.25, humidity=0.01, reflected=1e-7, distance=99999.0,
                          offset=-0.0, reserved1=math.nan, reserved2=3.0)
    text = repr(p)
    assert text == ("irtemp.Parameters(emissivity=0.93, ambient=-12.25, humidity=0.01, reflected=1e-07, "
                    "distance=99999.0, offset=-0.0, reserved1=nan, reserved2=3.0)")
    assert eval(text, {"irtemp": irtemp, "nan": math.nan}) == p


def test_equality_is_bit_for_bit():
    assert irtemp.Parameters() == irtemp.Parameters()
    assert irtemp.Parameters(offset=0.0) != irtemp.Parameters(offset=-0.0)
    assert irtemp.Parameters(reserved1=math.nan) == irtemp.Parameters(reserved1=math.nan)
    assert irtemp.Parameters(emissivity=0.9) != irtemp.Parameters()
    assert irtemp.Parameters() != "x"


def test_replace_makes_a_changed_copy():
    p = irtemp.Parameters()
    q = p.replace(emissivity=0.5, reserved2=1.0)
    assert (q.emissivity, q.reserved2, p.emissivity) == (0.5, 1.0, float(np.float32(0.95)))
    with pytest.raises(TypeError, match=r"^replace\(\) got an unexpected keyword argument 'emisivity'; the fields "
                                        r"are %s$" % ", ".join(PARA_FIELDS)):
        p.replace(emisivity=0.5)
    with pytest.raises(TypeError, match="must be a number"):
        p.replace(offset=None)


def test_parameter_ranges_are_the_refusal_bounds():
    for name in irtemp.PARAMETER_NAMES:
        low, high = irtemp.parameter_range(name)
        assert irtemp.Parameters(**{name: low}).refusals() == []
        assert irtemp.Parameters(**{name: high}).refusals() == []
        below = float(np.nextafter(np.float32(low), np.float32(-np.inf)))
        above = float(np.nextafter(np.float32(high), np.float32(np.inf)))
        for outside in (below, above, math.nan):
            (message,) = irtemp.Parameters(**{name: outside}).refusals()
            assert message.startswith(name + " ")
    assert irtemp.parameter_range("emissivity") == (float(np.float32(0.001)), float(np.float32(1.0009999)))
    with pytest.raises(ValueError, match="^no parameter named 'reserved1'; the parameters are %s$"
                       % ", ".join(irtemp.PARAMETER_NAMES)):
        irtemp.parameter_range("reserved1")


def test_a_file_whose_emissivity_the_calculator_refuses_measures_with_its_defaults():
    # Emissivity 0 is stored, refused when loading: emissivity, distance and offset stay
    # at the calculator's defaults, the others are the file's.
    f = irtemp.from_bytes(encode_file(parameters=irtemp.Parameters(emissivity=0.0, distance=7.0, ambient=10.0)))
    assert f.stored_parameters == irtemp.Parameters(emissivity=0.0, distance=7.0, ambient=10.0)
    assert f.parameters == irtemp.Parameters(ambient=10.0)
