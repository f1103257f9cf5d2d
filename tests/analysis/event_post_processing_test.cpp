#include "analysis/internal/event_post_processing.hpp"

#include "analysis/analysis_option_rules.hpp"
#include "base/error.hpp"
#include "score_builders.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using namespace tonvale::testing;

using Names = FlatSet<std::string>;

RawEventRecord raw(Names chords, Names basses, FlatSet<int> notes = {}, FlatSet<int> pitches = {}) {
    return {std::move(chords), std::move(basses), std::move(notes), std::move(pitches)};
}

AnalysisOptions level(int sensitivity) {
    AnalysisOptions options;
    apply_sensitivity_level(options, sensitivity);
    return options;
}

// Chords of each final event, in key order.
std::vector<std::pair<EventKey, Names>> chords_of(const EventMap& events) {
    std::vector<std::pair<EventKey, Names>> result;
    for (const auto& [k, record] : events) {
        result.emplace_back(k, record.chords);
    }
    return result;
}

using Listing = std::vector<std::pair<EventKey, Names>>;

TEST(PostProcessing, RepeatedSingleRootIsDroppedInEventModeOnly) {
    const RawEventMap events = {{key(1, 1), raw({"G7"}, {"G"})},
                                {key(1, 2), raw({"Gm7"}, {"G"})},
                                {key(1, 3), raw({"C"}, {"C"})}};
    AnalysisOptions options;
    EXPECT_EQ(chords_of(_process_detected_events(events, options)),
              (Listing{{key(1, 1), {"G7"}}, {key(1, 3), {"C"}}}));
    options.analysis_mode = AnalysisMode::TimeSegment;
    EXPECT_EQ(chords_of(_process_detected_events(events, options)),
              (Listing{{key(1, 1), {"G7"}}, {key(1, 2), {"Gm7"}}, {key(1, 3), {"C"}}}));
}

TEST(PostProcessing, OneChordPerRoot) {
    const RawEventMap events = {
        {key(1, 1), raw({"G", "G7", "G7noroot", "Dm", "Xyz", "H7"}, {"G"})}};
    EXPECT_EQ(chords_of(_process_detected_events(events, {})),
              (Listing{{key(1, 1), {"Dm", "G7"}}}));

    // Two qualities outside the priority list tie: the first in text order stays.
    AnalysisOptions options;
    options.custom_strength_map = StrengthMap{{"7", 0}, {"m7", 0}, {"", 42}};
    EXPECT_EQ(
        chords_of(_process_detected_events({{key(1, 1), raw({"Cm7", "C7"}, {"C"})}}, options)),
        (Listing{{key(1, 1), {"C7"}}}));
    // A custom ranking decides between two known qualities.
    options.custom_strength_map = StrengthMap{{"7", 10}, {"m7", 20}};
    EXPECT_EQ(
        chords_of(_process_detected_events({{key(1, 1), raw({"Cm7", "C7"}, {"C"})}}, options)),
        (Listing{{key(1, 1), {"Cm7"}}}));
}

TEST(PostProcessing, RunsOfIdenticalChordsJoin) {
    const RawEventMap events = {{key(1, 1), raw({"G7", "Dm"}, {"G"})},
                                {key(1, 2), raw({"G7", "Dm"}, {"B"})}};
    const EventMap result = _process_detected_events(events, level(3));
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.at(key(1, 1)).chords, (Names{"Dm", "G7"}));
    EXPECT_EQ(result.at(key(1, 1)).basses, (std::vector<std::string>{"G", "B"}));
}

