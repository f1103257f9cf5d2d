#pragma once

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

} // namespace tonvale
