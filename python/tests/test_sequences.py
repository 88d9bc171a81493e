"""Sequences: a file of several frames written by irtemp.encode, each frame with a parameter block
of its own. frame(i) and temperature_frames() measure each frame exactly as the file of that
frame alone measures (bit for bit the C exports' of that file), frame 0 as the file does."""

import pickle

import numpy as np
import pytest

import irtemp
from conftest import CURVE, MINIMAL_JPEG, encode_file, ramp_frame, same_bits

FRAMES = 4
# What each frame's parameter block holds: the scene heats up, the shutter drifts, the
# parameters and even the curve change from frame to frame; one frame stores no shift, so
# that its shutter temperature gives it.
CURVES = [CURVE, CURVE, irtemp.Curve([9000, 21000, 33000], [-25, 35, 130]), CURVE]
PARAMETERS = [irtemp.Parameters(), irtemp.Parameters(emissivity=0.9, ambient=20.5),
              irtemp.Parameters(emissivity=0.5, reflected=100.0, humidity=0.3), irtemp.Parameters(distance=40.0)]
SHUTTERS = [25.0, 25.5, 26.0, 31.5]
SHIFTS = [0, -150, 0, None]


def sequence_ad():
    return np.stack([ramp_frame(5000 + 900 * i, 35000 - 400 * i) for i in range(FRAMES)])


def frame_alone(i, ad=None):
    """The file of frame i alone."""
    ad = sequence_ad() if ad is None else ad
    return irtemp.encode(ad[i], CURVES[i], parameters=PARAMETERS[i], shutter_temperature=SHUTTERS[i],
                         shutter_shift=SHIFTS[i], jpeg=MINIMAL_JPEG)


@pytest.fixture
def sequence_bytes():
    return irtemp.encode(sequence_ad(), CURVES, parameters=PARAMETERS, shutter_temperature=SHUTTERS,
                         shutter_shift=SHIFTS, jpeg=MINIMAL_JPEG, user_data=b"notes")


def test_a_sequence_holds_its_frames_each_with_its_own_block(sequence_bytes):
    f = irtemp.from_bytes(sequence_bytes)
    assert (f.frame_count, f.frame_index) == (FRAMES, 0)
    assert repr(f) == "<irtemp.RadiometricFile from bytes, frame 0 of 4>"
    for i in range(FRAMES):
        g = f.frame(i)
        alone = irtemp.from_bytes(frame_alone(i))
        assert (g.frame_count, g.frame_index) == (FRAMES, i)
        assert np.array_equal(g.ad, sequence_ad()[i])
        assert g.stored_parameters == alone.stored_parameters == PARAMETERS[i]
        assert g.parameters == alone.parameters
        assert g.shutter_temperature == alone.shutter_temperature and g.stored_shutter_shift == SHIFTS[i]
        assert g.curve == alone.curve
        assert same_bits(g.temperatures(), alone.temperatures())
        assert g.user_data == b"notes" and g.jpeg == MINIMAL_JPEG
    assert f.frame(-1).frame_index == FRAMES - 1 and f.frame(-FRAMES).frame_index == 0
    assert same_bits(f.frame(0).temperatures(), f.temperatures())


def test_every_frame_converts_as_the_c_exports_convert_the_file_of_that_frame(c_exports, tmp_path, sequence_bytes):
    f = irtemp.from_bytes(sequence_bytes)
    for overrides in ({}, dict(emissivity=0.7, distance=3.0)):
        frames = f.temperature_frames(**overrides)
        assert frames.dtype == np.float32 and frames.shape == (FRAMES, 120, 160)
        assert same_bits(frames[0], f.temperatures(**overrides))
        for i in range(FRAMES):
            path = tmp_path / ("frame%d.ir" % i)
            path.write_bytes(frame_alone(i))
            with c_exports.opened(path) as h:
                if overrides:
                    c_exports.set_parameters(h, c_exports.parameters(h).replace(**overrides))
                reference = c_exports.spot_temps(h, sequence_ad()[i].ravel()).reshape(120, 160)
            measured = f.frame(i).outcomes(**overrides) == irtemp.MEASURED
            assert measured.any() and not measured.all()
            assert same_bits(frames[i][measured], reference[measured])
            assert np.isnan(frames[i][~measured]).all()
            assert same_bits(frames[i], f.frame(i).temperatures(**overrides))
    # The frames differ: a frame given in place of another would show.
    assert not any(same_bits(frames[i], frames[j]) for i in range(FRAMES) for j in range(i))


