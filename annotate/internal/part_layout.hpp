#pragma once

#include "base/rational.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// A place in a measure where an element can be inserted without changing what the
// measure means: before a note or rest that does not continue a chord, before a
// <backup> or <forward>, or before the measure's end tag.
struct InsertionPoint {
    std::size_t byte = 0;     // offset of the tag to insert before, in the document as read
    Rational position;        // the cursor there, in quarter notes from the measure's start
    Rational divisions{1};    // the <divisions> in force there (ticks per quarter note)
    bool note_starts = false; // a note or rest (not a grace note) starts here, at `position`
    bool rest = false;        // what starts here is a rest
};

// One measure of the part being annotated (a partwise <measure>, or the part's <part>
// inside a timewise <measure>).
struct MeasureLayout {
    std::vector<InsertionPoint> points; // in document order, the end tag last
};

// The measures of one part of a MusicXML document, with the places where harmonies can
// go, and which part that is.
struct PartLayout {
    std::string part_id;
    std::vector<MeasureLayout> measures;
};

// Reads the layout of the part `part_id` (the first part of the document when absent)
// from a partwise or timewise MusicXML document in UTF-8 or an 8-bit encoding. Throws
// Error when the document is not such a score, the part is not in it or has no
// measures, or the parts disagree on their number of measures (harmonies placed by the
// part's measures would not line up with the others').
PartLayout read_part_layout(const std::string& document, const std::optional<std::string>& part_id);

} // namespace tonvale
