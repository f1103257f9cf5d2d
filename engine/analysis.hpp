#pragma once

#include "engine/analysis_options.hpp"
#include "engine/event_map.hpp"
#include "engine/score.hpp"

#include <string>
#include <vector>

namespace tonvale {

// What an analysis returns: the final event map and, when it found nothing, one
// message line saying so ("No matching chords found." or "No matching chords found
// in time segments.").
struct AnalysisResult {
    std::vector<std::string> messages;
    EventMap events;
};

// Event mode: the block-chord scan (with `min_duration`, `pedal_mode`,
// `include_anacrusis`), then the arpeggio search (`arpeggio_searching`) and the
// neighbour-note search (`neighbour_notes_searching`), then post-processing.
// Throws Error for a score the analysis cannot work with: a pitch outside 0..127, a note
// without exactly one pitch, a time signature without beats.
AnalysisResult analyze_musicxml(const Score& score, const AnalysisOptions& options);

// Time-segment mode: one event per `segment_size` segment, then post-processing.
AnalysisResult analyze_musicxml_time_segments(const Score& score, const AnalysisOptions& options);

// The analysis a run performs: time segments for `analysis_mode` "time_segment", event
// mode for any other value.
AnalysisResult analyze_score(const Score& score, const AnalysisOptions& options);

} // namespace tonvale
