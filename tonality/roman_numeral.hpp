#pragma once

#include "tonality/key.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// A drive's Roman numeral in a key, as RomanText spells it.
struct NumeralSpelling {
    std::string numeral; // "V7", "viio65", "bVI", "It6", "V7/V"
    int root = 0;        // the pitch class the numeral's root stands on
};

// The numeral of `chord` (a drive name, "G7", "B7noroot") with `bass` (a pitch class) in
// the bass, in `key`; when `applied_to` is given, as a chord applied to that key
// ("V7/V"). nullopt for a name outside the vocabulary.
std::optional<NumeralSpelling> roman_numeral(std::string_view chord, int bass, const Key& key,
                                             const std::optional<Key>& applied_to = std::nullopt);

// The numeral with its inversion figures read as the chord in root position: "V65/V" is
// "V7/V", "ii6" is "ii", "I64" is "I"; figures that name the chord ("V9", the augmented
// sixths "It6", "Fr43", "Ger65") stay.
std::string numeral_without_inversion(std::string_view numeral);

} // namespace tonvale
