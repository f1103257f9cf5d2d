#pragma once

#include "engine/rational.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tonvale {

// One notated note or chord (several notes on one stem), flattened out of its
// part and voice. Offsets and durations in quarter notes from the start of the score.
struct TimelineElement {
    enum class Kind { Note, Chord };
    Kind kind = Kind::Note;
    Rational offset;
    Rational duration;
    std::vector<int> pitches; // MIDI numbers, sounding pitch, in document order

    friend bool operator==(const TimelineElement&, const TimelineElement&) = default;
};

// A time signature as notated, with the offset at which it takes effect.
struct TimeSignatureMark {
    Rational offset;
    int numerator = 4;
    int denominator = 4;

    friend bool operator==(const TimeSignatureMark&, const TimeSignatureMark&) = default;
};

// Where one measure of the score starts. The MusicXML reader gives measure N of every
// part the same start (the N-th <measure> of each part in a partwise score, the N-th
// <measure> holding any part in a timewise one), so one mark stands for all parts.
struct MeasureMark {
    Rational offset;    // quarter notes from the start of the score
    std::string number; // the `number` attribute as written ("12", "0", "7a", "" when absent),
                        // of the first part (in document order) that has the measure
    friend bool operator==(const MeasureMark&, const MeasureMark&) = default;
};

// A bar line that one part's own durations put elsewhere than the score's shared one:
// the part's measure was longer or shorter than the score's measure, so the reader moved
// the part's next measure by `shift` to start with the other parts'.
struct Realignment {
    std::size_t part_index = 0;    // the part's place in the document, from 0
    std::string part_id;           // its `id` attribute ("" when it has none)
    std::size_t measure_index = 0; // the faulty measure's place in the score, from 0
    std::string measure_number;    // its printed number, as in MeasureMark
    // Quarter notes, never 0: positive when the part's next measure starts later than its
    // content reached (a gap), negative when earlier (the excess overlaps the next measure).
    Rational shift;
    friend bool operator==(const Realignment&, const Realignment&) = default;
};

// A parsed score as the analysis engine sees it: the flattened timeline.
// `elements` are in ascending offset (equal offsets: part order, then document
// order); `time_signatures` in reader order (one per part), neither sorted nor defaulted.
// `measures` holds one mark per measure in score order, `realignments` the bar lines the
// reader moved, in measure then part order; a score read from a timeline JSON has neither.
struct Score {
    std::vector<TimeSignatureMark> time_signatures;
    std::vector<TimelineElement> elements;
    std::vector<MeasureMark> measures;
    std::vector<Realignment> realignments;

    bool empty() const { return elements.empty(); }
};

} // namespace tonvale
