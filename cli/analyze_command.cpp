#include "cli/analysis_arguments.hpp"
#include "cli/analyze_arguments.hpp"
#include "cli/commands.hpp"
#include "cli/events_json.hpp"
#include "engine/error.hpp"
#include "results/atomic_file.hpp"
#include "session/analysis_session.hpp"
#include "session/input_kind.hpp"

#include <iostream>
#include <string_view>

namespace tonvale::cli {

namespace {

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

void load(AnalysisSession& session, const std::string& input) {
    if (input_kind_of(input) == InputKind::analysis_file) {
        naming_file(input, [&] { session.load_input(input); });
    } else {
        session.load_input(input);
    }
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
    ResolvedAnalysis resolved =
        resolve_analysis(request.options, request.sensitivity, request.preset);
    AnalysisSession session;
    session.set_options(resolved.options);
    session.set_strength(resolved.options.custom_strength_map, resolved.rule_params);
    load(session, request.input);

    Outputs outputs;
    std::optional<std::string> failure;
    if (request.listing_path) {
        outputs.emit(*request.listing_path, session.listing_text());
    }
    if (request.analysis_path) {
        if (!session.has_events()) {
            failure = "No analysis to save.";
        } else {
            outputs.emit(*request.analysis_path, session.analysis_file_text());
        }
    }
    if (request.review_path) {
        outputs.emit(*request.review_path, session.entropy_review_text().value_or(""));
    }
    if (request.events_json_path) {
        outputs.emit(*request.events_json_path, events_json_text(*session.analyzed_events()));
    }
    if (request.pdf_path) {
        outputs.emit(
            *request.pdf_path,
            session.grid_pdf({request.pdf_color, request.pdf_resolutions, request.pdf_entropy}));
    }
    if (request.annotate_path) {
        if (*request.annotate_path == "-") {
            outputs.to_stdout += session.annotated_score(request.annotation);
        } else {
            session.save_annotated_score(*request.annotate_path, request.annotation);
        }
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
