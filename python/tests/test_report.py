"""irtemp.report: the tool's report code from Python, its numbers those of the module's own stats."""

import json
import re
import shutil
import subprocess

import pytest

import irtemp

SET = {"regions": [{"shape": "rect", "coordinates": "40,60,44,36", "label": "torso"},
                   {"shape": "ellipse", "coordinates": "62,30,13,16", "label": "head"},
                   {"shape": "spot", "coordinates": "100,30", "label": "tip"}],
       "comment": "look again"}


@pytest.fixture
def tool(build_file):
    return build_file("tools/irtemp_cli/irtemp", "the irtemp tool")


@pytest.fixture
def survey(tmp_path, sample_exif):
    folder = tmp_path / "survey"
    folder.mkdir()
    shutil.copy(sample_exif, folder / "IMG_0001.jpg")
    (folder / "IMG_0001.irtemp.json").write_text(json.dumps(SET))
    return folder


def pdf_text(path):
    if not shutil.which("pdftotext"):
        pytest.skip("pdftotext is not installed")
    out = subprocess.run(["pdftotext", "-layout", str(path), "-"], check=True, stdout=subprocess.PIPE).stdout
    return re.sub(r"\s+", " ", out.decode())


def test_report_holds_the_figures_of_the_module_s_stats(tool, survey, tmp_path):
    out = tmp_path / "survey.pdf"
    irtemp.report(survey, out, tool=tool, title="Roof", site="Plant 3", above=35.0)
    assert out.read_bytes().startswith(b"%PDF-")
    text = pdf_text(out)
    with irtemp.open(survey / "IMG_0001.jpg") as f:
        for label, region in (("torso", irtemp.Rect(40, 60, 44, 36)), ("head", irtemp.Ellipse(62, 30, 13, 16))):
            s = f.stats(region=region)
            figures = "%s %.1f %.1f %.1f" % ("", s.min, s.max, s.mean)
            assert label in text
            assert figures.strip() in text, (label, figures)
        assert "tip 100,30 %.1f" % f.spot(100, 30).temperature in text
    assert "Roof" in text and "site: Plant 3" in text and "look again" in text


def test_html_and_options(tool, survey, tmp_path):
    out = tmp_path / "survey.html"
    irtemp.report([survey], out, tool=tool, paper="letter", unit="F", force=True)
    html = out.read_text()
    assert "size: letter" in html and "°F" in html


def test_a_picture_that_cannot_be_read_is_named_and_the_others_reported(tool, survey, tmp_path):
    data = (survey / "IMG_0001.jpg").read_bytes()
    (survey / "IMG_0002.jpg").write_bytes(data[: len(data) // 2])
    out = tmp_path / "partial.pdf"
    with pytest.raises(irtemp.ReportError) as caught:
        irtemp.report(survey, out, tool=tool)
    assert caught.value.written and caught.value.exit_code == 1
    assert any("IMG_0002.jpg" in m for m in caught.value.messages), caught.value.messages
    assert "IMG_0001.jpg" in pdf_text(out)


def test_an_existing_report_is_kept_without_force(tool, survey, tmp_path):
    out = tmp_path / "kept.pdf"
    out.write_text("keep me")
    with pytest.raises(irtemp.ReportError) as caught:
        irtemp.report(survey, out, tool=tool)
    assert not caught.value.written and out.read_text() == "keep me"
    assert any("--force" in m for m in caught.value.messages)


@pytest.mark.parametrize("options, error", [
    ({"paper": "a3"}, ValueError),
    ({"colour": "red"}, TypeError),
])
def test_refused_options(tool, survey, tmp_path, options, error):
    with pytest.raises(error):
        irtemp.report(survey, tmp_path / "r.pdf", tool=tool, **options)


def test_without_the_program(survey, tmp_path, monkeypatch):
    monkeypatch.delenv("IRTEMP_TOOL", raising=False)
    monkeypatch.setenv("PATH", str(tmp_path))
    with pytest.raises(FileNotFoundError, match="irtemp program"):
        irtemp.report(survey, tmp_path / "r.pdf")
