#pragma once

#include "base/rational.hpp"
#include "score/score.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// The measure that holds `at`: the last one starting at or before it, so that a time past
// the end (the release of the final chord) stays in the last measure. Nothing before the
// first measure or when the score has none (a timeline read from JSON).
std::optional<std::size_t> measure_index_at(const std::vector<MeasureMark>& measures,
                                            const Rational& at);

// Where a time of the score sits as its printed measures count: the measure's number as
// written, the time from the measure's start in quarter notes, and the beat within the
// measure (from 1) of beat unit `beat_denominator` (4 for quarter-note beats, 8 for eighths).
struct PrintedPosition {
    std::size_t measure_index = 0;
    std::string measure_number;
    Rational offset_in_measure;
    int beat = 1;
};

std::optional<PrintedPosition> printed_position(const std::vector<MeasureMark>& measures,
                                                const Rational& at, int beat_denominator);

// Whether the score's first measure is shorter than a bar of its metre (a pickup), so that
// bars counted from the metre alone run one ahead of the printed numbers.
bool begins_with_pickup(const Score& score);

} // namespace tonvale
