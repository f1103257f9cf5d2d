/*
 * Builds a sorted table of chord names on first use and translates between names, table numbers,
 * and root-template pairs. Numbers come from sorted positions, so changing a template name or the
 * sort order renumbers the chords.
 */
#include "harmony/chord_vocabulary.hpp"

#include "harmony/note_table.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tonvale {
namespace {

struct Vocabulary {
    std::vector<SpelledChord> chords; // ascending by name
    // Indexed by root pitch class, then by the template's position in CHORDS().
    std::array<std::array<int, 14>, 12> index_of{};
};

const Vocabulary& vocabulary() {
    static const Vocabulary built = [] {
        const std::vector<ChordTemplate>& templates = CHORDS();
        Vocabulary v;
        v.chords.reserve(SPELLED_CHORD_COUNT);
        for (int root = 0; root < 12; ++root) {
            for (const ChordTemplate& chord : templates) {
                // The two views stay empty until after the sort, because moving a short string can
                // move its characters and leave views dangling.
                v.chords.push_back(
                    {semitone_to_note(root) + std::string(chord.quality), {}, {}, root, &chord});
            }
        }
        // Plain character order, so "C#" and its chords come before "C7".
        std::sort(v.chords.begin(), v.chords.end(),
                  [](const SpelledChord& a, const SpelledChord& b) { return a.name < b.name; });
        for (std::size_t i = 0; i < v.chords.size(); ++i) {
            SpelledChord& entry = v.chords[i];
            const std::string_view name = entry.name;
            // The quality is a known suffix, so the rest is the root: "C#m7" has 4 - 2 = 2 root
            // characters.
            const std::size_t root_length = name.size() - entry.chord->quality.size();
            entry.root = name.substr(0, root_length);
            entry.quality = name.substr(root_length);
            v.index_of[entry.root_pitch_class][entry.chord - templates.data()] =
                static_cast<int>(i);
        }
        return v;
    }();
    return built;
}

} // namespace

const SpelledChord& spelled_chord(int index) {
    return vocabulary().chords[index];
}

int spelled_chord_index(int root, const ChordTemplate& chord) {
    // `chord` must be the table's own element, not a copy, because its position comes from pointer
    // subtraction.
    return vocabulary().index_of[root][&chord - CHORDS().data()];
}

int root_name_index(int pitch_class) {
    static const int major_triad = static_cast<int>(find_template("") - CHORDS().data());
    return vocabulary().index_of[pitch_class][major_triad];
}

std::optional<int> find_spelled_chord(std::string_view name) {
    const auto& chords = vocabulary().chords;
    auto it = std::lower_bound(
        chords.begin(), chords.end(), name,
        [](const SpelledChord& entry, std::string_view value) { return entry.name < value; });
    // The search yields the first name not less than `name`, so equality must still be checked.
    if (it == chords.end() || it->name != name) {
        return std::nullopt;
    }
    return static_cast<int>(it - chords.begin());
}

} // namespace tonvale
