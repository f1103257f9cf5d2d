#include "xml/xml_utf8.hpp"

#include "base/error.hpp"

#include <pugixml.hpp>

#include <string_view>

namespace tonvale {
namespace {

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

private:
    std::string& out_;
};

} // namespace

bool is_ascii_compatible_xml(std::string_view text) {
    // UTF-16 and UTF-32 put a zero byte into the first four of any XML document (the
    // declaration or the first tag), with or without a byte-order mark.
    const std::string_view head = text.substr(0, 4);
    return head.find('\0') == std::string_view::npos && !head.starts_with("\xfe\xff") &&
           !head.starts_with("\xff\xfe");
}

bool convert_xml_to_utf8(std::string& text) {
    if (is_ascii_compatible_xml(text)) {
        return false;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        throw Error(std::string("not valid XML (") + parsed.description() + ")");
    }
    std::string converted;
    StringWriter writer(converted);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    text = std::move(converted);
    return true;
}

} // namespace tonvale
