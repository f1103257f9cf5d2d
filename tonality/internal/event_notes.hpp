#pragma once

#include "base/rational.hpp"
#include "score/score.hpp"

#include <array>
#include <vector>

namespace tonvale::tonality {

// What sounds during one event: from its onset to the next event's (the last to the end
// of the score's notes).
struct EventNotes {
    double start = 0;                // quarter notes from the start of the score
    double length = 0;               // quarter notes
    std::array<double, 12> weight{}; // quarter notes each pitch class sounds, C first
    int bass = -1;                   // pitch class of the lowest note at the onset (else the
                                     // lowest in the span); -1 where nothing sounds
    double total() const;
};

// The notes of the events at `onsets` (ascending, each once) in `score`. Each note adds
// to the events it overlaps, so the cost is that of the notes and the events they span.
std::vector<EventNotes> event_notes(const Score& score, const std::vector<Rational>& onsets);

} // namespace tonvale::tonality
