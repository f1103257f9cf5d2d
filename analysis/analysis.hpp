#pragma once

#include "analysis/analysis_context.hpp"
#include "analysis/analysis_options.hpp"
#include "analysis/event_provenance.hpp"
#include "base/rational.hpp"
#include "score/event_map.hpp"
#include "score/score.hpp"

#include <map>
#include <string>
#include <vector>

namespace tonvale {

// Where each final event starts: the earliest time point of the score that the analysis
// recorded under its key (a note's start or end, or a segment's start), in quarter notes
// from the start of the score. The key alone gives only the beat.
using EventOnsets = FlatMap<EventKey, Rational>;

// What an analysis returns: the final event map with the onset of every event and, when
// it found nothing, one message line saying so ("No matching chords found." or "No
// matching chords found in time segments.").
struct AnalysisResult {
    std::vector<std::string> messages;
    EventMap events;
    EventOnsets onsets;
};

// Event mode: the block-chord scan (with `min_duration`, `pedal_mode`,
// `include_anacrusis`), then the arpeggio search (`arpeggio_searching`) and the
// neighbour-note search (`neighbour_notes_searching`), then post-processing.
// Throws Error for a score the analysis cannot work with: a pitch outside 0..127, a note
// without exactly one pitch, a time signature without beats.
// With `provenance`, replaces it by the notes behind every final event (the same keys as
// the result's events); leaves it alone when it throws. The result is the same either way.
AnalysisResult analyze_musicxml(const Score& score, const AnalysisOptions& options,
                                EventProvenance* provenance = nullptr);

// Time-segment mode: one event per `segment_size` segment, then post-processing.
AnalysisResult analyze_musicxml_time_segments(const Score& score, const AnalysisOptions& options,
                                              EventProvenance* provenance = nullptr);

// The analysis a run performs: the one of the options' `analysis_mode`.
AnalysisResult analyze_score(const Score& score, const AnalysisOptions& options,
                             EventProvenance* provenance = nullptr);

// The raw events of event mode, before post-processing: the scan and the searches the
// options ask for, with the notes behind each event filed in `provenance` when given.
WorkingEventMap collect_event_mode_events(const Score& score, const AnalysisContext& context,
                                          EventProvenance* provenance = nullptr);

} // namespace tonvale
