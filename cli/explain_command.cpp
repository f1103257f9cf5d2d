#include "cli/commands.hpp"
#include "cli/explain_arguments.hpp"
#include "cli/input_loading.hpp"
#include "explain/event_details.hpp"
#include "explain/event_details_json.hpp"
#include "explain/event_details_text.hpp"
#include "session/event_lookup.hpp"

#include <iostream>

namespace tonvale::cli {
namespace {

// Events named in place of a missing one on each side of it.
constexpr std::size_t NEAREST_EACH_SIDE = 2;

std::string place_text(const ExplainRequest& request) {
    return "bar " + std::to_string(request.bar) +
           (request.beat ? ", beat " + std::to_string(*request.beat) : std::string());
}

std::string key_text(const EventKey& key) {
    return "bar " + std::to_string(key.bar) + ", beat " + std::to_string(key.beat) + " (" +
           key.time_signature + ")";
}

int report_missing(const ExplainRequest& request, const EventMap& events) {
    std::cerr << "tonvale-cli: no event at " << place_text(request);
    const std::vector<EventKey> around =
        events_around(events, request.bar, request.beat, NEAREST_EACH_SIDE);
    if (around.empty()) {
        std::cerr << " (the analysis has no events)\n";
        return 1;
    }
    std::cerr << "; the nearest events are at ";
    for (std::size_t i = 0; i < around.size(); ++i) {
        std::cerr << (i == 0 ? "" : "; ") << key_text(around[i]);
    }
    std::cerr << "\n";
    return 1;
}

int explain(const ExplainRequest& request) {
    ResolvedAnalysis resolved = resolve_analysis(
        request.analysis.options, request.analysis.sensitivity, request.analysis.preset);
    AnalysisSession session;
    session.set_options(resolved.options);
    session.set_strength(resolved.options.custom_strength_map, resolved.rule_params);
    load_input(session, request.input);

    const EventMap no_events;
    const EventMap& events = session.analyzed_events() ? *session.analyzed_events() : no_events;
    const std::vector<EventKey> keys = events_at(events, request.bar, request.beat);
    if (keys.empty()) {
        return report_missing(request, events);
    }
    std::string out;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const EventKey& key : keys) {
        const std::optional<EventDetails> details = event_details(session, key);
        if (request.json) {
            list.push_back(event_details_json(*details));
        } else {
            out += (out.empty() ? "" : "\n") + event_details_text(*details);
        }
    }
    if (request.json) {
        out = list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    std::cout << out << std::flush;
    return 0;
}

} // namespace

int run_explain(const std::vector<std::string>& args) {
    try {
        const ExplainRequest request = parse_explain_arguments(args);
        if (request.help) {
            std::cout << EXPLAIN_USAGE;
            return 0;
        }
        return explain(request);
    } catch (const std::exception& e) {
        std::cerr << "tonvale-cli: " << one_line(e.what()) << "\n";
        return 1;
    }
}

} // namespace tonvale::cli
