#include "analysis/internal/arpeggio_search.hpp"

#include "analysis/event_scan.hpp"
#include "harmony/chord_recognition.hpp"
#include "harmony/note_table.hpp"
#include "harmony/strength_map.hpp"
#include "random_scores.hpp"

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
              (FlatSet<std::string>{"Am", "C"}));
    options.arpeggio_block_similarity_threshold = 0.6;
    EXPECT_EQ(scan_and_search(score, options), scan_only(score, options));
}

// The search as a plain walk with a map look-up for every note of every window.
RawEventMap reference_search(const Score& score, const AnalysisOptions& options, RawEventMap raw) {
    const TimeSignatureList metre = build_time_signatures(score);
    const auto priority = get_effective_priority_list(options.custom_strength_map);
    std::vector<const TimelineElement*> notes;
    for (const auto& element : score.elements) {
        if (element.kind == TimelineElement::Kind::Note) {
            notes.push_back(&element);
        }
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto* a, const auto* b) { return a->offset < b->offset; });
    auto key_of = [&](const TimelineElement* note) {
        return offset_to_bar_beat(note->offset.to_double(), metre);
    };
    for (std::size_t size : {3u, 4u}) {
        for (std::size_t i = 0; i + size <= notes.size(); ++i) {
            bool rising = true;
            std::set<int> classes, window_pitches;
            for (std::size_t k = 0; k < size; ++k) {
                rising = rising && (k == 0 || notes[i + k - 1]->offset < notes[i + k]->offset);
                classes.insert(notes[i + k]->pitches[0] % 12);
                window_pitches.insert(notes[i + k]->pitches[0]);
            }
            if (!rising || classes.size() < 3) {
                continue;
            }
            const auto chords = detect_chords(classes, {}, options.include_triads, priority);
            if (chords.empty()) {
                continue;
            }
            const EventKey k = key_of(notes[i]);
            std::vector<FlatSet<std::string>> collected;
            for (std::size_t n = 0; n < size; ++n) {
                auto it = raw.find(key_of(notes[i + n]));
                if (it != raw.end() && !it->second.chords.empty()) {
                    collected.push_back(it->second.chords);
                }
            }
            if (std::any_of(collected.begin(), collected.end(),
                            [&](const auto& c) { return c != collected.front(); })) {
                continue;
            }
            auto block = raw.find(k);
            if (block != raw.end() && !block->second.event_notes.empty()) {
                const auto& notes_there = block->second.event_notes;
                FlatSet<int> all = notes_there;
                all.insert(classes.begin(), classes.end());
                std::size_t common = 0;
                for (int pc : classes) {
                    common += notes_there.count(pc);
                }
                bool root_sounds = std::any_of(chords.begin(), chords.end(), [&](const auto& c) {
                    return notes_there.count(*note_to_semitone(split_chord_name(c)->root)) > 0;
                });
                if (static_cast<double>(common) / all.size() <
                        options.arpeggio_block_similarity_threshold &&
                    !root_sounds) {
                    continue;
                }
            }
            RawEventRecord& record = raw[k];
            record.chords.insert(chords.begin(), chords.end());
            record.event_notes = {classes.begin(), classes.end()};
            record.event_pitches = {window_pitches.begin(), window_pitches.end()};
            record.basses.insert(semitone_to_note(*window_pitches.begin() % 12));
        }
    }
    return raw;
}

TEST(ArpeggioSearch, MatchesAPlainWalkOnRandomScores) {
    std::mt19937 random(99);
    int extended = 0;
    for (int round = 0; round < 200; ++round) {
        Score score = random_score(random, 8 + round % 40, 1 + round % 4, round % 3 == 0);
        if (round % 2 == 1) {
            std::shuffle(score.elements.begin(), score.elements.end(), random);
        }
        AnalysisOptions options;
        options.include_triads = round % 5 != 0;
        options.arpeggio_block_similarity_threshold = round % 4 == 0 ? 0.75 : 0.5;
        options.pedal_mode = round % 3 == 0 ? PedalMode::EveryBar : PedalMode::Off;
        const RawEventMap scanned = scan_only(score, options);
        const RawEventMap found = scan_and_search(score, options);
        EXPECT_EQ(found, reference_search(score, options, scanned)) << round;
        extended += found != scanned ? 1 : 0;
    }
    // The generator must reach the accepting path for the comparison to mean something.
    EXPECT_GT(extended, 20);
}

} // namespace
} // namespace tonvale
