"""Opening, reading, saving and writing files; what each failure raises."""

import errno
import mmap
import os
import stat

import numpy as np
import pytest

import irtemp
from conftest import CURVE, MINIMAL_JPEG, encode_file, open_descriptors, ramp_frame, same_bits


# ---- opening ---------------------------------------------------------------

def test_open_accepts_str_bytes_and_path_objects(ramp_path):
    for given in (ramp_path, str(ramp_path), os.fsencode(ramp_path)):
        with irtemp.open(given) as f:
            assert f.path == str(ramp_path)
            assert (f.width, f.height) == (160, 120) == (irtemp.FRAME_WIDTH, irtemp.FRAME_HEIGHT)


def test_a_path_that_cannot_be_read_raises_the_oserror_of_its_errno(tmp_path):
    afile = tmp_path / "plain"
    afile.write_bytes(b"x")
    cases = [
        (tmp_path / "missing.jpg", FileNotFoundError, errno.ENOENT),
        (tmp_path, IsADirectoryError, errno.EISDIR),
        (afile / "below", NotADirectoryError, errno.ENOTDIR),
    ]
    for path, error, code in cases:
        with pytest.raises(error) as caught:
            irtemp.open(path)
        assert caught.value.errno == code
        assert caught.value.filename == str(path)
        assert str(path) in str(caught.value)


def unreadable_file(ramp_path):
    """A file this process may not read: without read permission, or for root (who reads
    any such file) a write-only kernel setting, which the kernel refuses even to root."""
    if os.geteuid() != 0:
        ramp_path.chmod(0)
        return ramp_path
    for name in ("compact_memory", "drop_caches"):
        path = "/proc/sys/vm/" + name
        if os.path.exists(path) and not os.access(path, os.R_OK):
            return path
    pytest.skip("no file that root may not read")


def test_an_unreadable_file_raises_permission_error(ramp_path):
    path = unreadable_file(ramp_path)
    with pytest.raises(PermissionError) as caught:
        irtemp.open(path)
    assert caught.value.errno == errno.EACCES and caught.value.filename == str(path)


