"""Fixtures of the irtemp tests: files written with the module's own writer, and the C exports
of the library's shared library (through ctypes) as the reference the module must match.

The suite runs one way, from CTest and from .ci/python.sh alike:

    python3 -B -m pytest python/tests --irtemp-build=BUILD [--irtemp-module-dir=DIR]

  --irtemp-build       a CMake build directory of this source tree. Its C exports
                       (src/exports/libirtemp.so) are the reference; its fuzz seed writer
                       (tests/fuzz/irtemp_fuzz_seeds) makes the damaged files of the hostile tests,
                       beside the committed corpus; its sample tool (tools/make_sample/make_sample)
                       the camera-like samples. Tests that need a program the build lacks are
                       skipped, saying which; without the option all of them are.
  --irtemp-module-dir  the directory the imported irtemp must come from, so that a run against
                       the installed package cannot test a build tree instead.
"""

import contextlib
import ctypes
import os
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

import irtemp

HERE = Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent


def pytest_report_header(config):
    return "irtemp %s from %s" % (irtemp.__version__, Path(irtemp.__file__).parent)


def pytest_addoption(parser):
    group = parser.getgroup("irtemp")
    group.addoption("--irtemp-build", metavar="DIR", help="a CMake build directory of this source tree")
    group.addoption("--irtemp-module-dir", metavar="DIR", help="the directory irtemp must be imported from")


def pytest_configure(config):
    # The example's plots are written without a display.
    os.environ.setdefault("MPLBACKEND", "Agg")
    expected = config.getoption("--irtemp-module-dir")
    if expected:
        got = Path(irtemp.__file__).resolve().parent
        if got != Path(expected).resolve():
            raise pytest.UsageError("irtemp was imported from %s, not from %s" % (got, expected))


# ---- files ---------------------------------------------------------------

MINIMAL_JPEG = b"\xff\xd8\xff\xd9"
# The curve of the library's fixture builder: AD 10000 ... 30000 for -20 ... 120 C.
CURVE = irtemp.Curve([10000, 20000, 30000], [-20, 30, 120])
# Every AD value.
ALL_AD = np.arange(65536, dtype=np.uint16)
# Parameters under which the ramp frame meets every outcome (test_conversions checks it).
EVERY_OUTCOME = dict(emissivity=0.5, reflected=100.0)


def ramp_frame(low=5000, high=35000):
    """AD values rising from low to high in reading order: below, on and above CURVE."""
    return np.linspace(low, high, irtemp.FRAME_WIDTH * irtemp.FRAME_HEIGHT).astype(np.uint16).reshape(
        irtemp.FRAME_HEIGHT, irtemp.FRAME_WIDTH)


def encode_file(ad=None, **kwargs):
    """A radiometric file of CURVE with a stored shift of 0 (AD values meet the curve unshifted)."""
    kwargs.setdefault("shutter_shift", 0)
    kwargs.setdefault("jpeg", MINIMAL_JPEG)
    return irtemp.encode(ramp_frame() if ad is None else ad, kwargs.pop("curve", CURVE), **kwargs)


@pytest.fixture
def ramp_bytes():
    return encode_file()


@pytest.fixture
def ramp_path(tmp_path, ramp_bytes):
    path = tmp_path / "ramp.ir"
    path.write_bytes(ramp_bytes)
    return path


# ---- the C exports -------------------------------------------------------

class IRParaSetup(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in
                ("emissivity", "envTemp", "humidity", "reflectTemp", "distance", "tempOffset",
                 "reserved1", "reserved2")]


# Parameters fields in the order of IRParaSetup.
PARA_FIELDS = ("emissivity", "ambient", "humidity", "reflected", "distance", "offset", "reserved1", "reserved2")

_libc = ctypes.CDLL(None)


@contextlib.contextmanager
def quiet_stdout():
    """Sends what is written to descriptor 1 (the C exports' trace lines) to /dev/null."""
    sys.stdout.flush()
    _libc.fflush(None)
    saved = os.dup(1)
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, 1)
    os.close(null)
    try:
        yield
    finally:
        _libc.fflush(None)
        os.dup2(saved, 1)
        os.close(saved)


