#pragma once

#include "harmony/chord_templates.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tonvale::tonality {

// A drive as harmonic reading sees it: its tones and the chord an analyst names it by.
struct ChordShape {
    int root = 0; // pitch class of the root its name gives (G for G7noroot)
    PitchClassMask mask = 0;
    // A dominant seventh of any form (7, 7b5, 7#5, 7no3, 7no5, 7noroot, 7m9noroot): a chord
    // that drives to the root a fifth below its named root.
    bool dominant = false;
    bool triad = false; // major, minor or augmented
    bool minor_third = false;
    // The chord as a numeral names it: its root (the lowest tone of a rootless dominant),
    // the intervals above that root in stacking order, the case and mark of the numeral
    // ("", "o", "ø", "+"), the letter before a seventh's figures ("M" for a major seventh)
    // and an alteration in brackets ("[b5]").
    int numeral_root = 0;
    std::array<int, 4> stack{};
    std::size_t size = 3; // of `stack`: 3 a triad, 4 a seventh chord
    bool upper = true;
    std::string_view mark;
    std::string_view seventh_letter;
    std::string_view alteration;
};

// nullopt for a name outside the vocabulary.
std::optional<ChordShape> chord_shape(std::string_view chord);

// Whether pitch class `pc` is a tone of `mask`.
inline bool has_tone(PitchClassMask mask, int pc) {
    return (mask >> (((pc % 12) + 12) % 12) & 1U) != 0;
}

} // namespace tonvale::tonality
