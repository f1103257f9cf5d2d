#pragma once

// Readable hand-built scores for the analysis tests: note("G3", at(0), at(0.5)),
// chord({"C4", "E4", "G4"}, at(0), at(4)).

#include "analysis/analysis_context.hpp"
#include "analysis/working_events.hpp"
#include "base/error.hpp"
#include "harmony/note_table.hpp"
#include "score/score.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale::testing {

// MIDI number of a name such as "C4" (60), "Bb3" (58), "F#5" (78).
inline int midi(std::string_view name) {
    std::size_t split = name.find_first_of("-0123456789");
    auto pitch_class = note_to_semitone(name.substr(0, split));
    if (!pitch_class || split == std::string_view::npos) {
        throw Error("bad test note name " + std::string(name));
    }
    return (std::stoi(std::string(name.substr(split))) + 1) * 12 + *pitch_class;
}

// An exact time from a binary fraction (0.5, 0.125, 2.75).
inline Rational at(double quarters) {
    return Rational(static_cast<std::int64_t>(std::llround(quarters * 1024)), 1024);
}

inline TimelineElement note(std::string_view name, Rational offset, Rational duration) {
    return {TimelineElement::Kind::Note, offset, duration, {midi(name)}};
}

inline TimelineElement chord(std::initializer_list<std::string_view> names, Rational offset,
                             Rational duration) {
    TimelineElement element{TimelineElement::Kind::Chord, offset, duration, {}};
    for (auto name : names) {
        element.pitches.push_back(midi(name));
    }
    return element;
}

// Elements in ascending offset (stable), as the score reader delivers them.
inline Score make_score(std::vector<TimelineElement> elements,
                        std::vector<TimeSignatureMark> time_signatures = {}) {
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.offset < b.offset; });
    Score score;
    score.time_signatures = std::move(time_signatures);
    score.elements = std::move(elements);
    return score;
}

inline EventKey key(int bar, int beat, std::string time_signature = "4/4") {
    return {bar, beat, std::move(time_signature)};
}

inline FlatSet<int> pitches(std::initializer_list<std::string_view> names) {
    FlatSet<int> result;
    for (auto name : names) {
        result.insert(midi(name));
    }
    return result;
}

} // namespace tonvale::testing
