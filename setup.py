"""Builds the compiled module irtemp._irtemp with CMake for setuptools.

pip runs this through pyproject.toml; the CMake build configures this source
tree with the Python module alone (no tests, tools or benchmarks), for the
interpreter that runs pip, and the module goes into the package beside
python/irtemp/*.py. CMAKE_ARGS in the environment are passed on to CMake.
"""

import atexit
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


def version():
    text = (ROOT / "include" / "irtemp_version.h").read_text()
    parts = [re.search(r"#define IRTEMP_VERSION_%s (\d+)" % p, text).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


class CMakeExtension(Extension):
    """An extension that CMake builds: no sources for setuptools itself."""

    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        built = Path(self.get_ext_fullpath(ext.name)).resolve()
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DIRTEMP_BUILD_PYTHON=ON",
            "-DIRTEMP_BUILD_TESTS=OFF",
            "-DIRTEMP_BUILD_TOOLS=OFF",
            "-DIRTEMP_BUILD_BENCH=OFF",
            "-DIRTEMP_INSTALL=OFF",
            "-DPython_EXECUTABLE=" + sys.executable,
        ]
        if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        configure += shlex.split(os.environ.get("CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", ext.target, "-j", jobs], check=True)
        package = build_dir / "python" / "irtemp"
        modules = sorted(package.glob("_irtemp*" + Path(built.name).suffix))
        if len(modules) != 1:
            raise RuntimeError("the CMake build left %d modules in %s" % (len(modules), package))
        built.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(modules[0], built)


def work_dir():
    """Where setuptools builds and writes its metadata: outside the source
    tree, so that `pip install .` leaves nothing in it. IRTEMP_PYTHON_BUILD_DIR
    names a directory to keep (a rebuild then reuses its CMake build);
    otherwise a fresh one, removed when setup is done."""
    kept = os.environ.get("IRTEMP_PYTHON_BUILD_DIR")
    if kept:
        Path(kept).mkdir(parents=True, exist_ok=True)
        return str(Path(kept).resolve())
    fresh = tempfile.mkdtemp(prefix="irtemp-python-build-")
    atexit.register(shutil.rmtree, fresh, ignore_errors=True)
    return fresh


WORK = work_dir()

setup(
    version=version(),
    ext_modules=[CMakeExtension("irtemp._irtemp", target="irtemp_python")],
    cmdclass={"build_ext": CMakeBuild},
    options={
        "build": {"build_base": os.path.join(WORK, "build")},
        "egg_info": {"egg_base": WORK},
    },
)
