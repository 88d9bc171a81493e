"""Work for the process pool of test_concurrency.py: importable by the pool's fresh processes."""

import irtemp


def measure_path(path):
    """What a pipeline computes per file: results and parameters travel back by pickle."""
    with irtemp.open(path) as f:
        return f.temperatures(emissivity=0.9), f.stats(rect=(10, 10, 40, 30)), f.parameters, f.spot(3, 4), f.curve


def measure_file(f):
    """A RadiometricFile sent to the pool itself."""
    return f.path, f.parameters, f.temperatures()
