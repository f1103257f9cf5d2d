#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvale {

// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates (U+D800 to U+DFFF), nothing
// beyond U+10FFFF.

// Bytes of the valid UTF-8 character at the start of `text` (1 to 4), 0 when `text` is
// empty or does not start with one.
std::size_t utf8_character_length(std::string_view text);

// Whether the whole of `text` is valid UTF-8.
bool is_valid_utf8(std::string_view text);

// `text` with every byte that does not belong to a valid UTF-8 character made U+FFFD.
std::string with_replacement_characters(std::string_view text);

} // namespace tonvale
