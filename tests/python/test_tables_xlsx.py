"""tables.xlsx of tonvale-cli corpus --xlsx holds the CSV tables cell for cell, typed."""

import csv
import os
import re
import shutil
import subprocess

import pytest

from conftest import CORPUS, EXAMPLE_SCORE, run_cli

openpyxl = pytest.importorskip("openpyxl")

# The sheets in workbook order, and the columns of each that hold text; every other column
# holds numbers.
TEXT_COLUMNS = {
    "pieces": {"path", "title", "movement", "composer", "analysis"},
    "events": {"piece", "time_signature", "measure", "onset", "pitch_classes", "drives", "strongest_drive"},
    "root_motion": {"from"},
    "root_motion_pieces": {"piece", "from", "to"},
    "errors": {"path", "error"},
    "agreement": {"piece", "analysis", "error"},
}

# Titles that a spreadsheet program would take for a formula, a date, a number or a
# boolean when it guesses, and text that a wrong import misreads.
HOSTILE_TITLES = [
    "=1+2",
    "@SUM(A1)",
    "+1",
    "-5",
    "4/4",
    "9/2",
    "3,14",
    "0042",
    "1e5",
    "TRUE",
    "Übung – 変奏曲 «Ærø» 🎹",
    "a\x01b\x1fc",
]

ANALYSED = "Textbooks__Reger_Max__Modulation__36"


def titled_score(title):
    text = EXAMPLE_SCORE.read_text(encoding="utf-8")
    opening = text.index(">", text.index("<score-partwise")) + 1
    escaped = title.replace("&", "&amp;").replace("<", "&lt;")
    escaped = re.sub("[\x00-\x1f]", lambda match: f"&#{ord(match.group())};", escaped)
    work = f"<work><work-title>{escaped}</work-title></work><movement-title>{escaped}</movement-title>"
    return text[:opening] + work + text[opening:]


@pytest.fixture
def hostile_folder(tmp_path):
    """Scores titled as above, one that cannot be read, one with an analysis beside it."""
    folder = tmp_path / "scores"
    folder.mkdir()
    for number, title in enumerate(HOSTILE_TITLES):
        (folder / f"title-{number:02}.musicxml").write_text(titled_score(title), encoding="utf-8")
    (folder / "broken.musicxml").write_text("<score-partwise>")
    beside = CORPUS / "when-in-rome-dev"
    if not (beside / f"{ANALYSED}__score.mxl").is_file():
        pytest.skip(f"the corpus is missing ({CORPUS})")
    for suffix in ("score.mxl", "analysis.rntxt"):
        shutil.copy(beside / f"{ANALYSED}__{suffix}", folder / f"=2+3__{suffix}")
    return folder


def csv_rows(path):
    with open(path, newline="", encoding="utf-8") as file:
        return list(csv.reader(file))


def check_workbook(folder):
    """Every sheet of the folder's tables.xlsx equals its CSV table, with the right types."""
    workbook = openpyxl.load_workbook(folder / "tables.xlsx")
    expected_sheets = [name for name in TEXT_COLUMNS if (folder / f"{name}.csv").exists()]
    assert workbook.sheetnames == expected_sheets
    for name in expected_sheets:
        sheet = workbook[name]
        assert sheet.freeze_panes == "A2", name
        rows = csv_rows(folder / f"{name}.csv")
        cells = list(sheet.iter_rows())
        assert len(cells) == len(rows), name
        header = rows[0]
        for row_number, (row, texts) in enumerate(zip(cells, rows)):
            assert len(row) >= len(texts)
            for column, text in enumerate(texts):
                cell = row[column]
                where = (name, row_number, header[column], text, cell.value)
                if text == "":
                    assert cell.value is None, where
                elif row_number == 0 or header[column] in TEXT_COLUMNS[name]:
                    # XML holds no control characters but tabs and line breaks.
                    shown = re.sub("[\x00-\x08\x0b\x0c\x0e-\x1f]", "\ufffd", text)
                    assert cell.data_type == "s" and cell.value == shown, where
                else:
                    assert cell.data_type == "n" and not isinstance(cell.value, bool), where
                    assert cell.value == float(text), where
            assert all(cell.value is None for cell in row[len(texts) :]), (name, row_number)


def test_every_sheet_holds_its_table_with_typed_cells(hostile_folder, tmp_path):
    out = tmp_path / "out"
    assert run_cli("corpus", hostile_folder, "--xlsx", "--out", out, "--quiet", check=False).returncode == 2
    check_workbook(out)
    titles = [row[1] for row in csv_rows(out / "pieces.csv")[1:]]
    assert set(HOSTILE_TITLES) <= set(titles)
    assert len(csv_rows(out / "errors.csv")) == 2
    assert len(csv_rows(out / "agreement.csv")) == 2


def test_a_merge_has_the_workbook_when_its_shards_have_it_or_when_asked(hostile_folder, tmp_path):
    def shards(xlsx):
        folders = []
        for shard in (1, 2):
            folder = tmp_path / f"shard-{shard}-{xlsx}"
            options = ["--xlsx"] if xlsx else []
            run_cli("corpus", hostile_folder, *options, "--shard", f"{shard}/2", "--out", folder, "--quiet", check=False)
            folders.append(folder)
        return folders

    with_workbooks = shards(True)
    without = shards(False)
    for inputs, options, written in [
        (with_workbooks, [], True),
        (without, [], False),
        (without, ["--xlsx"], True),
    ]:
        out = tmp_path / f"merged-{written}-{len(options)}"
        run_cli("corpus-merge", *inputs, *options, "--out", out)
        assert (out / "tables.xlsx").exists() == written
        if written:
            check_workbook(out)


def test_a_run_without_the_option_removes_an_earlier_workbook(hostile_folder, tmp_path):
    out = tmp_path / "out"
    run_cli("corpus", hostile_folder, "--xlsx", "--out", out, "--quiet", check=False)
    assert (out / "tables.xlsx").exists()
    run_cli("corpus", hostile_folder, "--out", out, "--quiet", check=False)
    assert not (out / "tables.xlsx").exists()
    assert not [path.name for path in out.iterdir() if path.name.startswith(".")]


def test_libreoffice_reads_every_sheet_back_as_the_csv_table(hostile_folder, tmp_path):
    soffice = shutil.which("soffice")
    if soffice is None:
        pytest.skip("LibreOffice is not installed")
    out = tmp_path / "out"
    run_cli("corpus", hostile_folder, "--xlsx", "--out", out, "--quiet", check=False)
    # Comma, quote, UTF-8, every sheet, each cell as shown (the decimals' places).
    filter_options = "44,34,76,1,,0,false,true,true,false,false,-1"
    subprocess.run(
        [soffice, "--headless", "--convert-to", f"csv:Text - txt - csv (StarCalc):{filter_options}",
         "--outdir", tmp_path / "converted", out / "tables.xlsx"],
        check=True, capture_output=True, timeout=300, env={**os.environ, "HOME": str(tmp_path)},
    )
    for name in TEXT_COLUMNS:
        converted = tmp_path / "converted" / f"tables-{name}.csv"
        table = re.sub(b"[\x00-\x08\x0b\x0c\x0e-\x1f]", "\ufffd".encode(), (out / f"{name}.csv").read_bytes())
        assert converted.read_bytes() == table, name
