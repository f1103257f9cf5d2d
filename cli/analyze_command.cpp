#include "cli/analyze_arguments.hpp"
#include "cli/commands.hpp"
#include "cli/events_json.hpp"
#include "engine/analysis.hpp"
#include "engine/analysis_option_rules.hpp"
#include "engine/error.hpp"
#include "engine/musicxml_reader.hpp"
#include "engine/timeline_json.hpp"
#include "grid/pdf_export.hpp"
#include "results/analysis_file.hpp"
#include "results/atomic_file.hpp"
#include "results/results_listing.hpp"
#include "scoring/review_text.hpp"
#include "strength_dialog/preset_file.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace tonvale::cli {

namespace {

namespace fs = std::filesystem;

std::string lower_extension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The events of the input: a loaded analysis file (which keeps the order of its lines
// for the review), or the analysis of a score or a timeline JSON.
struct InputEvents {
    EventMap events;
    std::optional<EventSequence> file_order;
};

// Runs `read` on the file at `path`; its errors name the file as the score readers' do.
template <typename Read> auto naming_file(const std::string& path, Read read) {
    try {
        return read();
    } catch (const Error& error) {
        if (std::string_view(error.what()).find(path) != std::string_view::npos) {
            throw;
        }
        throw Error(path + ": " + error.what());
    }
}

InputEvents load_events(const std::string& input, const AnalysisOptions& options) {
    std::string extension = lower_extension(input);
    if (extension == ".txt") {
        EventSequence loaded = naming_file(input, [&] { return read_analysis_file(input); });
        EventMap events = to_event_map(loaded);
        return {std::move(events), std::move(loaded)};
    }
    Score score;
    if (extension == ".json") {
        score = read_timeline_json(input);
    } else if (extension == ".xml" || extension == ".musicxml" || extension == ".mxl") {
        score = read_score(input);
    } else {
        throw Error(input +
                    ": unknown kind of input (expected .xml, .musicxml, .mxl, .json or .txt)");
    }
    return {analyze_score(score, options).events, std::nullopt};
}

// The PDF's label font: beside the executable as the desktop program keeps it, else the
// system's DejaVu Sans.
fs::path pdf_font_path() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path beside = executable.parent_path() / "assets" / "fonts" / "DejaVuSans.ttf";
        if (fs::is_regular_file(beside, error)) {
            return beside;
        }
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool is_score(const std::string& input) {
    const std::string extension = lower_extension(input);
    return extension == ".xml" || extension == ".musicxml" || extension == ".mxl";
}

// The grid of the listed events, as "Show Grid" builds it.
std::string grid_pdf(const AnalyzeRequest& request, const AnalysisOptions& options,
                     const std::optional<RuleParams>& rule_params, const EventMap& events) {
    const EventMap listed =
        to_event_map(list_results(events, options.remove_repeats, options.include_non_drive_events)
                         .processed_events);
    PdfExportRequest pdf;
    pdf.events = &listed;
    pdf.color = request.pdf_color;
    pdf.show_resolutions = request.pdf_resolutions;
    pdf.show_entropy = request.pdf_entropy;
    pdf.strength_map = options.custom_strength_map;
    pdf.rule_params = rule_params;
    if (is_score(request.input)) {
        pdf.footer_file_name = fs::path(request.input).filename().string();
    }
    pdf.font_path = pdf_font_path();
    return render_grid_pdf(pdf);
}

// Standard output is written in a fixed order once every output is known, files at once.
struct Outputs {
    std::string to_stdout;

    void emit(const std::string& path, const std::string& content) {
        if (path == "-") {
            to_stdout += content;
        } else {
            write_file_atomically(path, content);
        }
    }
};

// Validation can report several problems, one a line; the command reports one line.
std::string one_line(const std::string& message) {
    std::string line;
    for (char c : message) {
        line += c == '\n' ? std::string("; ") : std::string(1, c);
    }
    return line;
}

int analyze(const AnalyzeRequest& request) {
    AnalysisOptions options = request.options;
    if (request.sensitivity) {
        apply_sensitivity_level(options, *request.sensitivity);
    }
    apply_analysis_mode_rule(options);
    std::optional<RuleParams> rule_params;
    if (request.preset) {
        StrengthSettings settings = naming_file(
            *request.preset, [&] { return strength_settings_from_preset_file(*request.preset); });
        options.custom_strength_map = std::move(settings.strength_map);
        rule_params = std::move(settings.rule_params);
    }
    const InputEvents input = load_events(request.input, options);
    const EventMap& events = input.events;

    Outputs outputs;
    std::optional<std::string> failure;
    if (request.listing_path) {
        outputs.emit(
            *request.listing_path,
            list_results(events, options.remove_repeats, options.include_non_drive_events).text);
    }
    if (request.analysis_path) {
        if (events.empty()) {
            failure = "No analysis to save.";
        } else {
            outputs.emit(*request.analysis_path, analysis_file_text(events));
        }
    }
    if (request.review_path) {
        outputs.emit(
            *request.review_path,
            input.file_order
                ? stage1_review_text(*input.file_order, options.custom_strength_map, rule_params)
                : stage1_review_text(events, options.custom_strength_map, rule_params));
    }
    if (request.events_json_path) {
        outputs.emit(*request.events_json_path, events_json_text(events));
    }
    if (request.pdf_path) {
        outputs.emit(*request.pdf_path, grid_pdf(request, options, rule_params, events));
    }
    std::cout << outputs.to_stdout << std::flush;
    if (failure) {
        std::cerr << "tonvale-cli: " << *failure << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int run_analyze(const std::vector<std::string>& args) {
    try {
        AnalyzeRequest request = parse_analyze_arguments(args);
        if (request.help) {
            std::cout << ANALYZE_USAGE;
            return 0;
        }
        return analyze(request);
    } catch (const std::exception& e) {
        std::cerr << "tonvale-cli: " << one_line(e.what()) << "\n";
        return 1;
    }
}

} // namespace tonvale::cli
