#include "harmony/chord_vocabulary.hpp"
#include "harmony/note_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tonvale {
namespace {

TEST(ChordVocabulary, NumbersEverySpelledChordInNameOrder) {
    std::vector<std::string> names;
    for (int index = 0; index < SPELLED_CHORD_COUNT; ++index) {
        names.push_back(spelled_chord(index).name);
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (int root = 0; root < 12; ++root) {
        for (const ChordTemplate& chord : CHORDS()) {
            const SpelledChord& spelled = spelled_chord(spelled_chord_index(root, chord));
            EXPECT_EQ(spelled.name, semitone_to_note(root) + std::string(chord.quality));
            EXPECT_EQ(spelled.root, semitone_to_note(root));
            EXPECT_EQ(spelled.quality, chord.quality);
            EXPECT_EQ(find_spelled_chord(spelled.name), spelled_chord_index(root, chord));
        }
        EXPECT_EQ(spelled_chord(root_name_index(root)).name, semitone_to_note(root));
    }
    EXPECT_EQ(find_spelled_chord("Bb7"), std::nullopt); // flats are never spelled
    EXPECT_EQ(find_spelled_chord("C9"), std::nullopt);
}

} // namespace
} // namespace tonvale
