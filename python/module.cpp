// tonvale._core: the analysis of tonvale-cli for Python. The package tonvale (its
// __init__.py) exports what is public; _core.pyi types it.

#include "python/corpus_run.hpp"
#include "python/keyword_options.hpp"
#include "python/python_errors.hpp"
#include "python/python_values.hpp"
#include "python/score_analysis.hpp"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>

namespace py = pybind11;

namespace tonvale::python {
namespace {

// Runs plain C++ work with the GIL released, so that other Python threads (and Jupyter)
// go on meanwhile, and returns what it returns.
template <typename Work> auto without_gil(Work&& work) {
    py::gil_scoped_release release;
    return work();
}

py::object parsed_json(const std::string& text) {
    return python_object(without_gil([&] { return nlohmann::ordered_json::parse(text); }));
}

// Bytes of a file made in memory when `out` is None; else the file written to `out`.
template <typename Make, typename Save>
py::object file_or_bytes(const py::object& out, Make&& make, Save&& save) {
    if (out.is_none()) {
        return py::bytes(without_gil(make));
    }
    const std::filesystem::path path = path_argument(out);
    without_gil([&] {
        save(path);
        return 0;
    });
    return py::none();
}

const char* const MODULE_DOC = R"(The compiled half of tonvale; import tonvale instead.)";

const char* const ANALYZE_DOC = R"(analyze(path, **options) -> Analysis

Reads and analyses a score (.xml, .musicxml, .mxl), a timeline JSON (.json, as
"tonvale-cli timeline" prints it) or an analysis text file (.txt), as
"tonvale-cli analyze" does.

Keyword options (None or left out: the desktop program's start-up values):
  mode="event"           "event" or "time_segment" (--mode)
  segment_size="beats"   "half_beats", "beats" or "bars", in time_segment mode
  triads=True            False: do not recognise triads (--no-triads)
  anacrusis=True         False: single notes do not join the next time point
  arpeggio=True          False: no arpeggio search
  neighbour=True         False: no neighbour-note search
  keep_repeats=False     True: list repeated patterns of events in full
  non_drive=True         False: leave events without drives out of the listing
  min_duration=0.0       ignore notes shorter than this many quarter notes
  pedal="Off"            "Off", "Every Beat", "Strong Beats", "Half Bar",
                         "Every Bar" or "Auto"
  sensitivity=None       event change sensitivity level: 1, 2, 3, 5 or 7
  preset=None            a drive strength preset file (str or os.PathLike)
  functions=False        True: also read local keys, functional drives and Roman
                         numerals (--functions; the events gain key,
                         function_chord and numeral)
  bars_as_printed=False  the listing names the score's own measure numbers
  names_as_written=False the listing, the grid's rows and the annotated score
                         spell roots and basses as the score does

A value of the wrong type raises TypeError; a bad value raises tonvale.Error with
the message of tonvale-cli, which names the option as its command line does
('invalid value for --mode: "fast"'). A file that cannot be read raises OSError.
The analysis runs with the GIL released.)";

const char* const ANALYSIS_DOC = R"(One input analysed by tonvale.analyze().

Every method works with the GIL released; threads that share one analysis take
turns. Errors are raised as by tonvale.analyze().)";

void define_module(py::module_& module) {
    py::options options;
    options.disable_function_signatures();
    module.doc() = MODULE_DOC;
    add_error_types(module);

    py::class_<ScoreAnalysis>(module, "Analysis", ANALYSIS_DOC)
        .def_property_readonly(
            "input", [](const ScoreAnalysis& self) { return python_text(self.input()); },
            "The input as it was named to analyze().")
        .def_property_readonly(
            "events",
            [](const ScoreAnalysis& self) {
                return python_object(without_gil([&] { return self.events(false); }));
            },
            R"(The events in key order, a new list of dicts each time: the members of
"tonvale-cli analyze --events-json", e.g.
{"bar": 1, "beat": 1, "ts": "4/4", "chords": ["C7"], "basses": ["C"],
 "chord_info": {"C7": {"clean_stack": True, "root_count": 2}}}.)")
        .def(
            "events_with_provenance",
            [](const ScoreAnalysis& self) {
                return python_object(without_gil([&] { return self.events(true); }));
            },
            R"(events_with_provenance() -> list[dict]

The events as with --events-json --provenance: each also with its onset, printed
place, notes, drives term by term and entropy shares. The first call analyses the
input again to find the notes.)")
        .def_property_readonly(
            "listing",
            [](const ScoreAnalysis& self) {
                return python_text(without_gil([&] { return self.listing(); }));
            },
            "The results listing (--listing).")
        .def_property_readonly(
            "review",
            [](const ScoreAnalysis& self) {
                return python_text(without_gil([&] { return self.review(); }));
            },
            "The entropy review text (--review).")
        .def_property_readonly(
            "analysis_text",
            [](const ScoreAnalysis& self) {
                return python_text(without_gil([&] { return self.analysis_text(); }));
            },
            R"(The analysis text file (--analysis); tonvale.Error when there are no events.)")
        .def(
            "explain",
            [](const ScoreAnalysis& self, const py::object& bar, const py::object& beat) {
                const int bar_number =
                    read_place_number("--bar", whole_number_text("explain", "bar", bar));
                std::optional<int> beat_number;
                if (!beat.is_none()) {
                    beat_number =
                        read_place_number("--beat", whole_number_text("explain", "beat", beat));
                }
                return python_object(
                    without_gil([&] { return self.explain(bar_number, beat_number); }));
            },
            py::arg("bar"), py::arg("beat") = py::none(),
            R"(explain(bar, beat=None) -> list[dict]

The details of the events of a bar (counted from the metre, as the listing counts
them without bars_as_printed), or of one beat of it, as "tonvale-cli explain
--json" prints them: place, onset, notes (part, staff,
voice, pitches, how the analysis found them), every drive's strength term by term
and the entropy. tonvale.Error naming the nearest events when there is none there.)")
        .def(
            "annotate",
            [](const ScoreAnalysis& self, const py::object& out, std::optional<std::string> part,
               bool strength, bool non_drive, bool sharps, bool numerals) {
                const AnnotationOptions options{std::move(part), strength, non_drive, sharps,
                                                numerals};
                return file_or_bytes(
                    out, [&] { return self.annotated_score(options); },
                    [&](const std::filesystem::path& path) {
                        self.save_annotated_score(path, options);
                    });
            },
            py::arg("out") = py::none(), py::kw_only(), py::arg("part") = py::none(),
            py::arg("strength").noconvert() = false, py::arg("non_drive").noconvert() = false,
            py::arg("sharps").noconvert() = false, py::arg("numerals").noconvert() = false,
            R"(annotate(out=None, *, part=None, strength=False, non_drive=False, sharps=False, numerals=False) -> bytes | None

The score with a harmony above the staff at every drive event (--annotate): the
bytes of the file (MusicXML, or .mxl for an .mxl score) when out is None, else
written to out (never over the score itself). part: the id of the part that
carries them (default the first); strength: each drive's strength below the
staff; non_drive: an en dash at events without a drive; sharps: roots and basses
as the analysis names them (A#), not as the score writes the notes (Bb);
numerals: the functional drive as the chord symbol with its Roman numeral and key
beside it (MusicXML 4.0 <numeral>), which needs functions=True. The input must be
a score.)")
        .def(
            "pdf",
            [](const ScoreAnalysis& self, const py::object& out, bool resolutions, bool entropy,
               bool color) {
                const GridPdfStyle style{color, resolutions, entropy};
                return file_or_bytes(
                    out, [&] { return self.grid_pdf(style); },
                    [&](const std::filesystem::path& path) { self.export_grid_pdf(style, path); });
            },
            py::arg("out") = py::none(), py::kw_only(), py::arg("resolutions").noconvert() = false,
            py::arg("entropy").noconvert() = false, py::arg("color").noconvert() = true,
            R"(pdf(out=None, *, resolutions=False, entropy=False, color=True) -> bytes | None

The chord grid of the listed events as PDF (--pdf): its bytes when out is None,
else written to out. resolutions: resolution arrows; entropy: the entropy band;
color=False: shapes as outlines, without strength shading.)")
        .def(
            "timeline",
            [](const ScoreAnalysis& self) {
                return parsed_json(without_gil([&] { return self.timeline_json(); }));
            },
            R"(timeline() -> dict

The flattened timeline of the score, as "tonvale-cli timeline" prints it (as
Python objects): time signatures, then every note and chord with offset and
duration in quarter notes ("3/2") and sounding MIDI pitches.)")
        .def(
            "report",
            [](const ScoreAnalysis& self, bool json) -> py::object {
                std::string text = without_gil([&] { return self.report(json); });
                return json ? parsed_json(text) : py::object(python_text(text));
            },
            py::arg("json").noconvert() = false,
            R"(report(json=False) -> str | dict

What the score reader met in the score and what it corrected, as "tonvale-cli
report" prints it: the text, or with json=True the object of --json.)")
        .def(
            "to_pandas",
            [](const ScoreAnalysis& self) {
                const std::string table = without_gil([&] { return self.events_table(); });
                return py::module_::import("tonvale._tables")
                    .attr("events_frame")(python_text(table));
            },
            R"(to_pandas() -> pandas.DataFrame

The events as a DataFrame with the columns (and the rows) of events.csv of
"tonvale-cli corpus" for this input: piece (its file name), bar, beat,
time_signature, measure, onset, onset_quarters, pitch_classes, drives,
strongest_drive, strength, entropy. Needs pandas.)")
        .def("__len__", [](const ScoreAnalysis& self) { return self.event_count(); })
        .def("__repr__", [](const ScoreAnalysis& self) {
            return "<tonvale.Analysis of " +
                   py::repr(python_text(self.input())).cast<std::string>() + ": " +
                   std::to_string(self.event_count()) + " events>";
        });

    module.def(
        "analyze",
        [](const py::object& path, const py::kwargs& kwargs) {
            std::string input = path_argument(path);
            const KeywordOptions options =
                read_keyword_options("analyze", kwargs, Keywords::analysis_and_labels);
            return without_gil(
                [&] { return std::make_unique<ScoreAnalysis>(std::move(input), options); });
        },
        py::arg("path"), ANALYZE_DOC);

    module.def(
        "run_corpus",
        [](const py::iterable& roots, const py::object& out, const py::object& jobs,
           const py::kwargs& kwargs) {
            std::vector<std::filesystem::path> paths;
            for (const py::handle& root : roots) {
                paths.emplace_back(path_argument(root));
            }
            const unsigned job_count =
                jobs.is_none()
                    ? 0
                    : read_job_count("--jobs", whole_number_text("corpus", "jobs", jobs));
            const KeywordOptions options =
                read_keyword_options("corpus", kwargs, Keywords::analysis);
            run_corpus(paths, path_argument(out), job_count, options.analysis);
        },
        py::arg("roots"), py::arg("out"), py::arg("jobs") = py::none(),
        R"(run_corpus(roots, out, jobs=None, **options) -> None

"tonvale-cli corpus ROOTS --out OUT": the tables and summary of the scores under
the roots, written into out. See tonvale.corpus().)");
}

} // namespace
} // namespace tonvale::python

PYBIND11_MODULE(_core, module) {
    tonvale::python::define_module(module);
}
