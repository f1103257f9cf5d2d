#include "annotate/internal/harmony_numeral.hpp"

#include "base/error.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tonvale {
namespace {

constexpr std::array<std::string_view, 7> ROMAN = {"I", "II", "III", "IV", "V", "VI", "VII"};

// The degree that the upper-case Roman letters `letters` stand for; 0 for none.
int roman_degree(std::string letters) {
    for (char& c : letters) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (std::size_t i = 0; i < ROMAN.size(); ++i) {
        if (ROMAN[i] == letters) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The inversion that a numeral's trailing figures say: "6" and "65" the first, "64" and
// "43" the second, "42" and "2" the third; none for others ("7", "9").
int inversion_of_figures(std::string_view chord) {
    const std::size_t digits = chord.find_last_not_of("0123456789") + 1;
    const std::string_view figures = chord.substr(digits);
    if (figures == "6" || figures == "65") {
        return 1;
    }
    if (figures == "64" || figures == "43") {
        return 2;
    }
    return figures == "42" || figures == "2" ? 3 : 0;
}

int pitch_class(int value) {
    return (value % 12 + 12) % 12;
}

} // namespace

int key_fifths(const Key& key) {
    // Of the tonic's letter a fifth apart from C for each step, seven for each sign.
    constexpr std::string_view LETTERS = "FCGDAEB";
    const std::string name = key_name(key);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    int fifths = static_cast<int>(LETTERS.find(letter)) - 1;
    for (char sign : name.substr(1)) {
        fifths += sign == '#' ? 7 : sign == 'b' ? -7 : 0;
    }
    return key.minor ? fifths - 3 : fifths;
}

HarmonyNumeral harmony_numeral(std::string_view numeral, int root_pitch_class, const Key& key) {
    const std::string_view chord = numeral.substr(0, numeral.find('/'));
    const std::size_t signs = std::min(chord.find_first_not_of("b#"), chord.size());
    const std::string_view named = chord.substr(signs);
    int degree = 0;
    // The Neapolitan and the augmented sixths name their chord, not a degree; the figures
    // of an augmented sixth name it too, no inversion.
    bool figures_name_the_chord = false;
    for (std::string_view name : {"N", "It", "Fr", "Ger"}) {
        if (named.starts_with(name)) {
            figures_name_the_chord = name != "N";
            constexpr std::array<int, 12> DEGREE_OF_SEMITONES = {1, 2, 2, 3, 3, 4,
                                                                 4, 5, 6, 6, 7, 7};
            degree = DEGREE_OF_SEMITONES[pitch_class(root_pitch_class - key.tonic)];
        }
    }
    if (degree == 0) {
        degree = roman_degree(std::string(named.substr(0, named.find_first_not_of("IViv"))));
    }
    if (degree == 0) {
        throw Error("the numeral \"" + std::string(numeral) + "\" has no root to write");
    }
    constexpr std::array<int, 7> MAJOR_STEPS = {0, 2, 4, 5, 7, 9, 11};
    constexpr std::array<int, 7> MINOR_STEPS = {0, 2, 3, 5, 7, 8, 10};
    const int step = (key.minor ? MINOR_STEPS : MAJOR_STEPS)[degree - 1];
    int alter = pitch_class(root_pitch_class - key.tonic - step);
    if (alter > 6) {
        alter -= 12;
    }
    HarmonyNumeral written;
    written.degree = degree;
    written.alter = alter;
    written.text = std::string(numeral);
    // The figures stand before any added or altered tones ("V43[b5]").
    written.inversion =
        figures_name_the_chord ? 0 : inversion_of_figures(chord.substr(0, chord.find('[')));
    written.key_fifths = key_fifths(key);
    written.minor = key.minor;
    return written;
}

} // namespace tonvale
