#include "base/error.hpp"
#include "cli/commands.hpp"
#include "cli/compare_arguments.hpp"
#include "compare/agreement.hpp"
#include "compare/agreement_report.hpp"
#include "compare/tonvale_reading.hpp"
#include "formats/input_kind.hpp"
#include "formats/romantext.hpp"
#include "formats/romantext_placement.hpp"
#include "session/analysis_session.hpp"
#include "session/command_options.hpp"

#include <iostream>

namespace tonvale::cli {
namespace {

int compare(const CompareRequest& request) {
    const ResolvedAnalysis resolved = resolve_analysis(request.analysis_options);
    const RomanTextAnalysis analysis = read_romantext_file(request.analysis);
    if (!is_score_path(request.score)) {
        throw Error(request.score + ": not a MusicXML score (.xml, .musicxml or .mxl)");
    }
    AnalysisSession session;
    session.set_options(resolved.options);
    session.set_strength(resolved.options.custom_strength_map, resolved.rule_params);
    session.load_score(request.score);
    session.analyze();
    std::vector<PlacedChord> chords;
    try {
        chords = place_romantext(analysis, *session.score());
    } catch (const Error& error) {
        throw Error(request.analysis + ": " + error.what());
    }
    const std::vector<ReadEvent> events =
        read_events(*session.analyzed_events(), session.onsets(),
                    session.options().custom_strength_map, session.rule_params(),
                    session.functional_reading() ? &*session.functional_reading() : nullptr);
    const Agreement agreement = compare_with_analysis(chords, events, *session.score(),
                                                      session.functional_reading().has_value());
    if (request.json) {
        std::cout << agreement_json(agreement).dump(2, ' ', false,
                                                    nlohmann::json::error_handler_t::replace)
                  << "\n";
    } else {
        std::cout << agreement_text(agreement);
    }
    std::cout << std::flush;
    return 0;
}

} // namespace

int run_compare(const std::vector<std::string>& args) {
    try {
        const CompareRequest request = parse_compare_arguments(args);
        if (request.help) {
            std::cout << COMPARE_USAGE;
            return 0;
        }
        return compare(request);
    } catch (const std::exception& e) {
        std::cerr << "tonvale-cli: " << one_line(e.what()) << "\n";
        return 1;
    }
}

} // namespace tonvale::cli