def test_parameters_belong_to_the_frame_they_were_given_to(sequence_bytes):
    f = irtemp.from_bytes(sequence_bytes)
    before = f.temperature_frames()
    f.parameters = f.parameters.replace(emissivity=0.6)
    after = f.temperature_frames()
    assert same_bits(after[0], f.temperatures()) and not same_bits(after[0], before[0])
    assert same_bits(after[1:], before[1:])
    assert f.frame(0).parameters == PARAMETERS[0]  # a new frame object starts from its block
    g = f.frame(2)
    g.parameters = g.parameters.replace(offset=1.5)
    from_g = g.temperature_frames()
    assert same_bits(from_g[2], g.temperatures()) and same_bits(from_g[0], before[0])


def test_an_override_that_a_frame_cannot_start_from(sequence_bytes):
    # Frame 1 stores a humidity that the calculator uses but no setter accepts.
    params = list(PARAMETERS)
    params[1] = irtemp.Parameters(humidity=2.55)
    f = irtemp.from_bytes(irtemp.encode(sequence_ad(), CURVES, parameters=params, shutter_temperature=SHUTTERS,
                                        shutter_shift=SHIFTS))
    with pytest.raises(ValueError, match=r"^frame 1: the file's humidity 2\.55 is outside the accepted range 0 to 1 "
                                         r".*; give humidity as well$"):
        f.temperature_frames(emissivity=0.9)
    assert same_bits(f.temperature_frames(emissivity=0.9, humidity=0.5)[1],
                     f.frame(1).temperatures(emissivity=0.9, humidity=0.5))


def test_a_file_of_one_frame():
    f = irtemp.from_bytes(encode_file())
    assert (f.frame_count, f.frame_index, repr(f)) == (1, 0, "<irtemp.RadiometricFile from bytes>")
    frames = f.temperature_frames(offset=2.0)
    assert frames.shape == (1, 120, 160) and same_bits(frames[0], f.temperatures(offset=2.0))
    assert same_bits(f.frame(0).temperatures(), f.temperatures()) and same_bits(f.frame(-1).ad, f.ad)
    # A three-dimensional frame array of one frame is a file of one frame.
    assert irtemp.encode(ramp_frame()[np.newaxis], CURVE, shutter_shift=0, jpeg=MINIMAL_JPEG) == encode_file()


@pytest.mark.parametrize("i,error,message", [
    (4, IndexError, r"^frame 4 does not exist: the file holds 4 frames \(0 to 3, or -4 to -1 from the end\)$"),
    (-5, IndexError, r"^frame -5 does not exist"),
    (2**70, IndexError, r"^frame 1180591620717411303424 does not exist"),
    (1.0, TypeError, r"^a frame's index is a whole number, not float$"),
    (True, TypeError, r"not bool"),
])
def test_frames_outside_the_sequence(sequence_bytes, i, error, message):
    with pytest.raises(error, match=message):
        irtemp.from_bytes(sequence_bytes).frame(i)


def test_one_frame_names_its_count():
    with pytest.raises(IndexError, match=r"^frame 1 does not exist: the file holds 1 frame \(0, or -1 from the end\)$"):
        irtemp.from_bytes(encode_file()).frame(1)


def test_frames_outlive_their_file_and_save_the_whole_sequence(tmp_path, sequence_bytes):
    path = tmp_path / "burst.ir"
    path.write_bytes(sequence_bytes)
    f = irtemp.open(path)
    g = f.frame(2)
    want = g.temperatures()
    f.close()
    assert same_bits(g.temperatures(), want) and g.path == str(path)
    assert repr(g) == "<irtemp.RadiometricFile %r, frame 2 of 4>" % str(path)
    assert g.to_bytes() == sequence_bytes
    changed = PARAMETERS[2].replace(emissivity=0.8)
    g.save_as(tmp_path / "copy.ir", parameters=changed)
    with irtemp.open(tmp_path / "copy.ir") as copy:
        assert copy.frame_count == FRAMES
        assert copy.frame(2).stored_parameters == changed
        assert [copy.frame(i).stored_parameters for i in (0, 1, 3)] == [PARAMETERS[i] for i in (0, 1, 3)]
        assert same_bits(copy.temperature_frames()[3], irtemp.from_bytes(sequence_bytes).frame(3).temperatures())


