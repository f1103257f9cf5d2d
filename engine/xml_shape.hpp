#pragma once

#include <cstddef>
#include <string_view>

#include <pugixml.hpp>

namespace tonvale {

// Bounds on how many elements an XML document opens and how deep it nests them,
// checked before a score is parsed so that absurd input gets a clear error instead of
// a tree of gigabytes.
struct XmlShapeLimits {
    std::size_t max_elements;
    std::size_t max_depth;
};

// Whether the bytes can be read as ASCII for markup (UTF-8 and the 8-bit encodings, not
// UTF-16 or UTF-32): the text check below needs it.
bool is_ascii_compatible_xml(std::string_view text);

// Counts start tags and nesting from the markup characters alone, without parsing:
// "<name" opens, "</" and "/>" close, "<!" and "<?" do neither. Markup-like text inside
// comments or CDATA counts as well, which only ever makes the check stricter by what a
// comment holds. Throws Error naming the limit passed.
void check_xml_text_shape(std::string_view text, const XmlShapeLimits& limits);

// The same limits on a parsed tree, for documents in other encodings.
void check_xml_tree_shape(pugi::xml_node root, const XmlShapeLimits& limits);

} // namespace tonvale
