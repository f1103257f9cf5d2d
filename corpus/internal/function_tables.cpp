/*
 * Turns the functional reading held in a piece's events into CSV text. key_region_records works on
 * one piece alone, while count_functions adds a piece to the shared CorpusTotals, which
 * numeral_transitions_table later prints, so the counting has to be finished first.
 * root_intervals_table reads only root_motion, which is not filled here.
 */
#include "corpus/internal/function_tables.hpp"

#include "corpus/internal/csv.hpp"
#include "corpus/internal/root_motion_intervals.hpp"
#include "tonality/roman_numeral.hpp"

#include <optional>

namespace tonvale {
namespace {

std::string header(const std::vector<std::string_view>& names) {
    std::string record;
    csv::append_record(record, names);
    return record;
}

} // namespace

// These are built at run time before main, so a static initialiser in another source file must not
// rely on them.
const std::string KEYS_HEADER = header({"piece", "from_measure", "to_measure", "key"});
const std::string NUMERAL_TRANSITIONS_HEADER = header({"from", "to", "count"});
const std::string ROOT_INTERVALS_HEADER = header({"interval", "count"});

std::string key_region_records(std::string_view name, const PieceFacts& piece) {
    std::string out;
    std::optional<Key> key;
    std::string from;
    std::string to;
    const auto close = [&] {
        if (key) {
            csv::append_record(out, {name, from, to, key_name(*key)});
        }
        // Without the reset a second call would write the same run twice; with it, closing when no
        // run is open does nothing.
        key.reset();
    };
    for (const EventFacts& event : piece.events) {
        if (!event.onset || !event.local_key) {
            close();
            continue;
        }
        if (key != event.local_key) {
            close();
            key = event.local_key;
            from = event.printed_measure;
        }
        to = event.printed_measure;
    }
    close();
    return out;
}

void count_functions(const PieceFacts& piece, CorpusTotals& totals) {
    std::string previous;
    std::optional<Key> previous_key;
    for (const EventFacts& event : piece.events) {
        if (event.local_key) {
            ++totals.key_events[key_name(*event.local_key)];
        }
        if (event.numeral.empty()) {
            continue;
        }
        const std::string numeral = numeral_without_inversion(event.numeral);
        // The numeral alone does not decide: V in one key followed by V in another counts as V to
        // V.
        if (!previous.empty() && (numeral != previous || event.local_key != previous_key)) {
            ++totals.numeral_transitions[{previous, numeral}];
        }
        previous = numeral;
        previous_key = event.local_key;
    }
}

std::string numeral_transitions_table(const CorpusTotals& totals) {
    std::string table = NUMERAL_TRANSITIONS_HEADER;
    for (const auto& [move, count] : totals.numeral_transitions) {
        // The record holds views only; the text made by to_string lives until the call has
        // returned.
        csv::append_record(table, {move.first, move.second, std::to_string(count)});
    }
    return table;
}

std::string root_intervals_table(const CorpusTotals& totals) {
    std::string table = ROOT_INTERVALS_HEADER;
    const auto counts = root_motion_by_interval(totals.root_motion);
    for (std::size_t interval = 0; interval < ROOT_INTERVAL_COUNT; ++interval) {
        csv::append_record(table,
                           {ROOT_INTERVAL_NAMES[interval], std::to_string(counts[interval])});
    }
    return table;
}

} // namespace tonvale
