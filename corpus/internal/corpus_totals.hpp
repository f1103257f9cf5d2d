#pragma once

#include "compare/agreement.hpp"
#include "corpus/internal/piece_analysis.hpp"
#include "harmony/chord_vocabulary.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tonvale {

// Width of one bar of the entropy histogram, in bits, and the number of bars: the review's
// entropy of an event lies between 0 and log2(12), about 3.585.
inline constexpr double ENTROPY_BIN_BITS = 0.25;
inline constexpr std::size_t ENTROPY_BINS = 16;

// The chord qualities a drive can have: the templates of CHORDS(), in their order.
inline constexpr std::size_t CHORD_QUALITIES = SPELLED_CHORD_COUNT / 12;

// What the summary of a corpus shows, gathered piece by piece. Every figure is a whole
// count and the entropy histogram counts the values as the event table writes them, so
// that the totals of merged shards equal those of one run.
struct CorpusTotals {
    std::size_t pieces = 0;
    std::size_t failures = 0;
    std::uint64_t events = 0;
    std::uint64_t drive_events = 0;
    std::array<std::uint64_t, DRIVE_FAMILY_COUNT> drives_by_family{};
    std::array<std::uint64_t, CHORD_QUALITIES> drives_by_quality{};
    // [from][to], both grid rows (circle-of-fifths order, F# first).
    std::array<std::array<std::uint64_t, 12>, 12> root_motion{};
    std::array<std::uint64_t, ENTROPY_BINS> entropy_histogram{};
    // Pieces with an analysis beside them, those of them whose analysis could not be read
    // or placed, and the counts of the others pooled.
    std::size_t analyses = 0;
    std::size_t analysis_failures = 0;
    Agreement agreement;
    // A run with functions, and then the moves between successive numerals (function_tables.hpp)
    // and the events in each local key, by the key's name.
    bool functions = false;
    std::map<std::pair<std::string, std::string>, std::uint64_t> numeral_transitions;
    std::map<std::string, std::uint64_t> key_events;

    // Counts the entropy of an event with drives, given as the event table's text.
    void add_entropy(std::string_view entropy_text);
    // Counts the quality of one drive, named as the event table names it ("A7no3",
    // "Bbm"); a name of no template's quality is not counted.
    void add_drive(std::string_view drive);
    // Adds every figure of `other`.
    void add(const CorpusTotals& other);
};

} // namespace tonvale
