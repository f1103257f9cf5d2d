"""Every output of an analysis equals what tonvale-cli writes for the same request."""

import io
import json
import zipfile

import pytest

import tonvale
from conftest import CORPUS, EXAMPLE_SCORE, cli_json, run_cli

# (case, keyword options, the same options on the command line)
OPTION_SETS = [
    ("defaults", {}, []),
    (
        "time segments and labels",
        {"mode": "time_segment", "segment_size": "half_beats", "bars_as_printed": True, "names_as_written": True},
        ["--mode", "time_segment", "--segment-size", "half_beats", "--bars-as-printed", "--names-as-written"],
    ),
    (
        "filters",
        {"triads": False, "keep_repeats": True, "non_drive": False, "min_duration": 0.25, "pedal": "Auto", "sensitivity": 7},
        ["--no-triads", "--keep-repeats", "--no-non-drive", "--min-duration", "0.25", "--pedal", "Auto", "--sensitivity", "7"],
    ),
]

ORCHESTRAL_SCORE = CORPUS / "orchestral" / "Beethoven_Op.21_1.mxl"


@pytest.fixture(params=["score", "mxl", "timeline", "analysis file"])
def source(request, tmp_path):
    """An input of each kind: its path and whether it is a score."""
    if request.param == "score":
        return EXAMPLE_SCORE, True
    if request.param == "mxl":
        if not ORCHESTRAL_SCORE.is_file():
            pytest.skip(f"the corpus is missing ({ORCHESTRAL_SCORE})")
        return ORCHESTRAL_SCORE, True
    path = tmp_path / ("input.json" if request.param == "timeline" else "input.txt")
    if request.param == "timeline":
        path.write_bytes(run_cli("timeline", EXAMPLE_SCORE).stdout)
    else:
        path.write_bytes(run_cli("analyze", EXAMPLE_SCORE, "--analysis", "-").stdout)
    return path, False


def members(archive):
    with zipfile.ZipFile(io.BytesIO(archive)) as opened:
        return {name: opened.read(name) for name in opened.namelist()}


@pytest.mark.parametrize("options, arguments", [o[1:] for o in OPTION_SETS], ids=[o[0] for o in OPTION_SETS])
def test_the_outputs_of_analyze_equal_the_commands(source, options, arguments, tmp_path):
    path, is_score = source
    analysis = tonvale.analyze(path, **options)
    written = {name: tmp_path / name for name in ("listing", "analysis", "review", "events.json", "provenance.json", "grid.pdf")}
    run_cli(
        "analyze", path, *arguments,
        "--listing", written["listing"], "--analysis", written["analysis"],
        "--review", written["review"], "--events-json", written["events.json"],
        "--pdf", written["grid.pdf"], "--resolutions", "--entropy",
    )
    run_cli("analyze", path, *arguments, "--events-json", written["provenance.json"], "--provenance")

    assert analysis.listing == written["listing"].read_text()
    assert analysis.analysis_text == written["analysis"].read_text()
    assert analysis.review == written["review"].read_text()
    assert analysis.events == json.loads(written["events.json"].read_text())
    assert analysis.events_with_provenance() == json.loads(written["provenance.json"].read_text())
    assert analysis.pdf(resolutions=True, entropy=True) == written["grid.pdf"].read_bytes()
    assert len(analysis) == len(analysis.events)

    first = analysis.events[0]
    plain = [a for a in arguments if a not in ("--bars-as-printed", "--names-as-written")]
    for place in ((first["bar"],), (first["bar"], first["beat"])):
        beat = ["--beat", place[1]] if len(place) > 1 else []
        assert analysis.explain(*place) == cli_json("explain", path, *plain, "--bar", place[0], *beat, "--json")

    if not is_score:
        return
    assert analysis.timeline() == cli_json("timeline", path)
    assert analysis.report() == run_cli("report", path).stdout.decode()
    assert analysis.report(json=True) == cli_json("report", "--json", path)
    annotated = run_cli("analyze", path, *arguments, "--annotate", "-", "--annotate-strength", "--annotate-non-drive").stdout
    mine = analysis.annotate(strength=True, non_drive=True)
    sharps = run_cli("analyze", path, *arguments, "--annotate", "-", "--annotate-sharps").stdout
    mine_sharps = analysis.annotate(sharps=True)
    if path.suffix == ".mxl":
        assert members(mine) == members(annotated)
        assert members(mine_sharps) == members(sharps)
    else:
        assert mine == annotated
        assert mine_sharps == sharps


def test_files_written_by_an_analysis_equal_its_bytes(tmp_path):
    analysis = tonvale.analyze(EXAMPLE_SCORE)
    assert analysis.annotate(tmp_path / "annotated.musicxml", part="P1") is None
    assert (tmp_path / "annotated.musicxml").read_bytes() == analysis.annotate(part="P1")
    assert analysis.pdf(str(tmp_path / "grid.pdf"), color=False) is None
    assert (tmp_path / "grid.pdf").read_bytes() == analysis.pdf(color=False)


def test_an_analysis_file_has_no_timeline(tmp_path):
    path = tmp_path / "input.txt"
    path.write_bytes(run_cli("analyze", EXAMPLE_SCORE, "--analysis", "-").stdout)
    with pytest.raises(tonvale.Error, match="input.txt: an analysis file holds no score"):
        tonvale.analyze(path).timeline()


def test_the_analysis_names_its_input():
    analysis = tonvale.analyze(str(EXAMPLE_SCORE))
    assert analysis.input == str(EXAMPLE_SCORE)
    assert repr(analysis) == f"<tonvale.Analysis of {str(EXAMPLE_SCORE)!r}: {len(analysis)} events>"


def test_numerals_in_the_annotated_score_equal_the_commands():
    analysis = tonvale.analyze(EXAMPLE_SCORE, functions=True)
    numerals = analysis.annotate(numerals=True)
    assert b"<numeral>" in numerals
    assert numerals == run_cli(
        "analyze", EXAMPLE_SCORE, "--functions", "--annotate", "-", "--annotate-numerals"
    ).stdout
    assert analysis.annotate() == run_cli("analyze", EXAMPLE_SCORE, "--functions", "--annotate", "-").stdout
    with pytest.raises(tonvale.Error, match="functional reading"):
        tonvale.analyze(EXAMPLE_SCORE).annotate(numerals=True)
