#include "corpus/event_table.hpp"

#include "corpus/internal/corpus_tables.hpp"

namespace tonvale {

std::string piece_events_table(std::string_view piece, const Score& score, const EventMap& events,
                               const EventOnsets& onsets, const CorpusAnalysisSettings& settings) {
    CorpusTotals totals;
    const ScoreFile file{{}, std::string(piece), {}, {}, {}};
    const PieceRecords records =
        piece_records(file, piece_facts(score, events, onsets, settings), 0.0, false, totals);
    return EVENTS_HEADER + records.events;
}

} // namespace tonvale
