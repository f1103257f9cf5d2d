#include "annotate/internal/annotation_elements.hpp"

#include "base/error.hpp"
#include "base/number_text.hpp"

#include <array>
#include <cstdint>
#include <cstdio>

namespace tonvale {
namespace {

struct KindOfQuality {
    std::string_view quality;
    std::string_view kind;
    std::string_view degrees; // what the kind leaves unsaid, as <degree> elements
};

std::string degree(int value, int alter, std::string_view type) {
    return "<degree><degree-value>" + std::to_string(value) + "</degree-value><degree-alter>" +
           std::to_string(alter) + "</degree-alter><degree-type>" + std::string(type) +
           "</degree-type></degree>";
}

// Every quality of the chord vocabulary, as the kind of the chord it is drawn from with the
// degrees it adds, alters or leaves out. Editors that name a chord from its kind and
// degrees ignore the kind's text, so these carry the meaning: MuseScore spells the degrees
// out ("7no1" for a dominant seventh without its root), and musicxml2ly turns the kind
// into LilyPond's chord modifiers, where "major", "minor" and "augmented" become power
// chords (":5", ":m5", ":aug5", which LilyPond prints as "E5"): a triad adds its third
// so that LilyPond sounds and names the triad. A half-diminished seventh is a minor
// seventh with a flat fifth, since musicxml2ly's ":dim5m7" loses its minor third.
const std::array<KindOfQuality, 14>& kinds() {
    static const std::string major_third = degree(3, 0, "add");
    static const std::string minor_third = degree(3, -1, "add");
    static const std::string flat_fifth = degree(5, -1, "alter");
    static const std::string minor_ninth = degree(9, -1, "add");
    static const std::string no_root = degree(1, 0, "subtract");
    static const std::string no_third = degree(3, 0, "subtract");
    static const std::string no_fifth = degree(5, 0, "subtract");
    static const std::string minor_ninth_no_root = minor_ninth + no_root;
    static const std::array<KindOfQuality, 14> table = {{
        {"", "major", major_third},
        {"m", "minor", minor_third},
        {"aug", "augmented", major_third},
        {"7", "dominant", ""},
        {"7b5", "dominant", flat_fifth},
        {"7#5", "augmented-seventh", ""},
        {"m7", "minor-seventh", ""},
        {"\u00f87", "minor-seventh", flat_fifth},
        {"7m9noroot", "dominant", minor_ninth_no_root},
        {"7no3", "dominant", no_third},
        {"7no5", "dominant", no_fifth},
        {"7noroot", "dominant", no_root},
        {"maj7", "major-seventh", ""},
        {"mMaj7", "major-minor", ""},
    }};
    return table;
}

// Text or attribute content: markup characters escaped, characters beyond ASCII as
// numeric references (a broken UTF-8 byte as U+FFFD).
std::string escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        std::uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
        bool valid = length != 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%X;", valid ? code : 0xFFFDu);
        out += reference;
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

// Divisions as MusicXML writes them: exact when the fraction ends in decimals, else to
// six places.
std::string divisions_text(const Rational& value) {
    std::int64_t denominator = value.denominator();
    for (std::int64_t factor : {2, 5}) {
        while (denominator % factor == 0) {
            denominator /= factor;
        }
    }
    if (denominator == 1) {
        std::string text = fixed_number_text(value.to_double(), 12);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    }
    return fixed_number_text(value.to_double(), 6);
}

std::string offset_element(const std::optional<Rational>& offset) {
    return offset ? "<offset>" + divisions_text(*offset) + "</offset>" : std::string();
}

// A letter from A to G and only sharps or only flats after it: "A#", "Bb", "Fbb", "E#".
bool is_note_name(std::string_view name) {
    if (name.empty() || name[0] < 'A' || name[0] > 'G') {
        return false;
    }
    const std::string_view signs = name.substr(1);
    return signs.find_first_not_of('#') == std::string_view::npos ||
           signs.find_first_not_of('b') == std::string_view::npos;
}

// <root-step> and <root-alter> (or the bass's) of a note name such as "A#" or "Bb".
std::string spelled(std::string_view note, std::string_view element) {
    int alter = 0;
    for (char sign : note.substr(1)) {
        alter += sign == '#' ? 1 : sign == 'b' ? -1 : 0;
    }
    std::string text = "<" + std::string(element) + "-step>" + std::string(note.substr(0, 1)) +
                       "</" + std::string(element) + "-step>";
    if (alter != 0) {
        text += "<" + std::string(element) + "-alter>" + std::to_string(alter) + "</" +
                std::string(element) + "-alter>";
    }
    return text;
}

// The second chord of a harmony: the numeral, its key and the chord symbol's kind.
std::string numeral_chord(const HarmonyNumeral& numeral, std::string_view kind_element) {
    std::string text = "<numeral><numeral-root text=\"" + escaped(numeral.text) + "\">" +
                       std::to_string(numeral.degree) + "</numeral-root>";
    if (numeral.alter != 0) {
        text += "<numeral-alter>" + std::to_string(numeral.alter) + "</numeral-alter>";
    }
    text += "<numeral-key><numeral-fifths>" + std::to_string(numeral.key_fifths) +
            "</numeral-fifths><numeral-mode>" + (numeral.minor ? "minor" : "major") +
            "</numeral-mode></numeral-key></numeral>" + std::string(kind_element);
    if (numeral.inversion != 0) {
        text += "<inversion>" + std::to_string(numeral.inversion) + "</inversion>";
    }
    return text;
}

} // namespace

std::string harmony_element(std::string_view root, std::string_view quality,
                            std::optional<std::string_view> bass,
                            const std::optional<Rational>& offset,
                            const std::optional<HarmonyNumeral>& numeral) {
    if (!is_note_name(root)) {
        throw Error("the chord root \"" + std::string(root) + "\" is not a note name");
    }
    std::string_view kind = "other";
    std::string_view degrees;
    for (const KindOfQuality& entry : kinds()) {
        if (entry.quality == quality) {
            kind = entry.kind;
            degrees = entry.degrees;
        }
    }
    const std::string kind_element =
        "<kind text=\"" + escaped(quality) + "\">" + std::string(kind) + "</kind>";
    std::string element =
        "<harmony print-frame=\"no\"><root>" + spelled(root, "root") + "</root>" + kind_element;
    if (bass && is_note_name(*bass)) {
        element += "<bass>" + spelled(*bass, "bass") + "</bass>";
    }
    element += std::string(degrees);
    if (numeral) {
        element += numeral_chord(*numeral, kind_element);
    }
    element += offset_element(offset) + "</harmony>";
    return element;
}

std::string words_direction(std::string_view words, bool below,
                            const std::optional<Rational>& offset) {
    return std::string("<direction placement=\"") + (below ? "below" : "above") +
           "\"><direction-type><words" + (below ? " font-size=\"7\"" : "") + ">" + escaped(words) +
           "</words></direction-type>" + offset_element(offset) + "</direction>";
}

} // namespace tonvale
