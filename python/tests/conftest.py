"""Fixtures of the irtemp tests: files written with the module's own writer, and the C exports
of the library's shared library (through ctypes) as the reference the module must match.

Environment (CTest and .ci/python.sh set all of them):
  IRTEMP_C_LIBRARY            libirtemp.so of the same source tree; the tests that compare with
                              the C exports are skipped without it
  IRTEMP_SEED_DIRS            directories (separated by ':') of damaged and sound files: the
                              fuzz seeds (tests/fuzz/write_seed_corpus.cpp) and the corpus
  IRTEMP_EXPECTED_MODULE_DIR  the directory the imported irtemp must come from, so that a run
                              against the installed package cannot test a build tree instead
  IRTEMP_SAMPLE               a file of the sample tool (tools/make_sample), which the example
                              plots besides a file of the package's own writer; where the tool is
                              not built, that case is skipped
"""

import contextlib
import ctypes
import os
import sys
from pathlib import Path

import numpy as np
import pytest

import irtemp

HERE = Path(__file__).resolve().parent
REPOSITORY = HERE.parent.parent


def pytest_report_header(config):
    return "irtemp %s from %s" % (irtemp.__version__, Path(irtemp.__file__).parent)


def pytest_configure(config):
    expected = os.environ.get("IRTEMP_EXPECTED_MODULE_DIR")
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


@pytest.fixture(scope="session")
def c_exports():
    path = os.environ.get("IRTEMP_C_LIBRARY")
    if not path:
        pytest.skip("IRTEMP_C_LIBRARY (libirtemp.so of this source tree) is not set")
    return CExports(path)


@pytest.fixture(scope="session")
def seed_files():
    dirs = [d for d in os.environ.get("IRTEMP_SEED_DIRS", "").split(os.pathsep) if d]
    if not dirs:
        pytest.skip("IRTEMP_SEED_DIRS (the fuzz seeds and corpus) is not set")
    files = sorted(p for d in dirs for p in Path(d).iterdir() if p.is_file())
    assert files, "no files in %s" % dirs
    return files


def same_bits(a, b):
    """Float arrays equal bit for bit (NaN included)."""
    a = np.asarray(a, dtype=np.float32)
    b = np.asarray(b, dtype=np.float32)
    return a.shape == b.shape and np.array_equal(a.view(np.uint32), b.view(np.uint32))


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))
