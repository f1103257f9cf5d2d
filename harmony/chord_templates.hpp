#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace tonvale {

// A drive template named with root C: its quality and the pitch classes above the root.
struct ChordTemplate {
    std::string_view name;    // "C7", "Cm7", "C" ...
    std::string_view quality; // name without the leading C
    std::vector<int> intervals;
};

// The fourteen templates, in table order.
const std::vector<ChordTemplate>& CHORDS();

// Template of a quality ("7", "m7", "" ...), or nullptr when the quality has none.
const ChordTemplate* find_template(std::string_view quality);

// True for the qualities of the triad templates C, Cm and Caug.
bool is_triad_quality(std::string_view quality);

} // namespace tonvale
