#include "tonality/roman_numeral.hpp"

#include "tonality/internal/chord_shape.hpp"

#include <algorithm>
#include <array>

namespace tonvale {
namespace {

using tonality::ChordShape;

int pitch_class(int value) {
    return ((value % 12) + 12) % 12;
}

// The numeral of the degree `interval` semitones above the tonic, upper or lower case, as
// the RomanText reader counts degrees: in minor from the natural minor scale, where vi and
// vii (lower case) already stand on the raised sixth and seventh.
std::string degree_text(int interval, bool upper, bool minor) {
    struct Degree {
        std::string_view accidental;
        std::string_view upper;
        std::string_view lower;
    };
    static constexpr std::array<Degree, 12> MAJOR = {{{"", "I", "i"},
                                                      {"b", "II", "ii"},
                                                      {"", "II", "ii"},
                                                      {"b", "III", "iii"},
                                                      {"", "III", "iii"},
                                                      {"", "IV", "iv"},
                                                      {"#", "IV", "iv"},
                                                      {"", "V", "v"},
                                                      {"b", "VI", "vi"},
                                                      {"", "VI", "vi"},
                                                      {"b", "VII", "vii"},
                                                      {"", "VII", "vii"}}};
    static constexpr std::array<Degree, 12> MINOR = {{{"", "I", "i"},
                                                      {"b", "II", "ii"},
                                                      {"", "II", "ii"},
                                                      {"", "III", "iii"},
                                                      {"#", "III", "iii"},
                                                      {"", "IV", "iv"},
                                                      {"#", "IV", "iv"},
                                                      {"", "V", "v"},
                                                      {"", "VI", ""},
                                                      {"#", "VI", ""},
                                                      {"", "VII", ""},
                                                      {"#", "VII", ""}}};
    const Degree& degree = (minor ? MINOR : MAJOR)[static_cast<std::size_t>(pitch_class(interval))];
    if (upper) {
        return std::string(degree.accidental) + std::string(degree.upper);
    }
    if (!minor || !degree.lower.empty()) {
        return std::string(degree.accidental) + std::string(degree.lower);
    }
    // Minor, lower case on the sixth and seventh: vi and vii are the raised degrees.
    switch (pitch_class(interval)) {
    case 8:
        return "bvi";
    case 9:
        return "vi";
    case 10:
        return "bvii";
    default:
        return "vii";
    }
}

// The figures of the chord with `bass` below it: the member the bass is, in stacking
// order; root position where the bass is none of them.
std::string figures(const ChordShape& shape, int bass) {
    static constexpr std::array<std::string_view, 3> TRIAD = {"", "6", "64"};
    static constexpr std::array<std::string_view, 4> SEVENTH = {"7", "65", "43", "42"};
    std::size_t member = 0;
    for (std::size_t i = 0; i < shape.size; ++i) {
        if (pitch_class(shape.numeral_root + shape.stack[i]) == pitch_class(bass)) {
            member = i;
        }
    }
    if (shape.size == 3) {
        return std::string(TRIAD[member]);
    }
    return std::string(shape.seventh_letter) + std::string(SEVENTH[member]);
}

// An augmented sixth: the dominant seventh on the lowered sixth degree (Ger65, It6
// without its fifth) or the 7b5 holding the lowered sixth and the second (Fr43), with the
// lowered sixth in the bass.
std::optional<NumeralSpelling> augmented_sixth(std::string_view chord, const ChordShape& shape,
                                               int bass, const Key& key) {
    const int flat_six = pitch_class(key.tonic + 8);
    if (!shape.dominant || pitch_class(bass) != flat_six) {
        return std::nullopt;
    }
    const std::string_view quality = chord.substr(chord.find_first_of("7"));
    if (shape.root == flat_six && (quality == "7" || quality == "7no5")) {
        return NumeralSpelling{quality == "7" ? "Ger65" : "It6", pitch_class(key.tonic + 6)};
    }
    const int second = pitch_class(key.tonic + 2);
    if (quality == "7b5" && (shape.root == second || shape.root == flat_six)) {
        return NumeralSpelling{"Fr43", second};
    }
    return std::nullopt;
}

} // namespace

std::optional<NumeralSpelling> roman_numeral(std::string_view chord, int bass, const Key& key,
                                             const std::optional<Key>& applied_to) {
    const std::optional<ChordShape> shape = tonality::chord_shape(chord);
    if (!shape) {
        return std::nullopt;
    }
    if (!applied_to) {
        if (std::optional<NumeralSpelling> sixth = augmented_sixth(chord, *shape, bass, key)) {
            return sixth;
        }
    }
    const Key& in = applied_to.value_or(key);
    const int interval = pitch_class(shape->numeral_root - in.tonic);
    NumeralSpelling spelling;
    spelling.root = shape->numeral_root;
    if (!applied_to && interval == 1 && shape->triad && !shape->minor_third &&
        shape->mark.empty()) {
        spelling.numeral = "N" + figures(*shape, bass); // the Neapolitan sixth
        return spelling;
    }
    spelling.numeral = degree_text(interval, shape->upper, in.minor) + std::string(shape->mark) +
                       figures(*shape, bass) + std::string(shape->alteration);
    if (applied_to) {
        spelling.numeral +=
            "/" + degree_text(applied_to->tonic - key.tonic, !applied_to->minor, key.minor);
    }
    return spelling;
}

std::string numeral_without_inversion(std::string_view numeral) {
    const std::size_t slash = numeral.find('/');
    const std::string_view chord = numeral.substr(0, slash);
    const std::string_view applied = slash == std::string_view::npos ? "" : numeral.substr(slash);
    if (chord.starts_with("It") || chord.starts_with("Fr") || chord.starts_with("Ger")) {
        return std::string(numeral);
    }
    const std::size_t figures = chord.find_last_not_of("0123456789") + 1;
    const std::string_view figure = chord.substr(figures);
    std::string root_position(chord.substr(0, figures));
    if (figure == "65" || figure == "43" || figure == "42" || figure == "2") {
        root_position += "7";
    } else if (figure != "6" && figure != "64") {
        root_position += figure;
    }
    return root_position + std::string(applied);
}

} // namespace tonvale
