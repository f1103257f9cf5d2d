#pragma once

#include "corpus/internal/corpus_totals.hpp"
#include "corpus/internal/piece_analysis.hpp"
#include "corpus/score_files.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tonvale {

// The files of a corpus folder (README.md documents every column).
inline constexpr std::string_view PIECES_TABLE = "pieces.csv";
inline constexpr std::string_view EVENTS_TABLE = "events.csv";
inline constexpr std::string_view ROOT_MOTION_TABLE = "root_motion.csv";
inline constexpr std::string_view PIECE_ROOT_MOTION_TABLE = "root_motion_pieces.csv";
inline constexpr std::string_view ERRORS_TABLE = "errors.csv";
inline constexpr std::string_view AGREEMENT_TABLE = "agreement.csv";
inline constexpr std::string_view SUMMARY_PDF = "summary.pdf";
inline constexpr std::string_view TABLES_WORKBOOK = "tables.xlsx";

// Whether a column of a table (named by its file) holds numbers: counts, decimals and
// shares, which the workbook writes as numbers. Every other column is text, whatever its
// fields look like (a title "1/2", a printed measure "12", an onset "3/2").
bool is_number_column(std::string_view table, std::string_view column);

// The decimals every number of a number column is written with (entropy, shares and
// onsets TABLE_DECIMALS, analysis times 3, counts 0), so that a sheet shows them so;
// nullopt for a column whose numbers have as many as they need (strengths).
std::optional<int> column_decimals(std::string_view table, std::string_view column);

// Header records, line end included. A run where some score has an analysis beside it
// writes agreement.csv, and pieces.csv with the agreement columns.
extern const std::string PIECES_HEADER;
extern const std::string PIECES_AGREEMENT_HEADER;
extern const std::string AGREEMENT_HEADER;
// agreement.csv of a run with functions: the counts of the functional figures added
// (README.md names them), from AGREEMENT_FIRST_FUNCTION_COLUMN on.
extern const std::string AGREEMENT_FUNCTIONS_HEADER;
extern const std::string EVENTS_HEADER;
// events.csv of a run with functions: the key, function_chord and numeral columns added.
extern const std::string EVENTS_FUNCTIONS_HEADER;
extern const std::string ROOT_MOTION_HEADER;
extern const std::string PIECE_ROOT_MOTION_HEADER;
extern const std::string ERRORS_HEADER;

// Columns (from 0) that a merge reads back: of pieces.csv the counts of events, drive
// events and the first family (the one that differs from run to run, the analysis time,
// is the last); of events.csv the drives and the entropy; of agreement.csv the counts
// and the error.
inline constexpr std::size_t PIECES_EVENTS_COLUMN = 7;
inline constexpr std::size_t PIECES_DRIVE_EVENTS_COLUMN = 8;
inline constexpr std::size_t PIECES_FIRST_FAMILY_COLUMN = 10;
inline constexpr std::size_t EVENTS_DRIVES_COLUMN = 8;
inline constexpr std::size_t EVENTS_ENTROPY_COLUMN = 11;
inline constexpr std::size_t EVENTS_KEY_COLUMN = 12; // of a run with functions
inline constexpr std::size_t AGREEMENT_FRAMES_COLUMN = 4;
inline constexpr std::size_t AGREEMENT_ROOT_FRAMES_COLUMN = 5;
inline constexpr std::size_t AGREEMENT_QUALITY_FRAMES_COLUMN = 7;
inline constexpr std::size_t AGREEMENT_DOM7_CHORDS_COLUMN = 12;
inline constexpr std::size_t AGREEMENT_DOM7_FOUND_COLUMN = 13;
inline constexpr std::size_t AGREEMENT_DOM7_EVENTS_COLUMN = 15;
inline constexpr std::size_t AGREEMENT_DOM7_EVENTS_RIGHT_COLUMN = 16;
inline constexpr std::size_t AGREEMENT_ERROR_COLUMN = 18;
inline constexpr std::size_t AGREEMENT_FIRST_FUNCTION_COLUMN = 19;

// Decimals of the fractions the tables write (entropy, onsets, times).
inline constexpr int TABLE_DECIMALS = 6;

// The records of one piece in the streamed tables.
struct PieceRecords {
    std::string piece;
    std::string events;
    std::string root_motion;
    std::string agreement;
    std::string keys; // of a run with functions
};

// Writes the records of the piece of `file` and adds it to the totals (with the function
// columns and tables when the piece carries its functional reading). `seconds` is its
// analysis time; with `agreement_columns` its pieces.csv record has them, empty for a
// piece without an analysis.
PieceRecords piece_records(const ScoreFile& file, const PieceFacts& piece, double seconds,
                           bool agreement_columns, CorpusTotals& totals);

// The record of errors.csv for a score that could not be read or analysed.
std::string error_record(std::string_view name, std::string_view message);

// The grid row (circle-of-fifths order, F# first) of a root as the root-motion tables
// spell it, or nothing.
std::optional<std::size_t> table_root_row(std::string_view root);

// root_motion.csv: the summed table, one row per root moved from.
std::string root_motion_table(const CorpusTotals& totals);

} // namespace tonvale
