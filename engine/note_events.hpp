#pragma once

#include "engine/rational.hpp"
#include "engine/score.hpp"
#include "engine/working_events.hpp"

#include <vector>

namespace tonvale {

// One note or chord of the flattened score as the analyses see it: [start, end) in
// quarter notes and what it sounds.
struct NoteEvent {
    Rational start;
    Rational end;
    PitchClassMask notes = 0;
    PitchSet pitches;
    int pitch_count = 0;  // every pitch of the element, repeats included
    bool is_note = false; // a note element (one pitch), not a chord
};

// Throws Error for notes the analyses cannot work with: a pitch outside 0..127, a note
// without exactly one pitch. (MetreIndex refuses time signatures without beats.)
void check_score_for_analysis(const Score& score);

// Every note and chord, in the reader's order, whose duration (compared as a number) is
// at least `min_duration` quarter notes. Throws Error for a negative `min_duration`.
std::vector<NoteEvent> collect_event_mode_notes(const Score& score, double min_duration);

// Every note and chord, whatever its duration.
std::vector<NoteEvent> collect_all_note_events(const Score& score);

} // namespace tonvale
