#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tonvale {

// Turns the byte offsets that pugixml reports into "line N: " prefixes for error
// messages. Offsets count in the parsed buffer, so lines are only given when that
// buffer is the text as read (UTF-8); otherwise the prefix is empty.
class XmlSourceLocation {
public:
    XmlSourceLocation() = default;
    explicit XmlSourceLocation(std::string_view text) : text_(text) {}

    std::string line_prefix(std::ptrdiff_t offset) const {
        if (offset < 0 || static_cast<std::size_t>(offset) > text_.size()) {
            return {};
        }
        auto line = 1 + std::count(text_.begin(), text_.begin() + offset, '\n');
        return "line " + std::to_string(line) + ": ";
    }

private:
    std::string_view text_;
};

} // namespace tonvale
