#pragma once

#include "harmony/strength_map.hpp"
#include "score/segment_size.hpp"

#include <optional>

namespace tonvale {

inline constexpr double MERGE_JACCARD_THRESHOLD = 0.6;
inline constexpr double MERGE_BASS_OVERLAP = 0.5;
inline constexpr int MERGE_BAR_DISTANCE = 1;
inline constexpr int MERGE_DIFF_MAX = 1;

// Event mode finds events where notes start and end; time-segment mode cuts the score
// into segments of `segment_size`.
enum class AnalysisMode { Event, TimeSegment };

// When the simulated sustain pedal lifts: never pressed (Off), at every beat, at the
// strong beats, at every half bar, at every bar, or as the notes ask (Auto: a bar after
// the last lift, when three pitches end, or when what sounds leaves what it held).
enum class PedalMode { Off, EveryBeat, StrongBeats, HalfBar, EveryBar, Auto };

// How a score is analysed and how its results are listed. Default values are
// the program's start-up values.
struct AnalysisOptions {
    AnalysisMode analysis_mode = AnalysisMode::Event;
    SegmentSize segment_size = SegmentSize::Beats;
    bool include_triads = true;
    bool include_anacrusis = true;
    bool arpeggio_searching = true;
    bool neighbour_notes_searching = true;
    double arpeggio_block_similarity_threshold = 0.5;
    bool remove_repeats = true;
    bool include_non_drive_events = true;
    double min_duration = 0.0; // quarter notes; 0 means no filter
    PedalMode pedal_mode = PedalMode::Off;
    bool collapse_similar_events = true;
    int collapse_sensitivity_pos = 3; // 1, 2, 3, 5 or 7
    double merge_jaccard_threshold = MERGE_JACCARD_THRESHOLD;
    double merge_bass_overlap = MERGE_BASS_OVERLAP;
    int merge_bar_distance = MERGE_BAR_DISTANCE;
    int merge_diff_max = MERGE_DIFF_MAX;
    std::optional<StrengthMap> custom_strength_map;
    // Also read the harmony's functions (tonality/read_functions): the local key, the
    // functional drive and its Roman numeral at every event. The events stay as they are.
    bool functions = false;
};

} // namespace tonvale
