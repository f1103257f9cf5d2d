/*
 * Converts keys to names and back. Writing picks one fixed spelling per pitch class, while reading
 * accepts any run of accidentals, so a name read and written again may change its spelling: "Gb"
 * returns as "F#".
 */
#include "tonality/key.hpp"

#include <array>
#include <cctype>

namespace tonvale {
namespace {

constexpr std::array<std::string_view, 12> MAJOR_NAMES = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                          "F#", "G",  "Ab", "A",  "Bb", "B"};
constexpr std::array<std::string_view, 12> MINOR_NAMES = {"c",  "c#", "d",  "eb", "e",  "f",
                                                          "f#", "g",  "g#", "a",  "bb", "b"};
constexpr std::array<int, 7> LETTER_PITCH_CLASSES = {9, 11, 0, 2, 4, 5, 7}; // A to G

} // namespace

std::string key_name(const Key& key) {
    const auto tonic = static_cast<std::size_t>(((key.tonic % 12) + 12) % 12);
    return std::string(key.minor ? MINOR_NAMES[tonic] : MAJOR_NAMES[tonic]);
}

std::optional<Key> key_from_name(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const char letter = name.front();
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (upper < 'A' || upper > 'G') {
        return std::nullopt;
    }
    int tonic = LETTER_PITCH_CLASSES[static_cast<std::size_t>(upper - 'A')];
    // Only the first character is a letter name, so in "bb" the second b is a flat: 11 - 1 = 10,
    // minor.
    for (const char c : name.substr(1)) {
        if (c == '#') {
            ++tonic;
        } else if (c == 'b' || c == '-') {
            --tonic;
        } else {
            return std::nullopt;
        }
    }
    // Accidentals can leave the octave, as "Cb" does: 0 - 1 wraps to 11. A lower-case letter
    // differs from its upper case, which makes the key minor.
    return Key{((tonic % 12) + 12) % 12, letter != upper};
}

} // namespace tonvale
