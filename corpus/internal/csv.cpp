#include "corpus/internal/csv.hpp"

#include "base/error.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

namespace tonvale::csv {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

bool needs_quotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos ||
           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
}

} // namespace

std::string valid_utf8(std::string_view text) {
    std::string valid;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_character_length(text.substr(i));
        if (length == 0) {
            valid += REPLACEMENT;
            ++i;
            continue;
        }
        valid.append(text.substr(i, length));
        i += length;
    }
    return valid;
}

void append_field(std::string& record, std::string_view field) {
    if (!is_valid_utf8(field)) {
        append_field(record, valid_utf8(field));
        return;
    }
    const bool quoted = needs_quotes(field);
    if (quoted) {
        record += '"';
    }
    for (char c : field) {
        if (c == '"') {
            record += '"';
        }
        record += c;
    }
    if (quoted) {
        record += '"';
    }
}

void append_record(std::string& out, const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        append_field(out, fields[i]);
    }
    out += '\n';
}

std::string one_line(std::string_view text) {
    std::string line;
    bool pending_blank = false;
    for (char c : text) {
        if (ASCII_SPACE.find(c) != std::string_view::npos) {
            pending_blank = !line.empty();
            continue;
        }
        if (pending_blank) {
            line += ' ';
            pending_blank = false;
        }
        line += c;
    }
    return line;
}

bool Reader::next(std::vector<std::string>& fields, std::string& text) {
    fields.clear();
    text.clear();
    std::string line;
    if (!std::getline(in_, line)) {
        return false;
    }
    fields.emplace_back();
    bool in_quotes = false;
    for (;;) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (in_quotes) {
                if (c != '"') {
                    fields.back() += c;
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else if (c == '"') {
                in_quotes = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else if (c != '\r' || i + 1 < line.size()) {
                fields.back() += c;
            }
        }
        text += line;
        if (!in_quotes) {
            break;
        }
        // A line break inside quotes belongs to the field.
        if (!std::getline(in_, line)) {
            throw Error("a quoted field of a table never ends");
        }
        fields.back() += '\n';
        text += '\n';
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    return true;
}

} // namespace tonvale::csv
