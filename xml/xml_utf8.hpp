#pragma once

#include <string>
#include <string_view>

namespace tonvale {

// Turns an XML document in UTF-16 or UTF-32 (told by a byte-order mark or by the zero
// bytes in its first characters) into the same document in UTF-8, for readers that need
// ASCII markup; returns whether it did. Documents in UTF-8 or an 8-bit encoding are left
// as they are. Throws Error, without a line, for a document it cannot parse.
bool convert_xml_to_utf8(std::string& text);

// Whether an XML document is in UTF-8 or an 8-bit encoding (which convert_xml_to_utf8
// leaves as it is), told without parsing or copying it.
bool is_ascii_compatible_xml(std::string_view text);

} // namespace tonvale