class CExports:
    """The seven C exports of libirtemp.so, with their trace lines silenced."""

    def __init__(self, path):
        lib = ctypes.CDLL(str(path))
        lib.FPGA_open.restype = ctypes.c_void_p
        lib.FPGA_open.argtypes = [ctypes.c_char_p]
        lib.FPGA_close.restype = ctypes.c_int32
        lib.FPGA_close.argtypes = [ctypes.c_void_p]
        lib.getSpotTemp.restype = ctypes.c_float
        lib.getSpotTemp.argtypes = [ctypes.c_void_p, ctypes.c_uint16]
        lib.getAD.restype = ctypes.c_uint16
        lib.getAD.argtypes = [ctypes.c_void_p, ctypes.c_float]
        lib.getIRParaSetup.restype = IRParaSetup
        lib.getIRParaSetup.argtypes = [ctypes.c_void_p]
        lib.setIRParaSetup.restype = None
        lib.setIRParaSetup.argtypes = [ctypes.c_void_p, IRParaSetup]
        self.lib = lib

    @contextlib.contextmanager
    def opened(self, path):
        """The handle of path (None when FPGA_open refuses it), closed afterwards."""
        with quiet_stdout():
            handle = self.lib.FPGA_open(os.fsencode(path))
        try:
            yield handle
        finally:
            if handle:
                with quiet_stdout():
                    self.lib.FPGA_close(handle)

    def spot_temps(self, handle, ads):
        """getSpotTemp of every AD value, as float32."""
        get = self.lib.getSpotTemp
        with quiet_stdout():
            return np.array([get(handle, int(a)) for a in ads], dtype=np.float32)

    def ads(self, handle, temps):
        get = self.lib.getAD
        with quiet_stdout():
            return np.array([get(handle, float(t)) for t in temps], dtype=np.uint16)

    def parameters(self, handle):
        with quiet_stdout():
            record = self.lib.getIRParaSetup(handle)
        return irtemp.Parameters(**{field: getattr(record, name) for field, (name, _) in
                                    zip(PARA_FIELDS, IRParaSetup._fields_)})

    def set_parameters(self, handle, p):
        record = IRParaSetup(*(getattr(p, field) for field in PARA_FIELDS))
        with quiet_stdout():
            self.lib.setIRParaSetup(handle, record)


# ---- what the build directory provides -----------------------------------

@pytest.fixture(scope="session")
def build_file(request):
    """The path of a file of the build directory, or a skip that names what is missing."""
    build = request.config.getoption("--irtemp-build")

    def find(relative, what):
        if not build:
            pytest.skip("%s: no --irtemp-build given" % what)
        path = Path(build) / relative
        if not path.exists():
            pytest.skip("%s: the build %s has no %s" % (what, build, relative))
        return path
    return find


@pytest.fixture(scope="session")
def c_exports(build_file):
    return CExports(build_file("src/exports/libirtemp.so", "the C exports"))


@pytest.fixture(scope="session")
def seed_files(build_file, tmp_path_factory):
    seeds = tmp_path_factory.mktemp("seeds")
    writer = build_file("tests/fuzz/irtemp_fuzz_seeds", "the fuzz seeds")
    subprocess.run([str(writer), str(seeds)], check=True, stdout=subprocess.DEVNULL)
    files = sorted(p for d in (seeds, REPOSITORY / "tests" / "fuzz" / "corpus") for p in d.iterdir() if p.is_file())
    assert len(files) > 10, files
    return files


def _make_sample(build_file, tmp_path_factory, *options):
    tool = build_file("tools/make_sample/make_sample", "the sample tool")
    path = tmp_path_factory.mktemp("sample") / "sample.jpg"
    subprocess.run([str(tool), *options, str(path)], check=True)
    return path


@pytest.fixture(scope="session")
def sample(build_file, tmp_path_factory):
    """A camera-like picture of the sample tool."""
    return _make_sample(build_file, tmp_path_factory)


@pytest.fixture(scope="session")
def sample_exif(build_file, tmp_path_factory):
    """The sample with EXIF: capture time, camera, position."""
    return _make_sample(build_file, tmp_path_factory, "--exif")


def same_bits(a, b):
    """Float arrays equal bit for bit (NaN included)."""
    a = np.asarray(a, dtype=np.float32)
    b = np.asarray(b, dtype=np.float32)
    return a.shape == b.shape and np.array_equal(a.view(np.uint32), b.view(np.uint32))


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))
