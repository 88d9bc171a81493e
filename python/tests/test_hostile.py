"""Damaged files (the hostile-input fixtures that also seed the fuzzer, and the fuzz corpus):
each raises FormatError where FPGA_open refuses it and otherwise measures exactly as the C
exports do; nothing crashes, leaks a descriptor or prints."""

import numpy as np
import pytest

import irtemp
from conftest import ALL_AD, PARA_FIELDS, open_descriptors, same_bits

TEMPERATURES = np.concatenate([np.linspace(-80.0, 600.0, 341, dtype=np.float32),
                               np.array([4500.0, np.nan], dtype=np.float32)])


def test_every_damaged_file_is_refused_or_measures_as_the_c_exports(c_exports, seed_files, capfd):
    opened = refused = 0
    for path in seed_files:
        # The module first, alone on the descriptors and the output.
        descriptors = open_descriptors()
        try:
            f = irtemp.open(path)
        except irtemp.FormatError as e:
            f = None
            assert str(e).startswith(str(path) + ": ") and e.kind in ("not radiometric", "damaged")
        if f is not None:
            values, _ = f.convert(ALL_AD)
            ads = f.to_ad(TEMPERATURES)
            stored = f.stored_parameters
            f.temperatures()
            f.stats()
            f.close()
        assert open_descriptors() == descriptors, path.name
        assert capfd.readouterr() == ("", ""), path.name

        with c_exports.opened(path) as h:
            assert (h is not None) == (f is not None), path.name
            if h is None:
                refused += 1
                continue
            opened += 1
            assert same_bits(values, c_exports.spot_temps(h, ALL_AD)), path.name
            assert np.array_equal(ads, c_exports.ads(h, TEMPERATURES)), path.name
            reported = c_exports.parameters(h)
            for field in PARA_FIELDS[:6]:
                assert same_bits(getattr(stored, field), getattr(reported, field)), (path.name, field)
    # The fixtures hold both kinds.
    assert opened > 0 and refused > 0

