#pragma once

#include <string>

namespace tonvale {

// How the views label events, apart from the analysis: off by default, so that every
// output stays as it was.
struct DisplayOptions {
    // Events named by the score's own measure numbers and the beat within the measure.
    bool bars_as_printed = false;
    // Roots and basses spelled as the score writes those notes (Bb, not A#).
    bool names_as_written = false;
    // A drive's tooltip in the grid adds its event's place and its strength.
    bool detailed_tooltips = false;

    friend bool operator==(const DisplayOptions&, const DisplayOptions&) = default;
};

// Which labelling is in force, for the options line: "Bars: counted from the metre" or
// "Bars: as printed", then "Names: sharps" or "Names: as written". With `pickup` (the
// score begins with one) and bars counted, says so with the switch that follows the score.
std::string labelling_summary(const DisplayOptions& display, bool pickup);

} // namespace tonvale
