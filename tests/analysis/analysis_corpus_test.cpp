#include "analysis/analysis.hpp"

#include "base/bounded_file.hpp"
#include "base/error.hpp"
#include "harmony/note_table.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "provenance_checks.hpp"
#include "scoring/breakdown_checks.hpp"
#include "test_support.hpp"
#include "xml/mxl_archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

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

// Every element's source names a part and a measure of the score, the element starts in that
// measure (later only from a measure its part overfilled), its written pitches are MIDI
// pitches, and the report counts the notes and chords the timeline holds.
void check_sources(const Score& score, const std::string& where) {
    ASSERT_EQ(score.sources.size(), score.elements.size()) << where;
    std::set<std::pair<std::size_t, std::size_t>> overfilled; // part, measure
    for (const Realignment& realignment : score.realignments) {
        if (realignment.shift < Rational()) {
            overfilled.emplace(realignment.part_index, realignment.measure_index);
        }
    }
    // Without changes, every element of a part has the part's one transposition.
    const bool one_transposition = score.report.transposition_changes.count == 0;
    std::size_t notes = 0;
    std::size_t chords = 0;
    for (std::size_t i = 0; i < score.elements.size(); ++i) {
        const TimelineElement& element = score.elements[i];
        const ElementSource& source = score.sources[i];
        const std::string at = where + " element " + std::to_string(i);
        ASSERT_LT(source.part, score.parts.size()) << at;
        ASSERT_LT(source.measure, score.measures.size()) << at;
        EXPECT_GE(element.offset, score.measures[source.measure].offset) << at;
        if (source.measure + 1 < score.measures.size() &&
            !overfilled.count({source.part, source.measure})) {
            // A grace note after a measure's last note lies on the next bar line.
            const Rational& next = score.measures[source.measure + 1].offset;
            EXPECT_TRUE(element.offset < next ||
                        (element.offset == next && element.duration == Rational()))
                << at << " at " << element.offset.to_string() << ", next measure at "
                << next.to_string();
        }
        for (int pitch : element.pitches) {
            const int written = pitch - source.transposition;
            EXPECT_TRUE(written >= 0 && written <= 127) << at;
        }
        if (one_transposition) {
            EXPECT_EQ(source.transposition, score.parts[source.part].transposition) << at;
        }
        if (element.pitches.size() < 64) {
            EXPECT_EQ(source.tied_over >> element.pitches.size(), 0u) << at;
        }
        // Each pitch sounds as its letter with at most a double sharp or flat: a wrong
        // letter from a transposition lands further away.
        ASSERT_EQ(source.letters.size(), element.pitches.size()) << at;
        for (std::size_t k = 0; k < element.pitches.size(); ++k) {
            static constexpr std::string_view LETTERS = "CDEFGAB";
            static constexpr int NATURAL[] = {0, 2, 4, 5, 7, 9, 11};
            const std::size_t letter = LETTERS.find(source.letters[k]);
            if (letter != std::string_view::npos) {
                const int alter = ((element.pitches[k] - NATURAL[letter]) % 12 + 12) % 12;
                EXPECT_TRUE(alter <= 2 || alter >= 10)
                    << at << " pitch " << element.pitches[k] << " as " << source.letters[k];
            } else {
                EXPECT_EQ(source.letters[k], '?') << at;
            }
        }
        notes += element.pitches.size();
        chords += element.kind == TimelineElement::Kind::Chord ? 1 : 0;
    }
    EXPECT_EQ(score.report.notes, notes) << where;
    EXPECT_EQ(score.report.chords, chords) << where;
}

TEST(AnalysisCorpus, BothModesOnEveryScore) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    AnalysisOptions event_mode;
    AnalysisOptions pedalled;
    pedalled.pedal_mode = PedalMode::Auto;
    pedalled.min_duration = 0.25;
    AnalysisOptions segments;
    segments.analysis_mode = AnalysisMode::TimeSegment;
    segments.segment_size = SegmentSize::HalfBeats;
    int scores = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::corpus_dir())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".xml" && ext != ".musicxml" && ext != ".mxl") {
            continue;
        }
        const std::string where = entry.path().string();
        try {
            const Score score = read_score(entry.path(), ReadDetail::Sources);
            ++scores;
            check_sources(score, where);
            // Sources or not, the reader gives the analyses the same score.
            const Score plain = read_score(entry.path());
            EXPECT_EQ(plain.elements, score.elements) << where;
            EXPECT_EQ(plain.time_signatures, score.time_signatures) << where;
            EXPECT_EQ(plain.measures, score.measures) << where;
            EXPECT_EQ(plain.realignments, score.realignments) << where;
            // A score read as its file or its archive gives its document is the score the
            // document gives read whole.
            const std::string bytes = read_bounded_file(entry.path());
            const Score whole =
                parse_score_bytes(ext == ".mxl" ? extract_mxl_root(bytes).text : bytes);
            std::optional<Score> streamed =
                ext == ".mxl" ? read_mxl_as_it_inflates(bytes) : std::optional<Score>(plain);
            ASSERT_TRUE(streamed) << where;
            EXPECT_EQ(whole.elements, streamed->elements) << where;
            EXPECT_EQ(whole.time_signatures, streamed->time_signatures) << where;
            EXPECT_EQ(whole.measures, streamed->measures) << where;
            EXPECT_EQ(whole.parts, streamed->parts) << where;
            EXPECT_EQ(whole.report, streamed->report) << where;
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
