"""The picture in front of the measurement data: its size and its EXIF (RadiometricFile.exif),
read by the module itself and compared with exiv2's reading of the same file."""

import datetime
import json
import pickle
import shutil
import struct
import subprocess

import pytest

import irtemp
from conftest import MINIMAL_JPEG, encode_file, same_bits


def exiv2(*arguments):
    program = shutil.which("exiv2")
    if program is None:
        pytest.skip("the exiv2 program is not installed")
    return subprocess.run([program, "-q", *arguments], check=True, capture_output=True, text=True).stdout


def exiv2_tags(path):
    """{key: value as stored} of exiv2 -Pkv."""
    tags = {}
    for line in exiv2("-Pkv", str(path)).splitlines():
        key, _, value = line.partition(" ")
        tags[key] = value.strip()
    return tags


def degrees(rationals, ref):
    value = sum(n / d / 60 ** i for i, (n, d) in enumerate(tuple(map(int, r.split("/"))) for r in rationals.split()))
    return -value if ref in ("S", "W") else value


def test_the_exif_is_what_exiv2_reads(sample_exif):
    tags = exiv2_tags(sample_exif)
    with irtemp.open(sample_exif) as f:
        exif = f.exif
        size = f.picture_size
    assert exif.make == tags["Exif.Image.Make"] and exif.model == tags["Exif.Image.Model"]
    assert exif.camera == tags["Exif.Image.Make"] + " " + tags["Exif.Image.Model"]
    assert exif.date_time == tags["Exif.Image.DateTime"]
    assert exif.date_time_original == tags["Exif.Photo.DateTimeOriginal"]
    assert exif.capture_time == datetime.datetime.strptime(tags["Exif.Photo.DateTimeOriginal"], "%Y:%m:%d %H:%M:%S")
    latitude = degrees(tags["Exif.GPSInfo.GPSLatitude"], tags["Exif.GPSInfo.GPSLatitudeRef"])
    longitude = degrees(tags["Exif.GPSInfo.GPSLongitude"], tags["Exif.GPSInfo.GPSLongitudeRef"])
    numerator, denominator = map(int, tags["Exif.GPSInfo.GPSAltitude"].split("/"))
    below = tags["Exif.GPSInfo.GPSAltitudeRef"] == "1"
    assert exif.gps == irtemp.GpsPosition(latitude, longitude, (-1 if below else 1) * numerator / denominator)
    assert exif.gps.latitude == pytest.approx(48 + 51 / 60 + 29.64 / 3600, abs=1e-12)

    width, height = (int(v) for v in next(line for line in exiv2("-ps", str(sample_exif)).splitlines()
                                          if line.startswith("Image size")).split(":")[1].split("x"))
    assert size == (width, height)
    assert "taken 2024-03-14 10:25:00 by 'irtemp sample camera' at 48.858" in repr(exif)


def test_the_exif_is_what_the_tool_shows(build_file, sample_exif):
    tool = build_file("tools/irtemp_cli/irtemp", "the tool")
    info = json.loads(subprocess.run([str(tool), "info", str(sample_exif), "--json"], capture_output=True, text=True,
                                     check=True).stdout)
    with irtemp.open(sample_exif) as f:
        exif, size = f.exif, f.picture_size
    shown = info["exif"]
    for key in ("date_time_original", "date_time", "make", "model"):
        assert getattr(exif, key) == (shown[key] or None), key
    assert exif.gps._asdict() == shown["gps"]
    assert size == (info["jpeg_width"], info["jpeg_height"])


def app1(tiff):
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def jpeg_with(*segments, size=(32, 24)):
    width, height = size
    frame = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, height, width, 1) + b"\x01\x11\x00"
    return b"\xff\xd8" + b"".join(segments) + frame + b"\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x12\xff\xd9"


def tiff_of(entries):
    """A little-endian TIFF of one directory of (tag, ASCII text) entries, texts behind it."""
    head = b"II*\0" + struct.pack("<I", 8)
    data_at = 8 + 2 + 12 * len(entries) + 4
    directory, data = struct.pack("<H", len(entries)), b""
    for tag, text in entries:
        value = text.encode() + b"\0"
        directory += struct.pack("<HHII", tag, 2, len(value), data_at + len(data))
        data += value
    return head + directory + b"\0\0\0\0" + data


def test_pictures_without_exif_or_size():
    with irtemp.from_bytes(encode_file()) as f:
        assert f.jpeg == MINIMAL_JPEG
        assert (f.exif, f.picture_size) == (None, None)
    # Only a camera, no time and no position.
    with irtemp.from_bytes(encode_file(jpeg=jpeg_with(app1(tiff_of([(0x010F, "irtemp")]))))) as f:
        exif = f.exif
        assert f.picture_size == (32, 24)
    assert (exif.make, exif.model, exif.camera) == ("irtemp", None, "irtemp")
    assert (exif.date_time_original, exif.date_time, exif.capture_time, exif.gps) == (None, None, None, None)
    # A camera without a clock.
    exif = irtemp.from_bytes(encode_file(jpeg=jpeg_with(app1(tiff_of([(0x0132, "0000:00:00 00:00:00")]))))).exif
    assert (exif.date_time, exif.capture_time) == ("0000:00:00 00:00:00", None)


def test_exif_that_cannot_be_read_says_why():
    f = irtemp.from_bytes(encode_file(jpeg=jpeg_with(app1(b"XX*\0\x08\0\0\0"))))
    with pytest.raises(ValueError, match="^the picture's EXIF cannot be read: its TIFF header names no byte order$"):
        f.exif
    assert f.picture_size == (32, 24)  # the rest of the file is read as ever
    assert same_bits(f.temperatures(), irtemp.from_bytes(encode_file()).temperatures())


def test_exif_pickles_and_refuses_what_exif_cannot_hold(sample_exif):
    exif = irtemp.open(sample_exif).exif
    back = pickle.loads(pickle.dumps(exif))
    assert back == exif and back.gps == exif.gps and repr(back) == repr(exif)
    state = exif.__getstate__()
    assert len(state) == 8
    latitude = state[4]
    for position, bad, says in [
            (4, ("X",) + latitude[1:], "reference other than S or N"),
            (4, latitude[:1] + ((48, 0),) + latitude[2:], "a rational EXIF cannot store"),
            (6, (2 ** 32, 1), "a rational EXIF cannot store"),
            (6, (35, 1, 1), r"\(numerator, denominator\)")]:
        changed = list(state)
        changed[position] = bad
        with pytest.raises(ValueError, match=says):
            irtemp.Exif.__new__(irtemp.Exif).__setstate__(tuple(changed))
