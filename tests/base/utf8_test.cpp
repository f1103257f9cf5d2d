#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvale {
namespace {

struct Utf8Case {
    std::string text;
    std::size_t first_length; // of the character at the start, 0 when there is none
    bool valid;               // the whole text
};

TEST(Utf8, CharacterLengthsAndValidity) {
    const std::vector<Utf8Case> cases = {
        {"", 0, true},
        {"C7", 1, true},
        {std::string("\0x", 2), 1, true},
        {"\x7F", 1, true},
        {"\xC2\x80", 2, true},          // U+0080, the first of two bytes
        {"\xC3\xA9t\xC3\xA9", 2, true}, // "été"
        {"\xDF\xBF", 2, true},          // U+07FF
        {"\xE0\xA0\x80", 3, true},      // U+0800, the first of three bytes
        {"\xE2\x9C\x85", 3, true},      // U+2705
        {"\xED\x9F\xBF", 3, true},      // U+D7FF, just below the surrogates
        {"\xEE\x80\x80", 3, true},      // U+E000, just above them
        {"\xEF\xBF\xBF", 3, true},      // U+FFFF
        {"\xF0\x90\x80\x80", 4, true},  // U+10000, the first of four bytes
        {"\xF4\x8F\xBF\xBF", 4, true},  // U+10FFFF, the last code point
        {"\x80", 0, false},             // a continuation byte alone
        {"\xBF\x41", 0, false},
        {"\xC0\xAF", 0, false},         // overlong "/"
        {"\xC1\xBF", 0, false},         // overlong U+007F
        {"\xE0\x9F\xBF", 0, false},     // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", 0, false}, // overlong U+FFFF
        {"\xED\xA0\x80", 0, false},     // U+D800, a surrogate
        {"\xED\xBF\xBF", 0, false},     // U+DFFF
        {"\xF4\x90\x80\x80", 0, false}, // U+110000
        {"\xF5\x80\x80\x80", 0, false},
        {"\xFF", 0, false},
        {"\xC3", 0, false}, // cut short
        {"\xE2\x9C", 0, false},
        {"\xF0\x90\x80", 0, false},
        {"\xC3\x28", 0, false}, // not followed by a continuation byte
        {"\xE2\x28\x85", 0, false},
        {"\xE2\x9C\x28", 0, false},
        {"\xF0\x90\x28\x80", 0, false},
        {"\xF0\x90\x80\x28", 0, false},
        {"C7\xC3\x28", 1, false}, // valid until the end
        {"ok\xE2\x9C", 1, false},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(utf8_character_length(c.text), c.first_length) << testing::PrintToString(c.text);
        EXPECT_EQ(is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, ReplacementCharactersStandForEveryBrokenByte) {
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Dvo\xC5\x99\xC3\xA1k", "Dvo\xC5\x99\xC3\xA1k"},
        {"caf\xE9.xml", "caf" + r + ".xml"},
        {"\xF5\xFF", r + r},
        {"cut \xE2\x9C", "cut " + r + r},
        {"\xED\xA0\x80 surrogate", r + r + r + " surrogate"},
        {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(with_replacement_characters(text), valid) << testing::PrintToString(text);
        EXPECT_TRUE(is_valid_utf8(with_replacement_characters(text)));
    }
}

} // namespace
} // namespace tonvale
