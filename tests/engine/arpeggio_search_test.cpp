#include "engine/arpeggio_search.hpp"

#include "engine/event_scan.hpp"
#include "score_builders.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using namespace tonvale::testing;

// The scan followed by the arpeggio search, as the event-mode analysis runs them.
RawEventMap scan_and_search(const Score& score, const AnalysisOptions& options = {}) {
    const AnalysisContext context(score, options);
    WorkingEventMap events =
        scan_note_events(collect_event_mode_notes(score, options.min_duration), context);
    search_arpeggios(score, context, events);
    return to_raw_event_map(events);
}

RawEventMap scan_only(const Score& score, const AnalysisOptions& options = {}) {
    const AnalysisContext context(score, options);
    return to_raw_event_map(
        scan_note_events(collect_event_mode_notes(score, options.min_duration), context));
}

TEST(ArpeggioSearch, SuccessiveEighthsSpellG7) {
    const Score score = make_score({note("G3", at(0), at(0.5)), note("B3", at(0.5), at(0.5)),
                                    note("D4", at(1), at(0.5)), note("F4", at(1.5), at(0.5))});
    // G-B-D gives G; B-D-F gives G7noroot (block share 2 of 4), replacing the pitch
    // classes and adding the bass B; G-B-D-F gives G7 (share 3 of 4).
    EXPECT_EQ(scan_and_search(score), (RawEventMap{{key(1, 1),
                                                    {{"G", "G7", "G7noroot"},
                                                     {"B", "G"},
                                                     {2, 5, 7, 11},
                                                     pitches({"G3", "B3", "D4", "F4"})}}}));
}

TEST(ArpeggioSearch, RunsOnNotesTheDurationFilterDrops) {
    const Score score = make_score({note("C4", at(0), at(0.125)), note("E4", at(0.125), at(0.125)),
                                    note("G4", at(0.25), at(0.125))});
    AnalysisOptions options;
    options.min_duration = 0.5;
    EXPECT_EQ(scan_and_search(score, options),
              (RawEventMap{{key(1, 1), {{"C"}, {"C"}, {0, 4, 7}, pitches({"C4", "E4", "G4"})}}}));
}

TEST(ArpeggioSearch, SkippedWindows) {
    struct Case {
        const char* what;
        Score score;
    };
    const std::vector<Case> cases = {
        {"two notes at one offset",
         make_score({note("G3", at(0), at(0.5)), note("B3", at(0), at(0.5)),
                     note("D4", at(0.5), at(0.5))})},
        {"fewer than three pitch classes",
         make_score({note("G3", at(0), at(0.5)), note("D4", at(0.5), at(0.5)),
                     note("G4", at(1), at(0.5))})},
        {"no drive", make_score({note("C4", at(0), at(0.5)), note("D4", at(0.5), at(0.5)),
                                 note("E4", at(1), at(0.5))})},
        {"chord elements are not melodic notes",
         make_score({chord({"C4"}, at(0), at(0.5)), chord({"E4"}, at(0.5), at(0.5)),
                     chord({"G4"}, at(1), at(0.5))})},
        // Its notes fall under G7 (beat 1) and C (beat 2).
        {"unstable harmony",
         make_score({chord({"G3", "B3", "D4", "F4"}, at(0), at(1)),
                     chord({"C4", "E4", "G4"}, at(1), at(1)), note("C5", at(0.5), at(0.5)),
                     note("E5", at(1), at(0.5)), note("G5", at(1.5), at(0.5))})},
        // A major shares 1 of 5 pitch classes with the C major block, and A is not in it.
        {"unlike the block event",
         make_score({chord({"C4", "E4", "G4"}, at(0), at(0.5)), note("A4", at(0.5), at(0.125)),
                     note("C#5", at(0.625), at(0.125)), note("E5", at(0.75), at(0.125))})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan_and_search(c.score), scan_only(c.score)) << c.what;
    }
}

TEST(ArpeggioSearch, AcceptedWhenARootSoundsInTheBlock) {
    // E major shares 1 of 5 pitch classes with the C major block, but E sounds in it.
    const Score score =
        make_score({chord({"C4", "E4", "G4"}, at(0), at(0.5)), note("E4", at(0.5), at(0.125)),
                    note("G#4", at(0.625), at(0.125)), note("B4", at(0.75), at(0.125))});
    EXPECT_EQ(scan_and_search(score),
              (RawEventMap{{key(1, 1),
                            {{"C", "E"}, {"C", "E"}, {4, 8, 11}, pitches({"E4", "G#4", "B4"})}}}));
}

TEST(ArpeggioSearch, BlockSimilarityThreshold) {
    // A minor shares C and E (2 of 4) with the C major block; A is not in the block.
    const Score score =
        make_score({chord({"C4", "E4", "G4"}, at(0), at(0.5)), note("A4", at(0.5), at(0.125)),
                    note("C5", at(0.625), at(0.125)), note("E5", at(0.75), at(0.125))});
    AnalysisOptions options;
    EXPECT_EQ(scan_and_search(score, options).at(key(1, 1)).chords,
              (std::set<std::string>{"Am", "C"}));
    options.arpeggio_block_similarity_threshold = 0.6;
    EXPECT_EQ(scan_and_search(score, options), scan_only(score, options));
}

} // namespace
} // namespace tonvale
