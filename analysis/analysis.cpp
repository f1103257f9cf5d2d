#include "analysis/analysis.hpp"

#include "analysis/event_scan.hpp"
#include "analysis/internal/arpeggio_search.hpp"
#include "analysis/internal/event_post_processing.hpp"
#include "analysis/internal/neighbour_search.hpp"
#include "analysis/note_events.hpp"
#include "analysis/time_segment_analysis.hpp"

#include <optional>

namespace tonvale {
namespace {

// Post-processing keeps, of every group it merges, the key of its first event; the
// survivors' onsets are read off the working events before they are consumed.
AnalysisResult finish(WorkingEventMap events, const AnalysisOptions& options,
                      const AnalysisContext& context, EventProvenance* provenance) {
    EventOnsets raw_onsets;
    raw_onsets.reserve(events.size());
    for (const auto& [key, event] : events) {
        raw_onsets.emplace_hint(raw_onsets.end(), key, event.onset);
    }
    AnalysisResult result{
        {},
        process_working_events(std::move(events), options, context.priority_list(), provenance),
        {}};
    // Every final key is one of the raw keys, and both are in key order.
    result.onsets.reserve(result.events.size());
    auto raw = raw_onsets.begin();
    for (const auto& [key, event] : result.events) {
        while (raw->first < key) {
            ++raw;
        }
        result.onsets.emplace_hint(result.onsets.end(), key, raw->second);
    }
    return result;
}

// One mode's run: its raw events, then post-processing; the notes go to `provenance` only
// once the run has succeeded.
template <typename Collect>
AnalysisResult run(const Score& score, const AnalysisOptions& options, const char* nothing_found,
                   EventProvenance* provenance, Collect collect) {
    check_score_for_analysis(score);
    const AnalysisContext context(score, options);
    std::optional<EventProvenance> notes;
    if (provenance != nullptr) {
        notes.emplace();
    }
    EventProvenance* filed = notes ? &*notes : nullptr;
    WorkingEventMap events = collect(context, filed);
    AnalysisResult result = events.empty() ? AnalysisResult{{nothing_found}, {}, {}}
                                           : finish(std::move(events), options, context, filed);
    if (provenance != nullptr) {
        *provenance = result.events.empty() ? EventProvenance{} : std::move(*notes);
    }
    return result;
}

} // namespace

WorkingEventMap collect_event_mode_events(const Score& score, const AnalysisContext& context,
                                          EventProvenance* provenance) {
    const AnalysisOptions& options = context.options();
    const std::vector<NoteEvent> notes = collect_event_mode_notes(score, options.min_duration);
    WorkingEventMap events = scan_note_events(notes, context, provenance);
    if (options.arpeggio_searching) {
        search_arpeggios(score, context, events, provenance);
    }
    if (options.neighbour_notes_searching) {
        search_neighbour_notes(notes, context, events, provenance);
    }
    return events;
}

AnalysisResult analyze_musicxml(const Score& score, const AnalysisOptions& options,
                                EventProvenance* provenance) {
    return run(score, options, "No matching chords found.", provenance,
               [&score](const AnalysisContext& context, EventProvenance* filed) {
                   return collect_event_mode_events(score, context, filed);
               });
}

AnalysisResult analyze_musicxml_time_segments(const Score& score, const AnalysisOptions& options,
                                              EventProvenance* provenance) {
    return run(score, options, "No matching chords found in time segments.", provenance,
               [&score](const AnalysisContext& context, EventProvenance* filed) {
                   return collect_time_segment_events(score, context, filed);
               });
}

AnalysisResult analyze_score(const Score& score, const AnalysisOptions& options,
                             EventProvenance* provenance) {
    if (options.analysis_mode == AnalysisMode::TimeSegment) {
        return analyze_musicxml_time_segments(score, options, provenance);
    }
    return analyze_musicxml(score, options, provenance);
}

} // namespace tonvale
