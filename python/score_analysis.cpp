#include "python/score_analysis.hpp"

#include "base/error.hpp"
#include "corpus/event_table.hpp"
#include "explain/event_details_json.hpp"
#include "explain/events_json.hpp"
#include "formats/timeline_json.hpp"
#include "musicxml/import_report_text.hpp"
#include "session/event_lookup.hpp"

namespace tonvale::python {

ScoreAnalysis::ScoreAnalysis(std::string input, const KeywordOptions& options)
    : input_(std::move(input)) {
    open_input(session_, options.analysis, options.display, input_);
}

std::size_t ScoreAnalysis::event_count() const {
    std::lock_guard lock(mutex_);
    return analysed_events().size();
}

nlohmann::ordered_json ScoreAnalysis::events(bool provenance) const {
    std::lock_guard lock(mutex_);
    const EventMap& events = analysed_events();
    const FunctionalReading* functions = session_.functions_of_events();
    if (!provenance) {
        return events_json(events, nullptr, functions);
    }
    const std::vector<EventDetails> details = all_event_details(session_);
    return events_json(events, &details, functions);
}

std::string ScoreAnalysis::listing() const {
    std::lock_guard lock(mutex_);
    return session_.listing_text();
}

std::string ScoreAnalysis::review() const {
    std::lock_guard lock(mutex_);
    return session_.entropy_review_text().value_or("");
}

std::string ScoreAnalysis::analysis_text() const {
    std::lock_guard lock(mutex_);
    return session_.analysis_file_text();
}

nlohmann::ordered_json ScoreAnalysis::explain(int bar, std::optional<int> beat) const {
    std::lock_guard lock(mutex_);
    const EventMap& events = analysed_events();
    const std::vector<EventKey> keys = events_at(events, bar, beat);
    if (keys.empty()) {
        throw Error(no_event_message(events, bar, beat));
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const EventKey& key : keys) {
        list.push_back(event_details_json(*event_details(session_, key)));
    }
    return list;
}

std::string ScoreAnalysis::annotated_score(const AnnotationOptions& options) const {
    std::lock_guard lock(mutex_);
    return session_.annotated_score(options);
}

void ScoreAnalysis::save_annotated_score(const std::filesystem::path& out,
                                         const AnnotationOptions& options) const {
    std::lock_guard lock(mutex_);
    session_.save_annotated_score(out, options);
}

std::string ScoreAnalysis::grid_pdf(const GridPdfStyle& style) const {
    std::lock_guard lock(mutex_);
    return session_.grid_pdf(style);
}

void ScoreAnalysis::export_grid_pdf(const GridPdfStyle& style,
                                    const std::filesystem::path& out) const {
    std::lock_guard lock(mutex_);
    session_.export_grid_pdf(style, session_.options().custom_strength_map, session_.rule_params(),
                             out);
}

const EventMap& ScoreAnalysis::analysed_events() const {
    return session_.analyzed_events() ? *session_.analyzed_events() : no_events_;
}

const Score& ScoreAnalysis::loaded_score() const {
    if (!session_.score()) {
        throw Error("an analysis file holds no score", {.file = input_});
    }
    return *session_.score();
}

std::string ScoreAnalysis::timeline_json() const {
    std::lock_guard lock(mutex_);
    return write_timeline_json(loaded_score());
}

std::string ScoreAnalysis::report(bool json) const {
    std::lock_guard lock(mutex_);
    loaded_score();
    const Score& score = *session_.detailed_score();
    return json ? import_report_json(score) : import_report_text(score);
}

std::string ScoreAnalysis::events_table() const {
    std::lock_guard lock(mutex_);
    const Score no_score;
    return piece_events_table(std::filesystem::path(input_).filename().string(),
                              session_.score() ? *session_.score() : no_score, analysed_events(),
                              session_.onsets(), {session_.options(), session_.rule_params()});
}

} // namespace tonvale::python
