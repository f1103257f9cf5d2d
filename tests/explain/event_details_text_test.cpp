#include "explain/event_details_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvale {
namespace {

// A note spelled by its letter keeps that letter's octave, across the octave's edge too.
TEST(SpelledPitchText, TheLetterAndItsOwnOctave) {
    struct Case {
        int midi;
        char letter;
        std::string text;
    };
    const std::vector<Case> cases =
        {
            {58, 'B', "B♭3"}, {58, 'A', "A♯3"},  {60, 'B', "B♯3"}, {59, 'C', "C♭4"},
            {61, 'D', "D♭4"}, {62, 'C', "C♯♯4"}, {60, 'C', "C4"},  {58, '?', "A♯3"},
            {60, 'F', "C4"}, // a letter three semitones off spells nothing
        };
    for (const Case& c : cases) {
        EXPECT_EQ(spelled_pitch_text(c.midi, c.letter), c.text) << c.midi << " " << c.letter;
    }
}

} // namespace
} // namespace tonvale
