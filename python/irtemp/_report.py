"""irtemp.report: inspection reports through the irtemp tool's own report code."""

import os
import shutil
import subprocess

__all__ = ["report", "ReportError"]


class ReportError(RuntimeError):
    """The report could not be made whole.

    messages: the tool's lines (a picture that could not be read, a
    measurement set at fault, ...); written: whether the report was written
    all the same, of the pictures that could be used.
    """

    def __init__(self, messages, written, exit_code):
        self.messages = list(messages)
        self.written = written
        self.exit_code = exit_code
        super().__init__("; ".join(self.messages) or "irtemp report ended with exit code %d" % exit_code)


_TEXT_OPTIONS = ("title", "site", "inspector", "date", "paper", "unit")
_PATH_OPTIONS = ("logo", "regions_from")
_NUMBER_OPTIONS = ("above", "emissivity", "distance", "ambient", "humidity", "reflected", "offset")


def _tool(tool):
    found = tool or os.environ.get("IRTEMP_TOOL") or shutil.which("irtemp")
    if not found:
        raise FileNotFoundError(
            "irtemp.report needs the irtemp program (the report is drawn by its code): "
            "put it on PATH, set IRTEMP_TOOL, or pass tool=")
    return os.fspath(found)


def _arguments(files, path, options):
    if isinstance(files, (str, bytes, os.PathLike)):
        files = [files]
    files = [os.fspath(f) for f in files]
    if not files:
        raise ValueError("irtemp.report: give at least one file or folder")
    args = ["report", *files, "-o", os.fspath(path)]
    for name, value in options.items():
        if value is None or value is False:
            continue
        flag = "--" + name.replace("_", "-")
        if name in ("recursive", "force"):
            args.append(flag)
        elif name == "format":
            args += [flag, str(value)]
        elif name in _TEXT_OPTIONS or name == "jobs":
            args += [flag, str(value)]
        elif name in _PATH_OPTIONS:
            args += [flag, os.fspath(value)]
        elif name in _NUMBER_OPTIONS:
            args += [flag, repr(float(value)) if not isinstance(value, str) else value]
        else:
            raise TypeError("irtemp.report: unknown option %r" % name)
    return args


def report(files, path, *, tool=None, **options):
    """Writes an inspection report of the pictures to path (.pdf or .html).

    files: a file or folder, or a list of them. The report is drawn by the
    irtemp tool's own code (the same pages as `irtemp report`): a first page
    with the summary of all pictures, then a page per picture with its marked
    thermal picture, the camera's picture, the measurements of its set
    (PICTURE.irtemp.json beside it, or regions_from=), the parameters used,
    EXIF, user data and comment.

    Options, as the tool's: recursive, title, site, inspector, date, logo
    (a PNG), above (flag what is hotter), paper ("a4" or "letter"),
    regions_from, unit ("C", "F", "K"), force (replace an existing report),
    jobs, and the measurement parameters emissivity, distance, ambient,
    humidity, reflected and offset. tool: the irtemp program (default: the
    IRTEMP_TOOL environment variable, else irtemp on PATH).

    Raises ReportError when a picture or a set could not be used (its
    .written says whether the report of the others was written), ValueError
    for options the tool refuses, FileNotFoundError without the program.
    """
    args = _arguments(files, path, options)
    before = _identity(path)
    run = subprocess.run([_tool(tool), *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode == 0:
        return
    messages = [line[len("irtemp: "):] if line.startswith("irtemp: ") else line
                for line in run.stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    if run.returncode == 2:
        raise ValueError("; ".join(messages))
    after = _identity(path)
    raise ReportError(messages, after is not None and after != before, run.returncode)


def _identity(path):
    """What tells a file written anew from the one that was there: its inode and time."""
    try:
        st = os.stat(os.fspath(path))
    except OSError:
        return None
    return (st.st_ino, st.st_mtime_ns, st.st_size)
