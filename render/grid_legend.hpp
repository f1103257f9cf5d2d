#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// What a grid legend entry shows beside its text.
enum class LegendMark {
    major_triad,      // the upward triangle
    minor_triad,      // the downward triangle
    other_drive,      // the circle: sevenths, altered and incomplete drives
    bass_note,        // the small black dot
    resolution,       // the arrow to a drive a fifth lower in the next event
    functional_drive, // the circle outlined in `color`: the drive a functional reading confirms
    caption,          // no mark: the heading of the greys
    grey,             // a filled square of `color`
};

struct LegendEntry {
    LegendMark mark;
    std::string text;
    std::string_view color; // "#RRGGBB" for a grey or an outline, empty otherwise
};

// The legend of a grid drawn with or without the strength greys and the resolution
// arrows: the shapes and the bass dot, the arrow when shown, then the strength
// categories (strongest first) and the fill of a drive without a share when the shapes
// are filled by them.
std::vector<LegendEntry> grid_legend_entries(bool color, bool show_resolutions);

} // namespace tonvale