TEST(PostProcessing, CollapseByRootsAndBasses) {
    struct Case {
        const char* what;
        RawEventMap events;
        int sensitivity; // 0: the start-up thresholds
        Listing expected;
    };
    const RawEventMap two_drives_then_one = {{key(1, 1), raw({"G7", "D7"}, {"G"})},
                                             {key(1, 3), raw({"G7"}, {"G"})}};
    const RawEventMap non_drive_then_drive = {{key(1, 1), raw({}, {"C"})},
                                              {key(1, 2), raw({"G7"}, {"C", "G"})}};
    const std::vector<Case> cases = {
        {"rule (b) at start-up", two_drives_then_one, 0, {{key(1, 1), {"D7", "G7"}}}},
        {"apart at level 3",
         two_drives_then_one,
         3,
         {{key(1, 1), {"D7", "G7"}}, {key(1, 3), {"G7"}}}},
        {"rule (b): one root differs, half the basses shared",
         non_drive_then_drive,
         0,
         {{key(1, 1), {"G7"}}}},
        {"rule (c): no roots lie within any roots", non_drive_then_drive, 3, {{key(1, 1), {"G7"}}}},
        {"two non-drive events never merge",
         {{key(1, 1), raw({}, {"C"})}, {key(1, 2), raw({}, {"C"})}},
         7,
         {{key(1, 1), {}}, {key(1, 2), {}}}},
        {"neighbouring bars merge within distance 1",
         {{key(1, 1), raw({"G7", "D7"}, {"G"})}, {key(2, 1), raw({"G7"}, {"G"})}},
         0,
         {{key(1, 1), {"D7", "G7"}}}},
        {"bars two apart stay apart at distance 1",
         {{key(1, 1), raw({"G7", "D7"}, {"G"})}, {key(3, 1), raw({"G7"}, {"G"})}},
         0,
         {{key(1, 1), {"D7", "G7"}}, {key(3, 1), {"G7"}}}},
        {"bars two apart merge at level 7",
         {{key(1, 1), raw({"G7", "D7"}, {"G"})}, {key(3, 1), raw({"G7"}, {"G"})}},
         7,
         {{key(1, 1), {"D7", "G7"}}}},
        {"the stronger chord of a root wins a merge",
         {{key(1, 1), raw({"Gm7", "D7"}, {"G"})}, {key(1, 2), raw({"G7"}, {"G"})}},
         0,
         {{key(1, 1), {"D7", "G7"}}}},
        {"a chain merges into its first event",
         {{key(1, 1), raw({"C7"}, {"C"})},
          {key(1, 2), raw({"C7", "F7"}, {"C"})},
          {key(1, 3), raw({"F7"}, {"C"})}},
         0,
         {{key(1, 1), {"C7", "F7"}}}},
    };
    for (const auto& c : cases) {
        const AnalysisOptions options =
            c.sensitivity == 0 ? AnalysisOptions{} : level(c.sensitivity);
        EXPECT_EQ(chords_of(_process_detected_events(c.events, options)), c.expected) << c.what;
    }

    AnalysisOptions no_collapse;
    no_collapse.collapse_similar_events = false;
    EXPECT_EQ(_process_detected_events(two_drives_then_one, no_collapse).size(), 2u);
}

TEST(PostProcessing, MergedEventKeepsBassesAndMarksOfTheWholeGroup) {
    const RawEventMap events = {
        {key(1, 1), raw({}, {"C"}, {0, 4}, pitches({"C3", "E4"}))},
        {key(1, 2), raw({"C7"}, {"C", "G"}, {0, 4, 7, 10}, pitches({"C4", "G4", "Bb4"}))}};
    const EventMap result = _process_detected_events(events, {});
    ASSERT_EQ(result.size(), 1u);
    const EventRecord& record = result.at(key(1, 1));
    EXPECT_EQ(record.basses, (std::vector<std::string>{"C", "G"}));
    EXPECT_EQ(record.chord_info, (FlatMap<std::string, ChordInfo>{{"C7", {true, 2}}}));
}

TEST(PostProcessing, FinalRecords) {
    const RawEventMap events = {
        {key(1, 1), raw({"C7"}, {"B", "Bb", "G", "X", "A#"}, {0, 2, 4, 7, 10}, {48, 60, 64, 70})},
        {key(2, 1), raw({}, {"E"}, {4, 7, 11}, {52, 67, 71})}};
    AnalysisOptions options;
    options.collapse_similar_events = false;
    const EventMap result = _process_detected_events(events, options);
    EXPECT_EQ(result.at(key(1, 1)),
              (EventRecord{{"C7"}, {"G", "A#", "Bb", "B", "X"}, {{"C7", {false, 2}}}}));
    EXPECT_EQ(result.at(key(2, 1)), (EventRecord{{}, {"E"}, {}}));
}

TEST(PostProcessing, RejectsPitchesOutsideTheMidiRange) {
    EXPECT_THROW(
        _process_detected_events({{key(1, 1), raw({"C"}, {"C"}, {0, 4, 7}, {60, 200})}}, {}),
        Error);
}

} // namespace
} // namespace tonvale
