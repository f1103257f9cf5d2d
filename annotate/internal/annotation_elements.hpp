#pragma once

#include "base/rational.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// The MusicXML <harmony> of a drive: its root (a note name such as "A#", "Bb" or "E#") as
// step and alter, the <kind> that says its quality ("7b5"; with the quality itself as the
// kind's `text`, so that editors show the program's label), the <degree>s a quality needs
// beyond its kind (a rootless quality subtracts degree 1, so that editors which name a
// chord from its kind and degrees do not show it with its root), a <bass> when `bass` (a
// note name) is given, and an <offset> of `offset` divisions when given. A quality no kind
// says exactly gets the nearest kind. Throws Error for a root that is no note name.
// Characters beyond ASCII are written as references, so the element fits a document in
// any encoding.
std::string harmony_element(std::string_view root, std::string_view quality,
                            std::optional<std::string_view> bass,
                            const std::optional<Rational>& offset);

// A <direction> of words: small and below the staff (`below`), or above it at the usual
// size; with an <offset> of `offset` divisions when given.
std::string words_direction(std::string_view words, bool below,
                            const std::optional<Rational>& offset);

} // namespace tonvale
