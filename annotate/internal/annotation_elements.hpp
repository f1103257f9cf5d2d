#pragma once

#include "base/rational.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// A Roman numeral as a <harmony> writes it beside its chord symbol: the scale degree of its
// root in the key it is read in, that key as a signature, and how the numeral is spelled.
struct HarmonyNumeral {
    int degree = 1;     // 1 to 7
    int alter = 0;      // semitones from the degree in the key's scale (natural minor)
    std::string text;   // the whole numeral as written: "V7", "V65/V", "It6"
    int inversion = 0;  // 0 in root position, 1 for "6" and "65", ...
    int key_fifths = 0; // the key's signature: sharps above 0, flats below
    bool minor = false;
};

// The MusicXML <harmony> of a drive: its root (a note name such as "A#", "Bb" or "E#") as
// step and alter, the <kind> that says its quality ("7b5"; with the quality itself as the
// kind's `text`, so that editors show the program's label), the <degree>s a quality needs
// beyond its kind (a rootless quality subtracts degree 1, so that editors which name a
// chord from its kind and degrees do not show it with its root), a <bass> when `bass` (a
// note name) is given, and an <offset> of `offset` divisions when given. A quality no kind
// says exactly gets the nearest kind. With a `numeral`, a second chord of the harmony follows
// the chord symbol: the <numeral> (the whole numeral as its root's text) with its
// <numeral-key>, the chord symbol's kind again, text and all, and the <inversion>. Editors
// that know no numerals still show the chord symbol: MuseScore 3 reads a harmony's last
// kind (and shows its text where that names a chord: "7/V"), musicxml2ly its first. Throws Error
// for a root that is no note name. Characters beyond ASCII are written as references, so the
// element fits a document in any encoding.
std::string harmony_element(std::string_view root, std::string_view quality,
                            std::optional<std::string_view> bass,
                            const std::optional<Rational>& offset,
                            const std::optional<HarmonyNumeral>& numeral = std::nullopt);

// A <direction> of words: small and below the staff (`below`), or above it at the usual
// size; with an <offset> of `offset` divisions when given.
std::string words_direction(std::string_view words, bool below,
                            const std::optional<Rational>& offset);

} // namespace tonvale
