#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvale {

// Characters of UTF-8 text: each lead byte starts one character of the length it
// announces, never reaching past the end; a stray byte counts as one.
std::size_t character_count(std::string_view text);

// Bytes of the character at `position` (< text.size()), never reaching past the end.
std::size_t character_bytes(std::string_view text, std::size_t position);

// Whether every byte of `text` is ASCII, so that its characters are its bytes.
bool is_ascii(std::string_view text);

// Appends `text` padded with blanks on the left to `width` characters; `characters` is
// the character count of `text`. A longer text is appended whole.
void append_right_aligned(std::string& out, std::string_view text, std::size_t characters,
                          std::size_t width);

// The first "+" or "-" followed by digits, with an optional point and more digits; empty
// when there is none.
std::string_view first_signed_number(std::string_view text);

// Width in characters of a factor's column in the strength listing.
inline constexpr std::size_t FACTOR_COLUMN_WIDTH = 4;

// A number as a factor cell of the strength listing shows it: its text, the value the
// total adds for it, and the column as the row holds it (" | " and the text aligned
// right). An empty text stands for an empty cell, which adds nothing.
struct CellNumber {
    std::string text;
    double value = 0;
    std::string column;
};

// The Total of a row of the strength listing: a whole value as its digits, any other with
// two decimals.
std::string listing_total_text(double total);

// The first signed number of `text` as a cell.
CellNumber cell_number(std::string_view text);

// The cell of a rule message whose points are the first signed number in it: the points
// as plain_number_text writes them after the message's "+".
CellNumber points_cell(double points);

} // namespace tonvale
