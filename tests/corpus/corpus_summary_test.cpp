#include "corpus/corpus_job.hpp"
#include "corpus/internal/corpus_totals.hpp"
#include "corpus/internal/root_motion_intervals.hpp"
#include "corpus/internal/summary_pdf.hpp"
#include "harmony/chord_families.hpp"
#include "harmony/chord_templates.hpp"

#include "corpus_scores.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tonvale {
namespace {

std::size_t row(std::string_view root) {
    return static_cast<std::size_t>(grid_row_of_root(root).value());
}

TEST(RootMotionIntervals, EveryIntervalHasItsClass) {
    const struct {
        std::string_view from, to;
        RootInterval interval;
    } cases[] = {{"C", "C", SAME_ROOT},   {"G", "C", DOWN_A_FIFTH},  {"F#", "B", DOWN_A_FIFTH},
                 {"C", "G", UP_A_FIFTH},  {"Db", "Ab", UP_A_FIFTH},  {"C", "Db", STEP_UP},
                 {"C", "D", STEP_UP},     {"D", "C", STEP_DOWN},     {"C", "B", STEP_DOWN},
                 {"C", "Eb", THIRD_UP},   {"C", "E", THIRD_UP},      {"C", "A", THIRD_DOWN},
                 {"E", "C", THIRD_DOWN},  {"C", "F#", TRITONE},      {"F#", "C", TRITONE},
                 {"Bb", "F", UP_A_FIFTH}, {"Ab", "Db", DOWN_A_FIFTH}};
    for (const auto& c : cases) {
        EXPECT_EQ(root_interval(row(c.from), row(c.to)), c.interval) << c.from << " to " << c.to;
    }
}

TEST(RootMotionIntervals, TableCountsAddUpByClass) {
    std::array<std::array<std::uint64_t, 12>, 12> motion{};
    motion[row("G")][row("C")] = 5;
    motion[row("D")][row("G")] = 2;
    motion[row("C")][row("G")] = 3;
    motion[row("C")][row("C")] = 1;
    motion[row("E")][row("Bb")] = 4;
    std::array<std::uint64_t, ROOT_INTERVAL_COUNT> expected{};
    expected[DOWN_A_FIFTH] = 7;
    expected[UP_A_FIFTH] = 3;
    expected[SAME_ROOT] = 1;
    expected[TRITONE] = 4;
    EXPECT_EQ(root_motion_by_interval(motion), expected);
}

TEST(CorpusTotals, DrivesAreCountedByTheQualityOfTheirName) {
    const auto quality = [](std::string_view name) {
        for (std::size_t i = 0; i < CHORDS().size(); ++i) {
            if (CHORDS()[i].quality == name) {
                return i;
            }
        }
        return CHORDS().size();
    };
    const struct {
        std::string_view drive;
        std::size_t quality;
    } cases[] = {{"C", quality("")},         {"Bb", quality("")},
                 {"A#m", quality("m")},      {"Bbm7", quality("m7")},
                 {"A7no3", quality("7no3")}, {"F#\u00f87", quality("\u00f87")},
                 {"Eb7b5", quality("7b5")},  {"G#7#5", quality("7#5")},
                 {"Dmaj7", quality("maj7")}, {"B7m9noroot", quality("7m9noroot")},
                 {"Xyz", CHORDS().size()},   {"H7", CHORDS().size()},
                 {"", CHORDS().size()},      {"C7sus4", CHORDS().size()}};
    for (const auto& c : cases) {
        CorpusTotals totals;
        totals.add_drive(c.drive);
        std::array<std::uint64_t, CHORD_QUALITIES> expected{};
        if (c.quality < expected.size()) {
            expected[c.quality] = 1;
        }
        EXPECT_EQ(totals.drives_by_quality, expected) << c.drive;
    }
}

TEST(SummaryPdf, HeadingIsReadBackFromTheSummary) {
    const SummaryHeading headings[] = {
        {"when-in-rome-dev", "Event mode \u00b7 Sensitivity: Default \u00b7 Pedal: Off"},
        {"a (b) \\ c, d%/#<>[]{}", "options (with) \\ signs"},
        {"Übung – 変奏曲 🎹", ""},
        {"", ""}};
    for (const SummaryHeading& heading : headings) {
        const SummaryHeading read = read_summary_heading(render_summary_pdf({}, heading));
        EXPECT_EQ(read.corpus, heading.corpus);
        EXPECT_EQ(read.options, heading.options);
    }
    const SummaryHeading none = read_summary_heading("%PDF-1.4 no heading here");
    EXPECT_TRUE(none.corpus.empty() && none.options.empty());
}

TEST(SummaryPdf, HeadingNamesTheCorpusAndTheOptionsInForce) {
    testing::TempDir input;
    std::filesystem::create_directories(input / "my scores");
    std::filesystem::create_directories(input / "more");
    testing::write_file(input / "my scores" / "a.xml", testing::cadence_score());
    testing::write_file(input / "more" / "b.xml", testing::cadence_score());
    const std::string defaults =
        "Event mode \u00b7 Sensitivity: Focus on clear changes \u00b7 Pedal: Off \u00b7 Triads: on";
    const auto with = [](auto change) {
        CorpusAnalysisSettings settings;
        change(settings);
        return settings;
    };
    const struct {
        std::vector<std::filesystem::path> roots;
        CorpusAnalysisSettings settings;
        SummaryHeading heading;
    } cases[] = {
        {{input / "my scores"}, {}, {"my scores", defaults}},
        {{input / "my scores/", input / "more" / "b.xml"}, {}, {"my scores, b.xml", defaults}},
        {{input / "more" / "."},
         with([](CorpusAnalysisSettings& s) {
             s.options.arpeggio_searching = false;
             s.options.min_duration = 0.5;
         }),
         {"more",
          defaults + " \u00b7 Arpeggio search: off \u00b7 Shortest note: 0.5 quarter notes"}},
        {{input / "more"},
         with([](CorpusAnalysisSettings& s) {
             s.options.analysis_mode = AnalysisMode::TimeSegment;
             s.options.include_anacrusis = false;
             s.options.arpeggio_searching = false;
             s.options.neighbour_notes_searching = false;
             s.options.remove_repeats = false;
             s.options.include_triads = false;
         }),
         {"more", "Time segments (beats) \u00b7 Sensitivity: Focus on clear changes \u00b7 Pedal: "
                  "Off \u00b7 Triads: off \u00b7 Repeats: kept"}},
        {{input / "more"},
         with([](CorpusAnalysisSettings& s) {
             s.options.include_non_drive_events = false;
             s.rule_params = RuleParams{};
         }),
         {"more", defaults + " \u00b7 Events without drives: left out \u00b7 Strengths and "
                             "bonuses: the preset's"}},
    };
    for (const auto& c : cases) {
        testing::TempDir out;
        CorpusRequest request;
        request.roots = c.roots;
        request.output_folder = out.path();
        request.settings = c.settings;
        run_corpus_job(request);
        const SummaryHeading heading =
            read_summary_heading(testing::read_file(out / "summary.pdf"));
        EXPECT_EQ(heading.corpus, c.heading.corpus);
        EXPECT_EQ(heading.options, c.heading.options);
    }
}

} // namespace
} // namespace tonvale