def test_frame_parameters_go_into_the_frames_they_name(tmp_path, sequence_bytes):
    f = irtemp.from_bytes(sequence_bytes)
    named = {i: PARAMETERS[i].replace(distance=7.0) for i in (1, 3)}
    f.save_as(tmp_path / "copy.ir", parameters=PARAMETERS[0].replace(ambient=-3.5), frame_parameters=named)
    with irtemp.open(tmp_path / "copy.ir") as copy:
        assert [copy.frame(i).stored_parameters for i in range(FRAMES)] == [
            PARAMETERS[0].replace(ambient=-3.5), named[1], PARAMETERS[2], named[3]]
        assert copy.to_bytes(frame_parameters={i: PARAMETERS[i] for i in range(FRAMES)}) == f.to_bytes()
    # What each frame already stores changes nothing.
    assert f.to_bytes(frame_parameters={i: PARAMETERS[i] for i in range(FRAMES)}) == sequence_bytes


@pytest.mark.parametrize("kwargs, error, message", [
    ({"frame_parameters": {4: irtemp.Parameters()}}, ValueError, "parameters for frame 4: the file holds 4 frames"),
    ({"frame_parameters": {0: irtemp.Parameters()}, "parameters": irtemp.Parameters()}, ValueError,
     "given twice"),
    ({"frame_parameters": {2: irtemp.Parameters(emissivity=0.505)}}, ValueError, "frame 2: emissivity 0.505"),
    ({"frame_parameters": {"1": irtemp.Parameters()}}, TypeError, ""),
    ({"frame_parameters": {1: 0.5}}, TypeError, ""),
])
def test_frame_parameters_refused(sequence_bytes, kwargs, error, message):
    with pytest.raises(error, match=message):
        irtemp.from_bytes(sequence_bytes).to_bytes(**kwargs)


def test_frames_pickle_as_the_frame_they_measure(sequence_bytes):
    f = irtemp.from_bytes(sequence_bytes)
    g = f.frame(3)
    g.parameters = g.parameters.replace(ambient=12.0)
    back = pickle.loads(pickle.dumps(g))
    assert (back.frame_index, back.frame_count, back.parameters) == (3, FRAMES, g.parameters)
    assert same_bits(back.temperatures(), g.temperatures()) and same_bits(back.ad, g.ad)
    assert same_bits(back.temperature_frames(), g.temperature_frames())


@pytest.mark.parametrize("kwargs,error,message", [
    (dict(curve=CURVES[:2]), ValueError, r"^curve gives 2 values for 4 frames; give one value, or one per frame$"),
    (dict(parameters=[None, irtemp.Parameters(), 5, None]), TypeError,
     r"^parameters of frame 2 must be irtemp.Parameters or None, not int$"),
    (dict(shutter_temperature=np.array([25.0, 25.0])), ValueError, r"^shutter_temperature gives 2 values for 4"),
    (dict(shutter_temperature=[25.0, 25.0, 25.0, "warm"]), TypeError, r"^shutter_temperature of frame 3 must be a"),
    (dict(shutter_shift=[0, 0, 0, 60000]), ValueError, r"^frame 3: shutter shift 60000 cannot be stored"),
    (dict(shutter_shift=[0, 0, -2**70, 0]), ValueError, r"^frame 2: shutter shift -1180591620717411303424 cannot be "),
    (dict(shutter_shift=[0, 0, 0.5, 0]), TypeError,
     r"^shutter_shift of frame 2 must be a whole number or None, not float$"),
    (dict(parameters=[None, None, irtemp.Parameters(emissivity=0.955), None]), ValueError,
     r"^frame 2: emissivity 0.955 cannot be stored"),
    (dict(ad=np.zeros((0, 120, 160), dtype=np.uint16)), ValueError, r"^a radiometric file needs at least one frame$"),
    (dict(ad=np.zeros((2, 2, 120, 160), dtype=np.uint16)), ValueError, r"\(frames, 120, 160\) for a sequence, not "
                                                                        r"\(2, 2, 120, 160\)$"),
    (dict(ad=np.zeros((2, 160, 120), dtype=np.uint16)), ValueError, r"not \(2, 160, 120\)$"),
])
def test_encode_refuses_frames_it_cannot_write(kwargs, error, message):
    args = dict(ad=sequence_ad(), curve=CURVE)
    args.update(kwargs)
    with pytest.raises(error, match=message):
        irtemp.encode(args.pop("ad"), args.pop("curve"), **args)


def test_write_writes_a_sequence(tmp_path, sequence_bytes):
    irtemp.write(tmp_path / "s.ir", sequence_ad(), CURVES, parameters=PARAMETERS, shutter_temperature=SHUTTERS,
                 shutter_shift=SHIFTS, jpeg=MINIMAL_JPEG, user_data=b"notes")
    assert (tmp_path / "s.ir").read_bytes() == sequence_bytes
