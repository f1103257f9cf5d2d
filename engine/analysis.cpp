#include "engine/analysis.hpp"

#include "engine/analysis_context.hpp"
#include "engine/arpeggio_search.hpp"
#include "engine/event_post_processing.hpp"
#include "engine/event_scan.hpp"
#include "engine/neighbour_search.hpp"
#include "engine/note_events.hpp"
#include "engine/time_segment_analysis.hpp"

namespace tonvale {
namespace {

// Post-processing keeps, of every group it merges, the key of its first event; the
// survivors' onsets are read off the working events before they are consumed.
AnalysisResult finish(WorkingEventMap events, const AnalysisOptions& options,
                      const AnalysisContext& context) {
    EventOnsets onsets;
    for (const auto& [key, event] : events) {
        onsets.emplace_hint(onsets.end(), key, event.onset);
    }
    AnalysisResult result{
        {}, process_working_events(std::move(events), options, context.priority_list()), {}};
    auto event = result.events.begin();
    for (auto onset = onsets.begin(); onset != onsets.end();) {
        if (event != result.events.end() && event->first == onset->first) {
            ++event;
            ++onset;
        } else {
            onset = onsets.erase(onset);
        }
    }
    result.onsets = std::move(onsets);
    return result;
}

} // namespace

AnalysisResult analyze_musicxml(const Score& score, const AnalysisOptions& options) {
    check_score_for_analysis(score);
    const AnalysisContext context(score, options);
    const std::vector<NoteEvent> notes = collect_event_mode_notes(score, options.min_duration);
    WorkingEventMap events = scan_note_events(notes, context);
    if (options.arpeggio_searching) {
        search_arpeggios(score, context, events);
    }
    if (options.neighbour_notes_searching) {
        search_neighbour_notes(notes, context, events);
    }
    if (events.empty()) {
        return {{"No matching chords found."}, {}};
    }
    return finish(std::move(events), options, context);
}

AnalysisResult analyze_musicxml_time_segments(const Score& score, const AnalysisOptions& options) {
    check_score_for_analysis(score);
    const AnalysisContext context(score, options);
    WorkingEventMap events = collect_time_segment_events(score, context);
    if (events.empty()) {
        return {{"No matching chords found in time segments."}, {}};
    }
    return finish(std::move(events), options, context);
}

AnalysisResult analyze_score(const Score& score, const AnalysisOptions& options) {
    if (options.analysis_mode == "time_segment") {
        return analyze_musicxml_time_segments(score, options);
    }
    return analyze_musicxml(score, options);
}

} // namespace tonvale
