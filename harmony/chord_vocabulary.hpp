#pragma once

#include "harmony/chord_templates.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// The chord names the analysis spells: every sharp-spelled root with every template's
// quality, numbered in ascending order of the names. Sets of them can then be bit sets
// that still list their names in that order. The twelve root names are among them (the
// major triad's quality is empty), so bass names share the numbering.
inline constexpr int SPELLED_CHORD_COUNT = 12 * 14;

struct SpelledChord {
    std::string name;
    std::string_view root;    // view into name
    std::string_view quality; // view into name
    int root_pitch_class = 0;
    const ChordTemplate* chord = nullptr;
};

// The spelled chord with the number `index` (0 .. SPELLED_CHORD_COUNT - 1).
const SpelledChord& spelled_chord(int index);

// The number of `chord` (a template of CHORDS()) on the pitch class `root` (0..11).
int spelled_chord_index(int root, const ChordTemplate& chord);

// The number of the sharp spelling of a pitch class (0..11), as a bass name.
int root_name_index(int pitch_class);

// The number of a name, or nullopt for a name outside the vocabulary.
std::optional<int> find_spelled_chord(std::string_view name);

} // namespace tonvale
