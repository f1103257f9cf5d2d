#pragma once

#include "engine/score.hpp"

#include <vector>

namespace tonvale {

// Whether `a` starts before `b`. Offsets of one score mostly share a denominator, which
// this compares without the general cross-multiplication.
inline bool starts_before(const TimelineElement& a, const TimelineElement& b) {
    if (a.offset.denominator() == b.offset.denominator()) {
        return a.offset.numerator() < b.offset.numerator();
    }
    return a.offset < b.offset;
}

// Sorts a run of elements stably by offset; cheap when it is sorted already.
void sort_by_offset(std::vector<TimelineElement>::iterator first,
                    std::vector<TimelineElement>::iterator last);

// One sequence out of several sorted by offset (the parts of a score): ascending
// offset, and equal offsets in the order of the sequences, then their own order.
std::vector<TimelineElement> merge_by_offset(std::vector<std::vector<TimelineElement>> sequences);

} // namespace tonvale
