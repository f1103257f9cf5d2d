#pragma once

#include "annotate/internal/annotation_elements.hpp"
#include "tonality/key.hpp"

#include <string_view>

namespace tonvale {

// The <numeral> of a Roman numeral in RomanText spelling ("V7", "viio65", "bVI", "N6",
// "It6", "V65/V") whose root stands on `root_pitch_class`, read in `key`: an applied chord
// is given in the key it is applied to (V65/V in C as V65 in G), its text keeps the whole
// numeral. The degree comes from the numeral's letters (an augmented sixth's and the
// Neapolitan's from their root), the alteration from the root against the key's scale.
// Throws Error for a numeral without a root.
HarmonyNumeral harmony_numeral(std::string_view numeral, int root_pitch_class, const Key& key);

// The signature of a key as key_name spells it: C and a 0, F# 6, eb -6.
int key_fifths(const Key& key);

} // namespace tonvale
