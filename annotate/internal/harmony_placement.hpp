#pragma once

#include "annotate/internal/part_layout.hpp"
#include "base/rational.hpp"
#include "score/score.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace tonvale {

// Where the elements for one onset go in the annotated part.
struct Placement {
    std::size_t byte = 0;           // insert before this offset of the document
    std::optional<Rational> offset; // in divisions from the cursor there; absent when a
                                    // note or rest of the part starts at the onset
};

// The places of onsets (quarter notes from the start of the score, in rising order), one
// for each, in the measures that hold them, `measures` (the score's, one per measure of
// `part`) giving where each starts. Each goes before a note or rest (not a grace note; a
// note rather than a rest) that starts at the onset, in any voice, or else before the
// nearest other one of its measure with an <offset> (negative for a later one), and no
// two onsets share one while the measure has one to spare: readers that ignore offsets
// (musicxml2ly) take a harmony for the next note or rest of the part, so a harmony before
// a <backup>, a <forward> or the measure's end would fall to a note elsewhere, and two on
// one note would overlap and push every later chord name out of place. A measure without
// notes or rests takes its onsets at its nearest place before them, with an offset.
std::vector<Placement> place_onsets(const PartLayout& part,
                                    const std::vector<MeasureMark>& measures,
                                    const std::vector<Rational>& onsets);

} // namespace tonvale
