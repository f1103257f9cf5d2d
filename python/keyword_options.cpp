#include "python/keyword_options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace py = pybind11;

namespace tonvale::python {
namespace {

// How a keyword's Python value stands for its command-line option.
enum class Kind {
    text,         // str: the option's value
    path,         // str, bytes or os.PathLike: the option's value
    whole_number, // int: its decimal text
    number,       // int or float: its repr()
    off_switch,   // bool: False gives the option ("triads=False" is --no-triads)
    on_switch,    // bool: True gives the option
};

struct Keyword {
    std::string_view name;
    Kind kind;
    std::string_view option;
};

constexpr std::array<Keyword, 13> ANALYSIS_KEYWORDS = {{
    {"mode", Kind::text, "--mode"},
    {"segment_size", Kind::text, "--segment-size"},
    {"triads", Kind::off_switch, "--no-triads"},
    {"anacrusis", Kind::off_switch, "--no-anacrusis"},
    {"arpeggio", Kind::off_switch, "--no-arpeggio"},
    {"neighbour", Kind::off_switch, "--no-neighbour"},
    {"keep_repeats", Kind::on_switch, "--keep-repeats"},
    {"non_drive", Kind::off_switch, "--no-non-drive"},
    {"min_duration", Kind::number, "--min-duration"},
    {"pedal", Kind::text, "--pedal"},
    {"sensitivity", Kind::whole_number, "--sensitivity"},
    {"preset", Kind::path, "--preset"},
    {"functions", Kind::on_switch, "--functions"},
}};

[[noreturn]] void wrong_type(std::string_view function, std::string_view name, const char* expected,
                             const py::handle& value) {
    const std::string given = py::str(py::type::handle_of(value).attr("__name__"));
    throw py::type_error(std::string(function) + "() argument '" + std::string(name) +
                         "' must be " + expected + ", not " + given);
}

bool is_bool(const py::handle& value) {
    return PyBool_Check(value.ptr());
}

// An int, or anything else that stands for one (numpy's integers), but not a bool.
bool is_whole_number(const py::handle& value) {
    return PyIndex_Check(value.ptr()) && !is_bool(value);
}

bool switch_value(std::string_view function, std::string_view name, const py::handle& value) {
    if (!is_bool(value)) {
        wrong_type(function, name, "bool", value);
    }
    return value.ptr() == Py_True;
}

// The text the command line would give the option for `value`.
std::string option_text(std::string_view function, const Keyword& keyword,
                        const py::handle& value) {
    switch (keyword.kind) {
    case Kind::text:
        if (!PyUnicode_Check(value.ptr())) {
            wrong_type(function, keyword.name, "str", value);
        }
        return value.cast<std::string>();
    case Kind::path:
        return path_argument(value);
    case Kind::whole_number:
        return whole_number_text(function, keyword.name, value);
    case Kind::number:
        if (PyFloat_Check(value.ptr())) {
            return py::repr(py::float_(py::reinterpret_borrow<py::object>(value)));
        }
        if (!is_whole_number(value)) {
            wrong_type(function, keyword.name, "int or float", value);
        }
        return whole_number_text(function, keyword.name, value);
    case Kind::off_switch:
    case Kind::on_switch:
        break;
    }
    return {};
}

void read_analysis_keyword(std::string_view function, const Keyword& keyword,
                           const py::handle& value, AnalysisArguments& into) {
    if (keyword.kind == Kind::off_switch || keyword.kind == Kind::on_switch) {
        if (switch_value(function, keyword.name, value) == (keyword.kind == Kind::on_switch)) {
            read_analysis_option(keyword.option, {}, into);
        }
        return;
    }
    const std::string text = option_text(function, keyword, value);
    read_analysis_option(
        keyword.option, [&] { return text; }, into);
}

} // namespace

std::string path_argument(const py::handle& path) {
    py::bytes bytes = py::module_::import("os").attr("fsencode")(path);
    return bytes;
}

std::string whole_number_text(std::string_view function, std::string_view name,
                              const py::handle& value) {
    if (!is_whole_number(value)) {
        wrong_type(function, name, "int", value);
    }
    return py::str(py::module_::import("operator").attr("index")(value));
}

KeywordOptions read_keyword_options(std::string_view function, const py::kwargs& kwargs,
                                    Keywords keywords) {
    KeywordOptions read;
    for (const auto& [key, value] : kwargs) {
        const std::string name = py::str(key);
        if (value.is_none()) {
            continue;
        }
        const auto keyword = std::find_if(ANALYSIS_KEYWORDS.begin(), ANALYSIS_KEYWORDS.end(),
                                          [&](const Keyword& known) { return known.name == name; });
        if (keyword != ANALYSIS_KEYWORDS.end()) {
            read_analysis_keyword(function, *keyword, value, read.analysis);
        } else if (keywords == Keywords::analysis_and_labels && name == "bars_as_printed") {
            read.display.bars_as_printed = switch_value(function, name, value);
        } else if (keywords == Keywords::analysis_and_labels && name == "names_as_written") {
            read.display.names_as_written = switch_value(function, name, value);
        } else {
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" +
                                 name + "'");
        }
    }
    return read;
}

} // namespace tonvale::python
