#pragma once

#include "xml/xml_byte_source.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace tonvale::testing {

// A document handed out a few bytes at a time, so that markup of every kind straddles the
// end of what a reader has.
class TrickleSource : public XmlByteSource {
public:
    TrickleSource(std::string_view text, std::size_t step) : text_(text), step_(step) {}
    std::size_t read(char* into, std::size_t room) override {
        const std::size_t given = std::min({step_, room, text_.size() - at_});
        text_.copy(into, given, at_);
        at_ += given;
        return given;
    }

private:
    std::string_view text_;
    std::size_t step_;
    std::size_t at_ = 0;
};

// All a source gives, taken `piece` bytes at a time.
inline std::string read_all(XmlByteSource& source, std::size_t piece) {
    std::string text;
    std::string buffer(piece, '\0');
    while (const std::size_t got = source.read(buffer.data(), buffer.size())) {
        text.append(buffer, 0, got);
    }
    return text;
}

} // namespace tonvale::testing