def test_a_pipe_is_no_file(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    with pytest.raises(OSError, match="no ordinary file"):
        irtemp.open(fifo)


def test_not_radiometric_and_damaged_files_raise_format_error(tmp_path, ramp_bytes):
    trailer_past_the_end = ramp_bytes[:-4] + (len(ramp_bytes) * 2).to_bytes(4, "little")
    cases = [
        (b"", "not radiometric", None, "too short for a radiometric image file (0 bytes)"),
        (MINIMAL_JPEG + b"\x00" * 500 + b"\xff\xd9", "not radiometric", None,
         "a JPEG picture without measurement data"),
        (trailer_past_the_end, "damaged", "trailer", "damaged trailer: it gives the picture a length of"),
        (ramp_bytes[:2000] + ramp_bytes[-4:], "damaged", "radiometric block", "does not lie between"),
    ]
    for data, kind, part, message in cases:
        path = tmp_path / "case.ir"
        path.write_bytes(data)
        with pytest.raises(irtemp.FormatError) as caught:
            irtemp.open(path)
        e = caught.value
        assert isinstance(e, ValueError)
        assert (e.kind, e.part, e.path) == (kind, part, str(path))
        assert str(e).startswith(str(path) + ": ") and message in str(e)
        # The library's line: the kind (and part) once, then the detail.
        lead = "damaged %s: " % part if part else "not a radiometric image file: "
        assert str(e) == str(path) + ": " + lead + e.detail
        with pytest.raises(irtemp.FormatError) as caught:
            irtemp.from_bytes(data)
        assert caught.value.path is None and message in str(caught.value)


def test_bad_arguments_of_open_and_from_bytes():
    with pytest.raises(TypeError):
        irtemp.open(12)
    with pytest.raises(ValueError, match="embedded null byte"):
        irtemp.open("ramp\0.ir")
    with pytest.raises(TypeError, match="bytes-like"):
        irtemp.from_bytes("text")
    with pytest.raises(TypeError, match="items of 2 bytes"):
        irtemp.from_bytes(np.zeros(100, dtype=np.uint16))


def test_from_bytes_takes_any_bytes_like_object(ramp_bytes):
    want = irtemp.from_bytes(ramp_bytes).temperatures()
    every_other = np.repeat(np.frombuffer(ramp_bytes, dtype=np.uint8), 2)[::2]  # not in one piece
    for data in (bytearray(ramp_bytes), memoryview(ramp_bytes), np.frombuffer(ramp_bytes, dtype=np.uint8),
                 every_other, memoryview(every_other), np.frombuffer(ramp_bytes, dtype=np.int8)):
        assert same_bits(irtemp.from_bytes(data).temperatures(), want)
    # The file holds its own copy: the buffer may change afterwards, and may be resized again.
    buffer = bytearray(ramp_bytes)
    f = irtemp.from_bytes(buffer)
    buffer[-30000:-10000] = bytes(20000)
    buffer += b"more"
    assert same_bits(f.temperatures(), want)


def test_from_bytes_and_open_follow_one_size_rule(tmp_path):
    # Beyond what the format's 32-bit offsets reach: refused alike, without reading (or
    # copying) the 2 GB. Neither the anonymous mapping nor the sparse file takes memory or disk.
    size = 2 ** 31
    path = tmp_path / "huge.ir"
    with open(path, "wb") as out:
        out.truncate(size)
    with pytest.raises(OSError) as from_file:
        irtemp.open(path)
    with mmap.mmap(-1, size) as huge, pytest.raises(irtemp.FormatError) as from_memory:
        irtemp.from_bytes(huge)
    reason = "it is larger than 2 GB, more than any radiometric file holds"
    assert str(from_file.value) == "cannot read %s: %s" % (path, reason)
    assert str(from_memory.value) == "not a radiometric image file: " + reason
    assert from_memory.value.detail == reason


def test_opening_keeps_no_descriptor_and_prints_nothing(capfd, ramp_path, tmp_path):
    (tmp_path / "bad.ir").write_bytes(b"\xff\xd8 not radiometric")
    descriptors = open_descriptors()
    for _ in range(50):
        f = irtemp.open(ramp_path)
        f.temperatures(emissivity=0.5)
        f.stats()
        with pytest.raises(irtemp.FormatError):
            irtemp.open(tmp_path / "bad.ir")
        f.close()
    assert open_descriptors() == descriptors
    assert capfd.readouterr() == ("", "")


def test_a_closed_file_refuses_everything_but_its_geometry(ramp_path):
    with irtemp.open(ramp_path) as f:
        frame = f.ad
        assert not f.closed
    assert f.closed
    f.close()  # again: nothing happens
    assert (f.width, f.height, f.path) == (160, 120, str(ramp_path))
    assert "closed" in repr(f)
    assert np.array_equal(frame, ramp_frame())  # an array taken before stays valid
    for call in (lambda: f.ad, f.temperatures, f.outcomes, lambda: f.to_temperature(1), lambda: f.to_ad(1.0),
                 lambda: f.spot(0, 0), f.stats, lambda: f.parameters, lambda: f.curve, lambda: f.jpeg,
                 lambda: f.user_data, lambda: f.save_as("x"), f.to_bytes):
        with pytest.raises(ValueError, match="the radiometric file is closed"):
            call()


# ---- what a file holds -----------------------------------------------------

def test_a_written_file_reads_back_as_given():
    p = irtemp.Parameters(emissivity=0.9, ambient=21.5, humidity=0.45, reflected=30.0, distance=12.0, offset=-1.5)
    frame = ramp_frame(9000, 31000)
    picture = MINIMAL_JPEG[:2] + b"picture" + MINIMAL_JPEG[2:]
    data = irtemp.encode(frame, CURVE, parameters=p, shutter_temperature=31.5, shutter_shift=-120,
                         jpeg=picture, user_data=b"notes", file_type=7)
    f = irtemp.from_bytes(data)
    assert f.jpeg == picture and f.user_data == b"notes" and f.extra_block is None
    assert f.stored_parameters == p and f.parameters == p
    assert f.shutter_temperature == np.float32(31.5)
    assert f.stored_shutter_shift == -120 and f.shutter_shift == -120
    assert f.curve.ad.tolist() == CURVE.ad.tolist() and f.curve.temperature.tolist() == CURVE.temperature.tolist()
    assert np.array_equal(f.ad, frame)
    assert f.to_bytes() == data
    without = irtemp.from_bytes(irtemp.encode(frame, CURVE))
    assert without.user_data is None and without.jpeg == b"" and without.stored_shutter_shift is None


@pytest.mark.parametrize("kwargs,error,message", [
    (dict(ad=np.zeros((160, 120), dtype=np.uint16)), ValueError,
     r"shape \(120, 160\), or \(frames, 120, 160\) for a sequence, not \(160, 120\)"),
    (dict(ad=np.zeros(19200, dtype=np.uint16)), ValueError, r"not \(19200,\)"),
    (dict(ad=np.zeros((120, 160))), TypeError, "float64"),
    (dict(parameters=irtemp.Parameters(emissivity=0.955)), ValueError, "emissivity 0.955 cannot be stored"),
    (dict(parameters=irtemp.Parameters(distance=2.5)), ValueError, "whole metres"),
    (dict(shutter_temperature=25.05), ValueError, "shutter temperature 25.05 cannot be stored"),
    (dict(shutter_shift=60000), ValueError, "shutter shift 60000 cannot be stored"),
    (dict(shutter_shift=2**40), ValueError, "cannot be stored"),
    # Beyond the 32 bits the library takes a shift in: refused in the same words.
    (dict(shutter_shift=2**70), ValueError,
     r"^frame 0: shutter shift 1180591620717411303424 cannot be stored in the parameter block, which holds -9999 to "
     r"55535$"),
    (dict(shutter_shift=-2**40), ValueError, r"^frame 0: shutter shift -1099511627776 cannot be stored"),
    (dict(shutter_shift=1.0), TypeError, r"^shutter_shift must be a whole number or None, not float$"),
    (dict(jpeg="text"), TypeError, "jpeg must be bytes-like"),
    (dict(user_data=[1, 2]), TypeError, "user_data must be bytes-like"),
    (dict(file_type=70000), ValueError, "file_type"),
    (dict(file_type=2**70), ValueError, r"^file_type must lie from 0 to 65535$"),
    (dict(file_type=1.0), TypeError, r"^file_type must be a whole number, not float$"),
])
def test_encode_refuses_what_a_file_cannot_hold(kwargs, error, message):
    args = dict(ad=np.zeros((120, 160), dtype=np.uint16), curve=CURVE)
    args.update(kwargs)
    with pytest.raises(error, match=message):
        irtemp.encode(args.pop("ad"), args.pop("curve"), **args)


def test_write_puts_the_encoded_file_in_place(tmp_path):
    path = tmp_path / "new.ir"
    irtemp.write(path, ramp_frame(), CURVE, shutter_shift=0, jpeg=MINIMAL_JPEG)
    assert path.read_bytes() == encode_file()
    with pytest.raises(FileNotFoundError) as caught:
        irtemp.write(tmp_path / "no" / "new.ir", ramp_frame(), CURVE)
    assert caught.value.filename == str(tmp_path / "no" / "new.ir")


# ---- saving ----------------------------------------------------------------

def test_save_as_without_changes_copies_the_file_byte_for_byte(tmp_path, ramp_path):
    with irtemp.open(ramp_path) as f:
        f.save_as(tmp_path / "copy.ir")
    assert (tmp_path / "copy.ir").read_bytes() == ramp_path.read_bytes()


def test_save_as_writes_picture_user_data_and_parameters(tmp_path, ramp_path):
    p = irtemp.Parameters(emissivity=0.8, ambient=18.0, humidity=0.3, reflected=40.0, distance=3.0, offset=0.5)
    target = tmp_path / "copy.ir"
    picture = MINIMAL_JPEG[:2] + b"new" * 100 + MINIMAL_JPEG[2:]
    with irtemp.open(ramp_path) as f:
        f.save_as(target, jpeg=picture, user_data=bytearray(b"user"), parameters=p)
        assert f.to_bytes(jpeg=picture, user_data=b"user", parameters=p) == target.read_bytes()
        frame = f.ad
    with irtemp.open(target) as g:
        assert g.jpeg == picture and g.user_data == b"user"
        assert g.stored_parameters == p and g.parameters == p
        assert np.array_equal(g.ad, frame)
        assert same_bits(g.temperatures(), irtemp.open(ramp_path).temperatures(**{
            k: v for k, v in p.as_dict().items() if not k.startswith("reserved")}))


def test_save_as_over_the_file_itself(ramp_path):
    with irtemp.open(ramp_path) as f:
        f.save_as(ramp_path, user_data=b"again")
        assert f.user_data is None  # the open file is what was read
    with irtemp.open(ramp_path) as f:
        assert f.user_data == b"again"


def test_save_as_failures(tmp_path, ramp_path):
    with irtemp.open(ramp_path) as f:
        with pytest.raises(FileNotFoundError) as caught:
            f.save_as(tmp_path / "missing" / "copy.ir")
        assert caught.value.filename == str(tmp_path / "missing" / "copy.ir")
        with pytest.raises(IsADirectoryError) as caught:
            f.save_as(tmp_path)
        assert caught.value.filename == str(tmp_path)
        with pytest.raises(ValueError, match="emissivity 0.955 cannot be stored"):
            f.save_as(tmp_path / "copy.ir", parameters=irtemp.Parameters(emissivity=0.955))
        with pytest.raises(TypeError):
            f.save_as(tmp_path / "copy.ir", parameters="emissivity=0.9")
        with pytest.raises(TypeError, match="jpeg must be bytes-like"):
            f.save_as(tmp_path / "copy.ir", jpeg="picture.jpg")
    assert sorted(os.listdir(tmp_path)) == ["ramp.ir"]


def unwritable_target(tmp_path):
    """A path in a directory where this process may not create a file: one without write
    permission, or for root (who writes into any such directory) the top of sysfs, where
    the kernel refuses new files even to root."""
    if os.geteuid() != 0:
        locked = tmp_path / "locked"
        locked.mkdir()
        locked.chmod(stat.S_IRUSR | stat.S_IXUSR)
        return locked / "copy.ir"
    target = "/sys/irtemp-copy.ir"
    try:
        os.close(os.open(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600))
    except PermissionError:
        return target
    except OSError:
        pass
    else:
        os.remove(target)
    pytest.skip("no directory where root may not create a file")


def test_save_as_where_no_file_may_be_made_raises_permission_error(tmp_path, ramp_path):
    target = unwritable_target(tmp_path)
    with irtemp.open(ramp_path) as f, pytest.raises(PermissionError) as caught:
        f.save_as(target)
    assert caught.value.filename == str(target)
