#pragma once

#include "base/rational.hpp"
#include "score/event_map.hpp"

#include <compare>
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

namespace tonvale {

// How an analysis came to examine a note at an event. "The time point" is NoteSource::at.
enum class FoundBy {
    // Event mode, the block-chord scan:
    Onset,     // starts at the time point and lasts beyond it
    Held,      // started before the time point and still sounds there
    GraceNote, // has no duration (a grace note); starts at or before the time point, and the
               // scan keeps its pitch class until a note of that pitch class ends
    Pedal,     // sounded since the simulated sustain pedal last lifted, which keeps it
    Anacrusis, // a lone note (no other note or chord starts with it) that ends at the time
               // point, taken in (include_anacrusis) as its pitch class was missing there
    // Event mode, the searches:
    Arpeggio,      // one of the successive notes (the first at the time point) that spell it
    NeighbourNote, // sounds at either moment of a neighbour move (the first at the time
                   // point), or starts and ends inside the span the move's held notes last
    // Time-segment mode (the time point is the segment's start):
    StartsInSegment, // starts inside the segment
    HeldIntoSegment, // started before the segment and sounds into it
};

// "onset", "held", "grace note", "pedal", "anacrusis", "arpeggio", "neighbour note",
// "starts in segment", "held into segment".
std::string_view found_by_name(FoundBy found_by);

// One pitch of one note or chord behind an event.
struct NoteSource {
    std::size_t element = 0; // index into Score::elements
    int pitch = 0;           // MIDI number, sounding pitch
    FoundBy found_by = FoundBy::Onset;
    Rational at; // the time point (quarter notes) at which the analysis examined the note

    friend bool operator==(const NoteSource&, const NoteSource&) = default;
    friend std::strong_ordering operator<=>(const NoteSource&, const NoteSource&) = default;
};

// The notes behind each event: those of every time point, arpeggio and neighbour move the
// analysis filed under its key, so that their pitch classes are exactly the pitch classes it
// examined there and every tone of every drive found there is among them. An event that
// post-processing made of several keeps the notes of all of them (each with its own time
// point); an event it dropped takes its notes along. An analysis's result lists each event's
// notes in ascending order, without repeats.
using EventProvenance = std::map<EventKey, std::vector<NoteSource>>;

} // namespace tonvale
