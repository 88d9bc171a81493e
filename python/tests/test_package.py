"""The package as users and editors see it: docstrings on every name, type stubs that name
everything the module has, and the py.typed marker beside them."""

import ast
import inspect
from pathlib import Path

import irtemp

PACKAGE = Path(irtemp.__file__).parent


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_every_public_name_is_exported_and_documented():
    assert set(irtemp.__all__) == public(dir(irtemp))
    undocumented = []
    for name in irtemp.__all__:
        value = getattr(irtemp, name)
        if not (inspect.isclass(value) or callable(value)):
            continue
        if not (value.__doc__ or "").strip():
            undocumented.append(name)
        if inspect.isclass(value) and not issubclass(value, BaseException):
            for member, attribute in vars(value).items():
                if member.startswith("_") and member not in ("__init__", "__eq__"):
                    continue
                if callable(attribute) or isinstance(attribute, property):
                    if not (attribute.__doc__ or "").strip():
                        undocumented.append(name + "." + member)
    assert undocumented == []


def test_docstrings_begin_with_the_signature():
    assert irtemp.open.__doc__.startswith("open(path) -> irtemp.RadiometricFile\n")
    assert irtemp.RadiometricFile.stats.__doc__.startswith("stats(rect=None, *, region=None, percentiles=None, ")
    assert "FileNotFoundError" in irtemp.open.__doc__ and "FormatError" in irtemp.open.__doc__
    assert irtemp.RadiometricFile.__module__ == irtemp.open.__module__ == "irtemp"


def stub_names():
    tree = ast.parse((PACKAGE / "__init__.pyi").read_text())
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)} | {
                n.target.id for n in node.body if isinstance(n, ast.AnnAssign)} | {
                t.id for n in node.body if isinstance(n, ast.Assign) for t in n.targets}
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = None
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = None
    return names


def test_the_stubs_name_everything_the_module_has():
    stubs = stub_names()
    assert (PACKAGE / "py.typed").is_file()
    missing = sorted(set(irtemp.__all__) - set(stubs))
    assert missing == []
    for name in irtemp.__all__:
        value = getattr(irtemp, name)
        if inspect.isclass(value) and stubs[name] is not None:
            members = public(vars(value)) - {"name", "value"}  # an enum's own attributes
            if issubclass(value, BaseException):
                members = {"path", "kind", "part", "detail"}
                assert all(hasattr(e, m) for e in [_format_error()] for m in members)
            assert sorted(members - stubs[name]) == [], name
            assert sorted(public(stubs[name]) - public(dir(value)) - (
                {"path", "kind", "part", "detail"} if issubclass(value, BaseException) else set())) == [], name


def _format_error():
    try:
        irtemp.from_bytes(b"")
    except irtemp.FormatError as e:
        return e
    raise AssertionError("no FormatError")
