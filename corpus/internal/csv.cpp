/*
 * Writes and reads the comma-separated records of the corpus tables. append_record joins fields
 * that append_field quotes where needed; Reader::next takes them apart again byte by byte and
 * hands back both the decoded fields and the record's text. Reading is strict: a record cut short,
 * one that is too long or one that is not UTF-8 ends in an Error thrown by Reader::fail.
 */
#include "corpus/internal/csv.hpp"

#include "base/error.hpp"
#include "base/input_limits.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

namespace tonvale::csv {
namespace {

// Spaces at either end are quoted too, since some CSV readers trim bare fields.
bool needs_quotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos ||
           (!field.empty() && (field.front() == ' ' || field.back() == ' '));
}

} // namespace

void append_field(std::string& record, std::string_view field) {
    const bool quoted = needs_quotes(field);
    if (quoted) {
        record += '"';
    }
    for (const char c : with_replacement_characters(field)) {
        // A quote inside a field is doubled: say "a" becomes "say ""a""".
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
    // The last record needs its line end as well, because Reader::next refuses a table without it.
    out += '\n';
}

std::string one_line(std::string_view text) {
    std::string line;
    bool pending_blank = false;
    for (char c : text) {
        if (ASCII_SPACE.find(c) != std::string_view::npos) {
            // A run of blanks is only noted here and written before the next other character, so
            // blanks at the start and end vanish.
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

void Reader::fail(const std::string& message, std::size_t line) const {
    ErrorContext context{.line = line};
    if (!table_.empty()) {
        context.file = table_;
    }
    throw Error(message, context);
}

bool Reader::next(std::vector<std::string>& fields, std::string& text) {
    fields.clear();
    text.clear();
    // Reading the buffer directly leaves the stream's state flags alone; the end shows only in the
    // false returned below.
    std::streambuf& in = *in_.rdbuf();
    constexpr int END = std::char_traits<char>::eof();
    int c = in.sbumpc();
    if (c == END) {
        return false;
    }
    // Quoted fields may span lines, so errors name the line where the record began.
    const std::size_t first_line = line_;
    fields.emplace_back();
    bool in_quotes = false;
    for (;; c = in.sbumpc()) {
        // Compared before the cast to char, which could make a byte 0xFF look like the end.
        if (c == END) {
            fail(in_quotes ? "a quoted field never ends"
                           : "the last record has no line end: the table was cut short",
                 first_line);
        }
        const char byte = static_cast<char>(c);
        if (byte == '\n') {
            ++line_;
            if (!in_quotes) {
                break;
            }
        }
        text += byte;
        if (in_quotes) {
            if (byte != '"') {
                fields.back() += byte;
            } else if (in.sgetc() == '"') {
                // Two quotes decode to one, but text keeps both.
                fields.back() += '"';
                text += static_cast<char>(in.sbumpc());
            } else {
                in_quotes = false;
            }
        } else if (byte == '"') {
            in_quotes = true;
        } else if (byte == ',') {
            fields.emplace_back();
        } else if (byte != '\r' || in.sgetc() != '\n') {
            fields.back() += byte;
        }
        // Checked at each byte, so a quote left open cannot swallow a huge file first.
        if (fields.back().size() > input_limits::MAX_TABLE_FIELD_BYTES) {
            fail("a field is longer than " +
                     std::to_string(input_limits::MAX_TABLE_FIELD_BYTES >> 20) +
                     " MiB: not a table of tonvale-cli corpus",
                 first_line);
        }
        if (text.size() > input_limits::MAX_TABLE_RECORD_BYTES) {
            fail("a record is longer than " +
                     std::to_string(input_limits::MAX_TABLE_RECORD_BYTES >> 20) +
                     " MiB: not a table of tonvale-cli corpus",
                 first_line);
        }
    }
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    if (!is_valid_utf8(text)) {
        fail("a record holds bytes that are not UTF-8", first_line);
    }
    return true;
}

} // namespace tonvale::csv
