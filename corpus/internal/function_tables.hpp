#pragma once

#include "corpus/internal/corpus_totals.hpp"
#include "corpus/internal/piece_analysis.hpp"

#include <string>
#include <string_view>

namespace tonvale {

// The tables a run with functions adds (README.md documents them): the key regions of
// every piece, the moves from one numeral to the next summed over the corpus, and the root
// motions by interval.
inline constexpr std::string_view KEYS_TABLE = "keys.csv";
inline constexpr std::string_view NUMERAL_TRANSITIONS_TABLE = "numeral_transitions.csv";
inline constexpr std::string_view ROOT_INTERVALS_TABLE = "root_motion_intervals.csv";

// Header records, line end included.
extern const std::string KEYS_HEADER;
extern const std::string NUMERAL_TRANSITIONS_HEADER;
extern const std::string ROOT_INTERVALS_HEADER;

// keys.csv's records of a piece: one per run of events in one local key, from the printed
// measure of its first event to that of its last. An event without a key (or without an
// onset) ends a run and starts none.
std::string key_region_records(std::string_view name, const PieceFacts& piece);

// Adds the piece's numeral transitions and the count of its events in each key to the
// totals. A transition is a move between successive events with a numeral, both without
// their inversion figures, when the numeral or the key changes: a chord held or repeated
// over several events moves nowhere.
void count_functions(const PieceFacts& piece, CorpusTotals& totals);

// numeral_transitions.csv: every transition counted, in the order of its numerals.
std::string numeral_transitions_table(const CorpusTotals& totals);

// root_motion_intervals.csv: the motions of root_motion.csv by the interval between the
// roots (root_motion_intervals.hpp names the classes), one row a class.
std::string root_intervals_table(const CorpusTotals& totals);

} // namespace tonvale
