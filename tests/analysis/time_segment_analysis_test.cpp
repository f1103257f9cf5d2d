#include "analysis/time_segment_analysis.hpp"

#include "analysis/analysis.hpp"
#include "score_builders.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using namespace tonvale::testing;

RawEventMap segments_of(const Score& score, SegmentSize size) {
    AnalysisOptions options;
    options.analysis_mode = AnalysisMode::TimeSegment;
    options.segment_size = size;
    return to_raw_event_map(collect_time_segment_events(score, AnalysisContext(score, options)));
}

TEST(TimeSegments, HeldTriadPerBeatAndPerBar) {
    const Score score = make_score({chord({"C4", "E4", "G4"}, at(0), at(4))});
    const RawEventRecord c_major{{"C"}, {"C"}, {0, 4, 7}, pitches({"C4", "E4", "G4"})};
    EXPECT_EQ(segments_of(score, SegmentSize::Beats), (RawEventMap{{key(1, 1), c_major},
                                                                   {key(1, 2), c_major},
                                                                   {key(1, 3), c_major},
                                                                   {key(1, 4), c_major}}));
    EXPECT_EQ(segments_of(score, SegmentSize::Bars), (RawEventMap{{key(1, 1), c_major}}));
}

TEST(TimeSegments, HalfBeatsKeepTheSecondHalfOfABeat) {
    const Score score = make_score(
        {chord({"C4", "E4", "G4"}, at(0), at(0.5)), chord({"D4", "F4", "A4"}, at(0.5), at(0.5))});
    EXPECT_EQ(segments_of(score, SegmentSize::HalfBeats),
              (RawEventMap{{key(1, 1), {{"Dm"}, {"D"}, {2, 5, 9}, pitches({"D4", "F4", "A4"})}}}));
    // Only a record replaces a record: a silent second half leaves the first half's.
    const Score first_half_only = make_score(
        {chord({"C4", "E4", "G4"}, at(0), at(0.5)), chord({"D4", "F4", "A4"}, at(1), at(0.5))});
    EXPECT_EQ(segments_of(first_half_only, SegmentSize::HalfBeats).at(key(1, 1)).chords,
              (FlatSet<std::string>{"C"}));
}

TEST(TimeSegments, CountsDistinctPitchesNotPitchClasses) {
    // Three pitches, two pitch classes: a non-drive record.
    EXPECT_EQ(
        segments_of(make_score({chord({"C4", "C5", "E4"}, at(0), at(1))}), SegmentSize::Beats),
        (RawEventMap{{key(1, 1), {{}, {"C"}, {0, 4}, pitches({"C4", "C5", "E4"})}}}));
    // Two pitches: nothing.
    EXPECT_EQ(segments_of(make_score({chord({"C4", "E4"}, at(0), at(1))}), SegmentSize::Beats),
              RawEventMap{});
}

TEST(TimeSegments, NotesTouchingASegmentBoundaryStayOut) {
    // E ends where beat 2 starts and G starts where beat 1 ends; a zero-length B inside
    // beat 2 does count.
    const Score score =
        make_score({note("C4", at(0), at(2)), note("E4", at(0), at(1)), note("G4", at(1), at(1)),
                    note("A3", at(0), at(2)), note("B4", at(1.5), at(0))});
    const RawEventMap raw = segments_of(score, SegmentSize::Beats);
    EXPECT_EQ(raw.at(key(1, 1)).event_pitches, pitches({"A3", "C4", "E4"}));
    EXPECT_EQ(raw.at(key(1, 2)).event_pitches, pitches({"A3", "C4", "G4", "B4"}));
}

TEST(TimeSegments, EmptyResultsAndIgnoredOptions) {
    AnalysisOptions options;
    options.analysis_mode = AnalysisMode::TimeSegment;
    const AnalysisResult nothing = analyze_musicxml_time_segments(Score{}, options);
    EXPECT_EQ(nothing.messages,
              (std::vector<std::string>{"No matching chords found in time segments."}));
    EXPECT_TRUE(nothing.events.empty());

    const Score score =
        make_score({chord({"C4", "E4", "G4"}, at(0), at(0.25)), note("D4", at(1), at(1)),
                    chord({"G3", "B3", "F4"}, at(2), at(2))});
    const AnalysisResult plain = analyze_musicxml_time_segments(score, options);
    options.min_duration = 1.0;
    options.pedal_mode = PedalMode::EveryBar;
    options.include_anacrusis = true;
    options.arpeggio_searching = true;
    options.neighbour_notes_searching = true;
    EXPECT_EQ(analyze_musicxml_time_segments(score, options).events, plain.events);
    EXPECT_EQ(plain.events.size(), 3u);
}

} // namespace
} // namespace tonvale
