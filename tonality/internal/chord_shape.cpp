/*
 * Turns a chord name into the tones and numeral parts that harmonic reading needs. The name is
 * split into root and quality, and the quality is looked up twice: the shared chord templates give
 * the sounding tones, the table here how a numeral writes the chord. Both must know the quality,
 * or the result is nullopt.
 */
#include "tonality/internal/chord_shape.hpp"

#include "harmony/note_table.hpp"

#include <algorithm>
#include <array>

namespace tonvale::tonality {
namespace {

struct Kind {
    std::string_view quality;
    bool dominant;
    int numeral_offset; // semitones from the named root to the numeral's
    // Counted from the numeral's root, not the named one. A triad's fourth entry is filler that
    // `size` keeps out of use.
    std::array<int, 4> stack;
    int size;
    bool upper;
    std::string_view mark;
    std::string_view seventh_letter;
    std::string_view alteration;
};

constexpr std::array<Kind, 14> KINDS = {{
    {"", false, 0, {0, 4, 7, 0}, 3, true, "", "", ""},
    {"m", false, 0, {0, 3, 7, 0}, 3, false, "", "", ""},
    {"aug", false, 0, {0, 4, 8, 0}, 3, true, "+", "", ""},
    {"7", true, 0, {0, 4, 7, 10}, 4, true, "", "", ""},
    {"7no3", true, 0, {0, 4, 7, 10}, 4, true, "", "", ""},
    {"7no5", true, 0, {0, 4, 7, 10}, 4, true, "", "", ""},
    {"7b5", true, 0, {0, 4, 6, 10}, 4, true, "", "", "[b5]"},
    {"7#5", true, 0, {0, 4, 8, 10}, 4, true, "", "", "[#5]"},
    {"7noroot", true, 4, {0, 3, 6, 0}, 3, false, "o", "", ""},
    {"7m9noroot", true, 4, {0, 3, 6, 9}, 4, false, "o", "", ""},
    {"maj7", false, 0, {0, 4, 7, 11}, 4, true, "", "M", ""},
    {"m7", false, 0, {0, 3, 7, 10}, 4, false, "", "", ""},
    {"\u00f87", false, 0, {0, 3, 6, 10}, 4, false, "\u00f8", "", ""},
    {"mMaj7", false, 0, {0, 3, 7, 11}, 4, false, "", "M", ""},
}};

} // namespace

std::optional<ChordShape> chord_shape(std::string_view chord) {
    const std::optional<ChordNameParts> parts = split_chord_name(chord);
    if (!parts) {
        return std::nullopt;
    }
    const auto kind = std::find_if(KINDS.begin(), KINDS.end(),
                                   [&](const Kind& k) { return k.quality == parts->quality; });
    const ChordTemplate* templ = find_template(parts->quality);
    if (kind == KINDS.end() || templ == nullptr) {
        return std::nullopt;
    }
    ChordShape shape;
    shape.root = parts->root_pitch_class;
    for (const int interval : templ->intervals) {
        // Tones wrap within the octave: in G7 the seventh is 7 + 10 = 17, which sets bit 5 (F).
        shape.mask = static_cast<PitchClassMask>(shape.mask | 1U << ((shape.root + interval) % 12));
    }
    shape.dominant = kind->dominant;
    shape.triad = templ->triad;
    // Judged from the named root, so the rootless dominants stay false although their stacks begin
    // with a minor third.
    shape.minor_third = kind->quality == "m" || kind->quality == "m7" || kind->quality == "mMaj7" ||
                        kind->quality == "\u00f87";
    // For G7noroot this is (7 + 4) % 12 = 11, so its stack 0, 3, 6 spells B, D, F.
    shape.numeral_root = (shape.root + kind->numeral_offset) % 12;
    shape.stack = kind->stack;
    shape.size = static_cast<std::size_t>(kind->size);
    shape.upper = kind->upper;
    shape.mark = kind->mark;
    shape.seventh_letter = kind->seventh_letter;
    shape.alteration = kind->alteration;
    return shape;
}

} // namespace tonvale::tonality
