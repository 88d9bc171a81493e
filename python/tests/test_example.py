"""The example python/examples/plot_sample.py writes a PNG picture of a file: one of the package's
own writer, and the sample of the sample tool where the build has it."""

import os
import subprocess
import sys

import pytest

from conftest import REPOSITORY

EXAMPLE = REPOSITORY / "python" / "examples" / "plot_sample.py"


@pytest.fixture(params=["ramp", "sample"])
def picture(request):
    return request.getfixturevalue(request.param + "_path" if request.param == "ramp" else "sample")


def test_the_example_writes_a_png_that_decodes(tmp_path, picture):
    image = pytest.importorskip("matplotlib.image", reason="matplotlib (Debian: python3-matplotlib)")
    out = tmp_path / "plot.png"
    env = dict(os.environ, MPLCONFIGDIR=str(tmp_path / "mpl"))
    done = subprocess.run([sys.executable, str(EXAMPLE), str(picture), str(out)], env=env,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout == str(out) + "\n"
    pixels = image.imread(out)
    assert pixels.shape[:2] == (700, 600) and pixels.shape[2] in (3, 4)
    # A picture, not an empty canvas.
    assert pixels[..., :3].std() > 0.05
