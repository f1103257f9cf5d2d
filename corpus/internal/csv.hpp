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

// The text with every byte that is not part of valid UTF-8 made U+FFFD.
std::string valid_utf8(std::string_view text);

// Appends the fields separated by commas and ends the record.
void append_record(std::string& out, const std::vector<std::string_view>& fields);

// The text with every run of whitespace (line breaks and tabs included) made one blank
// and none at either end: titles and messages fit one cell of one line.
std::string one_line(std::string_view text);

// Reads records written as above (and any RFC 4180 record: quoted fields may hold line
// breaks; "\r\n" ends a record too).
class Reader {
public:
    explicit Reader(std::istream& in) : in_(in) {}

    // The next record's fields and its text as written, without its line end; false at
    // the end of the input. Throws Error for a quoted field that never ends.
    bool next(std::vector<std::string>& fields, std::string& text);

private:
    std::istream& in_;
};

} // namespace tonvale::csv
