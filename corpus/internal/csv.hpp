#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The corpus tables are CSV as RFC 4180 describes it, with one record a line (ended by
// "\n") and a header record first, so that spreadsheet programs and pandas read them as
// they are.
namespace tonvale::csv {

// Appends one field: as it is, or between double quotes with its quotes doubled when it
// holds a comma, a quote, a line break or a blank at either end. Bytes that are not
// valid UTF-8 are written as U+FFFD, so that a table is always UTF-8.
void append_field(std::string& record, std::string_view field);

// Appends the fields separated by commas and ends the record.
void append_record(std::string& out, const std::vector<std::string_view>& fields);

// The text with every run of whitespace (line breaks and tabs included) made one blank
// and none at either end: titles and messages fit one cell of one line.
std::string one_line(std::string_view text);

// Reads records written as above (and any RFC 4180 record: quoted fields may hold line
// breaks; "\r\n" ends a record too), a byte at a time, so that no more of a hostile
// table is held than the limits of base/input_limits.hpp allow.
class Reader {
public:
    // `table` names the input in errors, as the user would find it.
    explicit Reader(std::istream& in, std::string table = {}) : in_(in), table_(std::move(table)) {}

    // The next record's fields and its text as written, without its line end; false at
    // the end of the input. Throws Error, naming the table and the record's first line,
    // for a quoted field that never ends, a last record without its line end (a table
    // cut short), a field or record over its limit and bytes that are not UTF-8.
    bool next(std::vector<std::string>& fields, std::string& text);

private:
    [[noreturn]] void fail(const std::string& message, std::size_t line) const;

    std::istream& in_;
    std::string table_;
    std::size_t line_ = 1; // of the next byte
};

} // namespace tonvale::csv
