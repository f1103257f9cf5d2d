#pragma once

#include "analysis/analysis.hpp"

// The events of a short cadence in C (I ii7 V7 I, then V7/vi vi), for targets that need
// realistic events to score.
namespace tonvale::fuzz {

inline EventMap sample_events() {
    using Kind = TimelineElement::Kind;
    Score score;
    score.time_signatures = {{Rational(0), 4, 4}};
    const std::vector<std::vector<int>> chords = {{48, 64, 67, 72}, {50, 65, 69, 72},
                                                  {43, 59, 65, 71}, {48, 60, 64, 67},
                                                  {52, 56, 62, 71}, {45, 60, 64, 69}};
    for (std::size_t k = 0; k < chords.size(); ++k) {
        score.elements.push_back({Kind::Chord, Rational(static_cast<std::int64_t>(k)), Rational(1),
                                  PitchList(chords[k].begin(), chords[k].end())});
    }
    return analyze_musicxml(score, AnalysisOptions{}).events;
}

} // namespace tonvale::fuzz
