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
    int pitch_count = 0; // every pitch of the element, repeats included
};

// A note (not a chord) that no other note or chord of the filtered score starts with.
struct SingleNote {
    Rational start;
    Rational end;
    int pitch = 0;
};

// What the event-mode scan works from, both in the reader's order.
struct EventModeNotes {
    std::vector<NoteEvent> note_events;
    std::vector<SingleNote> single_notes;
};

// Throws Error for what the analyses cannot work with: a pitch outside 0..127, a note
// without exactly one pitch, a time signature without beats.
void check_score_for_analysis(const Score& score);

// Every note and chord whose duration (compared as a number) is at least
// `min_duration` quarter notes, and the single notes among them.
EventModeNotes collect_event_mode_notes(const Score& score, double min_duration);

// Every note and chord, whatever its duration.
std::vector<NoteEvent> collect_all_note_events(const Score& score);

} // namespace tonvale
