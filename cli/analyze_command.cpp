#include "base/atomic_file.hpp"
#include "base/error.hpp"
#include "cli/analyze_arguments.hpp"
#include "cli/commands.hpp"
#include "explain/events_json.hpp"
#include "session/analysis_session.hpp"
#include "session/command_options.hpp"

#include <iostream>

namespace tonvale::cli {

namespace {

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

int analyze(const AnalyzeRequest& request) {
    AnalysisSession session;
    // Readied as it is read, the score is read and analysed once for its annotation too
    // (spelled as written, it needs the score in full and every event's notes).
    session.set_score_uses(
        {.annotation = request.annotate_path.has_value(),
         .in_full = request.annotate_path && !request.annotation.analysis_spelling});
    open_input(session, request.analysis, request.display, request.input);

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
        const FunctionalReading* functions = session.functions_of_events();
        if (request.provenance) {
            const std::vector<EventDetails> details = all_event_details(session);
            outputs.emit(*request.events_json_path,
                         events_json_text(*session.analyzed_events(), &details, functions));
        } else {
            outputs.emit(*request.events_json_path,
                         events_json_text(*session.analyzed_events(), nullptr, functions));
        }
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
