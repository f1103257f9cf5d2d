#include "analysis/analysis_option_rules.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

TEST(SensitivityLevels, TextsAndThresholds) {
    struct Row {
        const char* text;
        int level;
        double jaccard, bass;
        int bars, diff;
    };
    const std::vector<Row> rows = {
        {"Record all variations", 1, 0.95, 0.85, 0, 0},
        {"Capture small changes", 2, 0.9, 0.8, 0, 0},
        {"Default", 3, 0.85, 0.7, 0, 0},
        {"Focus on clear changes", 5, 0.6, 0.5, 1, 1},
        {"Show only major shifts", 7, 0.45, 0.25, 2, 2},
        {"Something else", 3, 0.85, 0.7, 0, 0},
    };
    for (const auto& row : rows) {
        AnalysisOptions options;
        options.collapse_similar_events = false;
        apply_sensitivity_level(options, sensitivity_level_from_text(row.text));
        EXPECT_EQ(options.collapse_sensitivity_pos, row.level) << row.text;
        EXPECT_TRUE(options.collapse_similar_events);
        EXPECT_EQ(options.merge_jaccard_threshold, row.jaccard) << row.text;
        EXPECT_EQ(options.merge_bass_overlap, row.bass) << row.text;
        EXPECT_EQ(options.merge_bar_distance, row.bars) << row.text;
        EXPECT_EQ(options.merge_diff_max, row.diff) << row.text;
    }
    // Levels 4 and 6 do not exist.
    EXPECT_EQ(sensitivity_level(4).level, 3);
    EXPECT_EQ(sensitivity_level(6).text, "Default");
}

TEST(SensitivityLevels, StartUpThresholdsAreLevelFivesUnderLevelThree) {
    AnalysisOptions options;
    EXPECT_EQ(options.collapse_sensitivity_pos, 3);
    const SensitivityLevel& five = sensitivity_level(5);
    EXPECT_EQ(options.merge_jaccard_threshold, five.merge_jaccard_threshold);
    EXPECT_EQ(options.merge_bass_overlap, five.merge_bass_overlap);
    EXPECT_EQ(options.merge_bar_distance, five.merge_bar_distance);
    EXPECT_EQ(options.merge_diff_max, five.merge_diff_max);
    // Applying the stored level unchanged moves to level 3's own thresholds.
    apply_sensitivity_level(options, options.collapse_sensitivity_pos);
    EXPECT_EQ(options.merge_jaccard_threshold, 0.85);
    EXPECT_EQ(options.merge_bar_distance, 0);
}

TEST(SensitivityLevels, TheLevelInForceIsTheOneWhoseThresholdsTheOptionsHold) {
    AnalysisOptions options;
    EXPECT_EQ(sensitivity_level_in_force(options), 5); // stored 3, thresholds of 5
    for (int level : {1, 2, 3, 5, 7}) {
        apply_sensitivity_level(options, level);
        EXPECT_EQ(sensitivity_level_in_force(options), level);
    }
    options.merge_bar_distance = 9; // no row has these: the stored level
    EXPECT_EQ(sensitivity_level_in_force(options), 7);
}

TEST(OptionsSummary, NamesModeSensitivityPedalTriadsAndFunctions) {
    AnalysisOptions options;
    EXPECT_EQ(options_summary(options),
              "Event mode · Sensitivity: Focus on clear changes · Pedal: Off · Triads: on");
    options.analysis_mode = AnalysisMode::TimeSegment;
    options.segment_size = SegmentSize::Bars;
    options.pedal_mode = PedalMode::HalfBar;
    options.include_triads = false;
    apply_sensitivity_level(options, 1);
    EXPECT_EQ(options_summary(options), "Time segments (bars) · Sensitivity: Record all variations"
                                        " · Pedal: Half Bar · Triads: off");
    options.functions = true;
    EXPECT_EQ(options_summary(options), "Time segments (bars) · Sensitivity: Record all variations"
                                        " · Pedal: Half Bar · Triads: off · Functions: on");
}

TEST(DurationFilter, TextsToMinimumDuration) {
    EXPECT_EQ(min_duration_from_text("32nd notes"), 0.125);
    EXPECT_EQ(min_duration_from_text("16th notes"), 0.25);
    EXPECT_EQ(min_duration_from_text("8th notes"), 0.5);
    EXPECT_EQ(min_duration_from_text("Quarter notes"), 1.0);
    EXPECT_EQ(min_duration_from_text("Half notes"), 0.5);
    EXPECT_EQ(min_duration_for_filter(false, "Quarter notes"), 0.0);
    EXPECT_EQ(min_duration_for_filter(true, "Quarter notes"), 1.0);
}

TEST(AnalysisModeRule, TimeSegmentSwitchesOffTheEventOnlySearches) {
    AnalysisOptions options;
    options.analysis_mode = AnalysisMode::TimeSegment;
    options.min_duration = 0.5;
    options.pedal_mode = PedalMode::Auto;
    apply_analysis_mode_rule(options);
    EXPECT_FALSE(options.include_anacrusis);
    EXPECT_FALSE(options.arpeggio_searching);
    EXPECT_FALSE(options.neighbour_notes_searching);
    // Left as chosen, though the time-segment analysis ignores them.
    EXPECT_EQ(options.min_duration, 0.5);
    EXPECT_EQ(options.pedal_mode, PedalMode::Auto);

    AnalysisOptions event_mode;
    event_mode.arpeggio_searching = false;
    apply_analysis_mode_rule(event_mode);
    EXPECT_TRUE(event_mode.include_anacrusis);
    EXPECT_FALSE(event_mode.arpeggio_searching);
    EXPECT_TRUE(event_mode.neighbour_notes_searching);
}

} // namespace
} // namespace tonvale
