#include "engine/analysis.hpp"

#include "engine/error.hpp"
#include "engine/musicxml_reader.hpp"
#include "harmony/note_table.hpp"
#include "provenance_checks.hpp"
#include "scoring/breakdown_checks.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tonvale {
namespace {

using testing::check_provenance;

// What every final event map must satisfy, whatever the score.
void check_final_events(const AnalysisResult& result, const std::string& where) {
    EXPECT_EQ(result.events.empty(), !result.messages.empty()) << where;
    for (const auto& [key, record] : result.events) {
        const std::string at = where + " bar " + std::to_string(key.bar) + " beat " +
                               std::to_string(key.beat) + " " + key.time_signature;
        const int numerator = std::stoi(key.time_signature);
        ASSERT_GE(key.bar, 1) << at;
        ASSERT_GE(key.beat, 1) << at;
        ASSERT_LE(key.beat, numerator) << at;
        std::set<std::string> roots;
        for (const auto& chord : record.chords) {
            auto parts = split_chord_name(chord);
            ASSERT_TRUE(parts.has_value()) << at << " " << chord;
            ASSERT_TRUE(roots.insert(std::string(parts->root)).second)
                << at << " two chords on " << parts->root;
            ASSERT_TRUE(record.chord_info.count(chord)) << at << " " << chord;
            EXPECT_GE(record.chord_info.at(chord).root_count, 0) << at;
        }
        ASSERT_EQ(record.chord_info.size(), record.chords.size()) << at;
        for (std::size_t i = 1; i < record.basses.size(); ++i) {
            ASSERT_LE(note_to_semitone(record.basses[i - 1]), note_to_semitone(record.basses[i]))
                << at;
        }
    }
}

TEST(AnalysisCorpus, BothModesOnEveryScore) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    AnalysisOptions event_mode;
    AnalysisOptions pedalled;
    pedalled.pedal_mode = "Auto";
    pedalled.min_duration = 0.25;
    AnalysisOptions segments;
    segments.analysis_mode = "time_segment";
    segments.segment_size = "half_beats";
    int scores = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::corpus_dir())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".xml" && ext != ".musicxml" && ext != ".mxl") {
            continue;
        }
        const std::string where = entry.path().string();
        try {
            const Score score = read_score(entry.path());
            ++scores;
            // Each analysis also runs with its provenance, which must leave it alike and
            // name the notes behind every event truthfully.
            const AnalysisResult events = check_provenance(score, event_mode, where).first;
            check_final_events(events, where);
            check_final_events(check_provenance(score, pedalled, where + " (Auto pedal)").first,
                               where + " (Auto pedal)");
            const AnalysisResult halves =
                check_provenance(score, segments, where + " (half beats)").first;
            check_final_events(halves, where + " (half beats)");
            // The strength and entropy breakdowns of both modes add up to the review.
            testing::check_breakdowns_add_up(events.events, where);
            testing::check_breakdowns_add_up(halves.events, where + " (half beats)");
            // Any real piece of some length holds a drive somewhere.
            if (score.elements.size() >= 100) {
                EXPECT_FALSE(events.events.empty()) << where;
            }
        } catch (const Error& error) {
            ADD_FAILURE() << where << ": " << error.what();
        }
    }
    EXPECT_GT(scores, 0);
}

} // namespace
} // namespace tonvale
