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

// What a document says of itself, empty where it says nothing: <work-title>,
// <movement-title> and the first <creator type="composer">, as written.
struct ScoreTitles {
    std::string work_title;
    std::string movement_title;
    std::string composer;
};

// A parsed score as the analysis engine sees it: the flattened timeline.
// `elements` are in ascending offset (equal offsets: part order, then document
// order); `time_signatures` in reader order (one per part), neither sorted nor defaulted.
struct Score {
    std::vector<TimeSignatureMark> time_signatures;
    std::vector<TimelineElement> elements;
    ScoreTitles titles;
    std::size_t part_count = 0;

    bool empty() const { return elements.empty(); }
};

} // namespace tonvale
