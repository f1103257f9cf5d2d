#include "base/error.hpp"
#include "scoring/entropy_analyzer.hpp"
#include "scoring/internal/strength_rules.hpp"
#include "scoring/rule_parameters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonvale {
namespace {

using Lines = std::vector<std::string>;

const std::string HEADER = "Event/Chord                         | base   | F1   | F2   | F3   | "
                           "F4   | F5   | F6   | F7   | Total ";
const std::string SEPARATOR = "------------------------------------+--------+------+------+------+"
                              "------+------+------+------+-------";
const std::string LEGEND =
    "Legend for Entropy Grid:\n"
    "  Factor 1 - Is the drive supported by the bass?\n"
    "  Factor 2 - Tonic-dominant relationship (configurable)\n"
    "  Factor 3 - How often is the drive recurring?\n"
    "  Factor 4 - How often is the drive discharging?\n"
    "  Factor 5 - Is the drive articulated as a clean stack in the texture? \u2705\n"
    "  Factor 6 - Was the drive itself, or its dominant in the previous event?\n"
    "  Factor 7 - Is the root of the drive doubled at the octave? \u00b2\n";

EventRecord event(FlatSet<std::string> chords, std::vector<std::string> basses = {},
                  FlatMap<std::string, ChordInfo> info = {}) {
    return {std::move(chords), std::move(basses), std::move(info)};
}

EventKey at(int bar, int beat = 1) {
    return {bar, beat, "4/4"};
}

// The logger calls of one stage-1 listing.
Lines stage1(const EventMap& events, std::optional<RuleParams> rules = std::nullopt,
             std::optional<StrengthMap> strengths = std::nullopt) {
    Lines lines;
    EntropyAnalyzer scorer(
        events, [&lines](const std::string& line) { lines.push_back(line); }, std::move(strengths),
        std::move(rules));
    scorer.step_stage1_strengths(true);
    return lines;
}

// The cells of the row of `label` (event label and chord), blanks trimmed.
Lines row_cells(const Lines& lines, const std::string& label) {
    for (const std::string& line : lines) {
        Lines cells;
        std::string cell;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = line.find(" | ", start);
            cell = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            const auto first = cell.find_first_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first));
            if (bar == std::string::npos) {
                break;
            }
            start = bar + 3;
        }
        if (cells.size() == 10 && cells[0] == label) {
            return cells;
        }
    }
    ADD_FAILURE() << "no row " << label;
    return {};
}

RuleParams dialog_rules_with(std::initializer_list<std::pair<std::string_view, RuleValue>> set) {
    RuleParams rules = DEFAULT_RULE_PARAMS();
    for (const auto& [key, value] : set) {
        set_rule_param(rules, key, value);
    }
    return rules;
}

TEST(Stage1Listing, WorkedExampleByteForByte) {
    const EventMap events = {
        {at(1), event({"G7"}, {"G"}, {{"G7", {true, 2}}})},
        {at(2), event({"C7"}, {"C"}, {{"C7", {false, 1}}})},
        {at(3), event({"G7"}, {"B"}, {{"G7", {false, 1}}})},
    };
    std::string text;
    EntropyAnalyzer scorer(events, [&text](const std::string& line) { text += line + "\n"; });
    scorer.step_stage1_strengths(true);
    const std::string expected =
        HEADER + "\n" + SEPARATOR + "\n" +
        "             Bar 1, Beat 1 (4/4) G7 |    100 |  +20 |      |      |      |  +50 |      "
        "|  +33 |    203\n"
        "             Bar 2, Beat 1 (4/4) C7 |    100 |  +20 |      |      |      |      |  +50 "
        "|      |    170\n"
        "             Bar 3, Beat 1 (4/4) G7 |    100 |      |      |  +20 |  +50 |      |      "
        "|      |    170\n"
        "\n"
        "Average entropy = 0.000 bits\n"
        "Maximum entropy = 0.000 bits\n" +
        LEGEND + "\n";
    EXPECT_EQ(text, expected);
}

TEST(Stage1Listing, EmptyMap) {
    EXPECT_EQ(stage1({}), (Lines{HEADER, SEPARATOR, "", "Average entropy = 0.000 bits",
                                 "Maximum entropy = 0.000 bits", LEGEND}));
}

TEST(Stage1Listing, RepetitionCountsEarlierDrivesOnTheRootOverAllQualities) {
    const EventMap events = {
        {at(1), event({"G7"})},
        {at(2), event({"Gm"})},
        {at(3), event({"G"})},
        {at(4), event({"A7"})}, // breaks Factor 6, not the counter
    };
    const Lines lines = stage1(events);
    EXPECT_EQ(row_cells(lines, "Bar 1, Beat 1 (4/4) G7")[4], "");
    EXPECT_EQ(row_cells(lines, "Bar 2, Beat 1 (4/4) Gm")[4], "+20");
    EXPECT_EQ(row_cells(lines, "Bar 3, Beat 1 (4/4) G")[4], "+40");
    EXPECT_EQ(row_cells(lines, "Bar 3, Beat 1 (4/4) G")[9], "82"); // 42 + 40
}

TEST(Stage1Listing, SameChordAndDominantBothApplyButTheCellShowsTheFirst) {
    const EventMap events = {{at(1), event({"C7", "G7"})}, {at(2), event({"C7"})}};
    const Lines lines = stage1(events);
    const Lines cells = row_cells(lines, "Bar 2, Beat 1 (4/4) C7");
    EXPECT_EQ(cells[7], "+33");
    EXPECT_EQ(cells[9], "153"); // 100 + 20 (Factor 3: one earlier C) + 33
}

TEST(Stage1Listing, ResolutionRoundsHalvesToEven) {
    const EventMap events = {
        {at(1), event({"D7"})}, {at(2), event({"G7"})}, {at(3), event({"C"})},
        {at(4), event({"G7"})}, {at(5), event({"C"})},  {at(6), event({"G"})},
        {at(7), event({"C"})},  {at(8), event({"Dm"})}, {at(9), event({"G7", "D7"})},
    };
    const RuleParams rules = dialog_rules_with({{RULE4_RESOLUTION_MAX, std::int64_t{10}}});
    const Lines lines = stage1(events, rules);
    // Before bar 9: G->C three times, D->G once: ratio 0.75 for G, 0.25 for D.
    EXPECT_EQ(row_cells(lines, "Bar 9, Beat 1 (4/4) G7")[5], "+8");
    EXPECT_EQ(row_cells(lines, "Bar 9, Beat 1 (4/4) D7")[5], "+2");
    // C never left by a rising fourth: no cell although resolutions were counted.
    EXPECT_EQ(row_cells(lines, "Bar 7, Beat 1 (4/4) C")[5], "");
}

TEST(Stage1Listing, EventWithoutDrivesBreaksContinuationAndResolution) {
    const EventMap events = {{at(1), event({"G7"})},
                             {at(2), event({}, {"C"})},
                             {at(3), event({"C7"})},
                             {at(4), event({"G7"})}};
    const Lines lines = stage1(events);
    const Lines c7 = row_cells(lines, "Bar 3, Beat 1 (4/4) C7");
    EXPECT_EQ(c7[7], "");                                         // no Factor 6
    EXPECT_EQ(row_cells(lines, "Bar 4, Beat 1 (4/4) G7")[5], ""); // no resolution counted
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("Bar 2,") != std::string::npos; }),
        0);
}

TEST(Stage1Listing, ZeroPointsStillShowForFactorsReportedRegardless) {
    RuleParams zero = DEFAULT_RULE_PARAMS();
    for (auto& [key, value] : zero) {
        if (key != RULE2_SELECTED_TONIC) {
            value = std::int64_t{0};
        }
    }
    set_rule_param(zero, RULE2_SELECTED_TONIC, std::string("C"));
    const EventMap events = {
        {at(1), event({"G7", "D7"}, {"G"}, {{"G7", {true, 2}}})},
        {at(2), event({"G7", "C7"}, {"G"}, {{"G7", {true, 5}}})},
    };
    const Lines lines = stage1(events, zero);
    const Lines second = row_cells(lines, "Bar 2, Beat 1 (4/4) G7");
    EXPECT_EQ(second, (Lines{"Bar 2, Beat 1 (4/4) G7", "100", "+0", "+0", "", "", "+0", "+0", "+0",
                             "100"}));
    // C7 after G7: Factor 6b with 0 points; Factors 3 and 4 show nothing at 0.
    EXPECT_EQ(row_cells(lines, "Bar 2, Beat 1 (4/4) C7")[7], "+0");
}

TEST(Stage1Listing, DefaultsBeforeAndAfterTheDialog) {
    const EventMap events = {{at(1), event({"G7"})}, {at(2), event({"G7"})}};
    // Scoring defaults: Factor 3 gives 20, Factor 6a 33.
    Lines cells = row_cells(stage1(events), "Bar 2, Beat 1 (4/4) G7");
    EXPECT_EQ(cells[4], "+20");
    EXPECT_EQ(cells[7], "+33");
    // Dialog defaults as confirmed untouched: 2 and 5.
    cells = row_cells(stage1(events, DEFAULT_RULE_PARAMS()), "Bar 2, Beat 1 (4/4) G7");
    EXPECT_EQ(cells[4], "+2");
    EXPECT_EQ(cells[7], "+5");
    // A map lacking keys falls back to the dialog defaults key by key.
    cells = row_cells(stage1(events, RuleParams{{std::string(RULE6_SAME_CHORD), std::int64_t{7}}}),
                      "Bar 2, Beat 1 (4/4) G7");
    EXPECT_EQ(cells[4], "+2");
    EXPECT_EQ(cells[7], "+7");
}

TEST(Stage1Listing, EntropyLinesGroupEqualScores) {
    struct Case {
        EventRecord record;
        std::string average;
    };
    const std::vector<Case> cases = {
        {event({"C7", "G7"}, {"C", "G"}), "0.000"},             // 120 and 120
        {event({"C7", "G7"}, {"C"}), "1.000"},                  // 120 and 100
        {event({"C7", "Dm", "G7"}, {"C"}), "1.585"},            // three different
        {event({"C7", "D7", "G7", "Am"}, {"C", "D"}), "1.500"}, // 120, 120, 100, 35
    };
    for (const auto& c : cases) {
        const Lines lines = stage1({{at(1), c.record}});
        EXPECT_EQ(lines[lines.size() - 3], "Average entropy = " + c.average + " bits");
    }
    const Lines both =
        stage1({{at(1), event({"C7", "G7"})}, {at(2), event({"C7", "Dm", "G7"}, {"C"})}});
    EXPECT_EQ(both[both.size() - 3], "Average entropy = 0.792 bits");
    EXPECT_EQ(both[both.size() - 2], "Maximum entropy = 1.585 bits");
}

TEST(Stage1Listing, RootCountFactor) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, ""}, {1, ""}, {2, "+33"}, {3, "+50"}, {5, "+50"}};
    for (const auto& [count, cell] : cases) {
        const Lines lines = stage1({{at(1), event({"C7"}, {}, {{"C7", {false, count}}})}});
        EXPECT_EQ(row_cells(lines, "Bar 1, Beat 1 (4/4) C7")[8], cell) << count;
    }
}

TEST(Stage1Listing, UnknownQualityScoresBaseZeroAndFractionsShowTwoDecimals) {
    RuleParams rules = DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE1_BASS_SUPPORT, 2.5);
    const Lines lines = stage1({{at(1), event({"Csus4", "E7"}, {"C"})}}, rules);
    EXPECT_EQ(row_cells(lines, "Bar 1, Beat 1 (4/4) Csus4"),
              (Lines{"Bar 1, Beat 1 (4/4) Csus4", "0", "+2.5", "", "", "", "", "", "", "2.50"}));
}

TEST(Stage1Listing, UnreadableRootsWarnBeforeTheTable) {
    // "H7" has no note; "E#7" reads E#, which has no pitch in the sharp cycle.
    const EventMap events = {{at(1), event({"E#7", "H7"})}, {at(2), event({"A7", "C7"})}};
    const Lines lines = stage1(events);
    const Lines expected_start = {
        "[Warning] _fourth_up: unknown note 'E#' from chord 'E#'",
        "[Warning] _fourth_up: unknown note 'E#' from chord 'E#'",
        "[Warning] _fourth_up: cannot extract root note from 'H'",
        "[Warning] _fourth_up: cannot extract root note from 'H'",
        HEADER,
    };
    ASSERT_GE(lines.size(), expected_start.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5), expected_start);
}

TEST(Stage1Listing, TextPointsAreAnError) {
    RuleParams rules = DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE5_CLEAN_VOICING, std::string("ten"));
    const EventMap events;
    EXPECT_THROW(EntropyAnalyzer(
                     events, [](const std::string&) {}, std::nullopt, rules),
                 Error);
}

TEST(Stage1Listing, LongLabelsAreNotCut) {
    const EventMap events = {{{123456, 12, "12/8"}, event({"A#m7b5xyz"})}};
    const Lines lines = stage1(events);
    EXPECT_EQ(lines[2].substr(0, 39), "Bar 123456, Beat 12 (12/8) A#m7b5xyz | ");
}

TEST(Stage1Listing, WidthsCountCharactersNotBytes) {
    const Lines lines = stage1({{at(1), event({"B\u00f87"})}});
    EXPECT_EQ(lines[2].substr(0, 39), std::string(12, ' ') + "Bar 1, Beat 1 (4/4) B\u00f87 | ");
}

TEST(Stage1Listing, CellsShowTheFirstSignedNumberOfTheirMessage) {
    // A signed number in a chord name, a tonic text or a points text comes before the
    // points in the message, so the cell (and the total) takes it.
    struct Case {
        std::string what;
        RuleParams rules;
        EventMap events;
        std::string label;
        Lines cells;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"signed number in the chord",
         DEFAULT_RULE_PARAMS(),
         {{at(1), event({"C+5"}, {"C"}, {{"C+5", {true, 2}}})}},
         "Bar 1, Beat 1 (4/4) C+5",
         {"Bar 1, Beat 1 (4/4) C+5", "0", "+5", "", "", "", "+5", "", "+5", "15"}},
        {"a number in the chord without a sign",
         DEFAULT_RULE_PARAMS(),
         {{at(1), event({"C7"}, {"C"})}, {at(2), event({"C7"}, {"C"})}},
         "Bar 2, Beat 1 (4/4) C7",
         {"Bar 2, Beat 1 (4/4) C7", "100", "+20", "", "+2", "", "", "+5", "", "127"}},
        {"same chord again: the chord's number, the root's repetition points",
         DEFAULT_RULE_PARAMS(),
         {{at(1), event({"G-3"})}, {at(2), event({"G-3"})}},
         "Bar 2, Beat 1 (4/4) G-3",
         {"Bar 2, Beat 1 (4/4) G-3", "0", "", "", "+2", "", "", "-3", "", "-1"}},
        {"dominant name with a number",
         DEFAULT_RULE_PARAMS(),
         {{at(1), event({"G+1.25x"})}, {at(2), event({"C+1.25x"})}},
         "Bar 2, Beat 1 (4/4) C+1.25x",
         {"Bar 2, Beat 1 (4/4) C+1.25x", "0", "", "", "", "", "", "+1.25", "", "1.25"}},
        {"signed number in the tonic text",
         dialog_rules_with({{RULE2_SELECTED_TONIC, std::string("x-3")}}),
         {{at(1), event({"G7"})}},
         "Bar 1, Beat 1 (4/4) G7",
         {"Bar 1, Beat 1 (4/4) G7", "100", "", "-3", "", "", "", "", "", "97"}},
        {"negative, huge, tiny and missing points",
         dialog_rules_with({{RULE1_BASS_SUPPORT, std::int64_t{-5}},
                            {RULE5_CLEAN_VOICING, 1e16},
                            {RULE7_ROOT_DOUBLED, 1e-05},
                            {RULE3_ROOT_REPETITION, nan},
                            {RULE6_SAME_CHORD, 0.0001}}),
         {{at(1), event({"D7"}, {"D"}, {{"D7", {true, 2}}})},
          {at(2), event({"D7"}, {"D"}, {{"D7", {true, 2}}})}},
         "Bar 2, Beat 1 (4/4) D7",
         {"Bar 2, Beat 1 (4/4) D7", "100", "-5", "", "", "", "+10000000000000000", "+0.0001", "+1",
          "10000000000000096"}},
        {"infinite points show no cell",
         dialog_rules_with({{RULE1_BASS_SUPPORT, std::numeric_limits<double>::infinity()}}),
         {{at(1), event({"D7"}, {"D"})}},
         "Bar 1, Beat 1 (4/4) D7",
         {"Bar 1, Beat 1 (4/4) D7", "100", "", "", "", "", "", "", "", "100"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_cells(stage1(c.events, c.rules), c.label), c.cells) << c.what;
    }
}

TEST(Stage1Listing, WidthsOfUnusualTimeSignatureTexts) {
    // A label is padded by its characters; a broken character at the end of the time
    // signature takes the bytes after it as its own.
    struct Case {
        std::string time_signature;
        std::string row_start;
    };
    const std::vector<Case> cases = {
        {"4/4\u00e9", std::string(12, ' ') + "Bar 1, Beat 1 (4/4\u00e9) C7 |"},
        {"\u266d/4", std::string(13, ' ') + "Bar 1, Beat 1 (\u266d/4) C7 |"},
        {"4/\xe2", std::string(15, ' ') + "Bar 1, Beat 1 (4/\xe2) C7 |"},
        {"4/\xf0", std::string(16, ' ') + "Bar 1, Beat 1 (4/\xf0) C7 |"},
    };
    for (const Case& c : cases) {
        const Lines lines = stage1({{{1, 1, c.time_signature}, event({"C7"})}});
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2].substr(0, c.row_start.size()), c.row_start) << c.time_signature;
    }
}

TEST(ComputeScore, FactorsOfOneDrive) {
    const EventMap none;
    const RuleParams tonic_c = dialog_rules_with({{RULE2_SELECTED_TONIC, std::string("C")}});
    EntropyAnalyzer scorer(
        none, [](const std::string&) {}, std::nullopt, tonic_c);
    const EventRecord record = event({"G7"}, {"G", "B"}, {{"G7", {true, 3}}});
    const DriveScore score = scorer._compute_score("G7", &record.basses, &record);
    EXPECT_EQ(score.score, 100 + 20 + 50 + 10 + 10);
    EXPECT_EQ(score.messages, (Lines{"Rule 1: Bass supports G7 \u2192 +20 bonus",
                                     "Rule 2: G7 is dominant of C \u2192 +50 bonus",
                                     "Rule 5: Clean chord G7 \u2192 +10 bonus",
                                     "Rule 7: Root tripled+ in chord G7 \u2192 +10 bonus"}));
    // The name alone: base and Factor 2 only.
    EXPECT_EQ(scorer._compute_score("G7").score, 150);
    const RootCounter counter = {{"G", 3}};
    EXPECT_EQ(scorer._compute_score("Gm", nullptr, nullptr, &counter).messages,
              (Lines{"Rule 2: Gm is dominant of C \u2192 +50 bonus",
                     "Rule 3: Root G repeated \u2192 +6"}));
}

TEST(ComputeScore, TonicTexts) {
    const EventMap none;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C", "G"},   {"C#", "G#"}, {"Db", "G#"}, {"D", "A"},   {"D#", "A#"}, {"Eb", "A#"},
        {"E", "B"},   {"F", "C"},   {"F#", "C#"}, {"Gb", "C#"}, {"G", "D"},   {"G#", "D#"},
        {"Ab", "D#"}, {"A", "E"},   {"A#", "F"},  {"Bb", "F"},  {"B", "F#"},  {"X", "G"},
        {"", "G"},    {"c", "G"},   {"Cb", "G"},  {"E#", "G"},  {" C", "G"},
    };
    for (const auto& [tonic, dominant_root] : cases) {
        EXPECT_EQ(EntropyAnalyzer::_get_dominant_of_tonic(tonic), dominant_root) << tonic;
        EXPECT_EQ(dominant_root_of_tonic(tonic), dominant_root) << tonic;
        EntropyAnalyzer scorer(
            none, [](const std::string&) {}, std::nullopt,
            dialog_rules_with({{RULE2_SELECTED_TONIC, tonic}}));
        EXPECT_EQ(scorer._compute_score(dominant_root + "m").score, 35 + 50) << tonic;
    }
    EntropyAnalyzer off(
        none, [](const std::string&) {}, std::nullopt,
        dialog_rules_with({{RULE2_TONIC_DOMINANT, std::int64_t{90}}}));
    for (const char* chord : {"G7", "C7", "F#7", "D7"}) {
        EXPECT_EQ(off._compute_score(chord).score, 100) << chord;
    }
    // A tonic from the score that nothing resolved: no tonic, not the fallback G.
    EntropyAnalyzer unresolved(
        none, [](const std::string&) {}, std::nullopt,
        dialog_rules_with({{RULE2_TONIC_DOMINANT, std::int64_t{90}},
                           {RULE2_SELECTED_TONIC, std::string("From the score")}}));
    for (const char* chord : {"G7", "C7", "F#7", "D7"}) {
        EXPECT_EQ(unresolved._compute_score(chord).score, 100) << chord;
    }
}

TEST(ScorerHelpers, SplitChord) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"", "", ""},           {"G7", "G", "7"},           {"C#m7", "C#", "m7"},
        {"Bb7b5", "Bb", "7b5"}, {"F#", "F#", ""},           {"B\u266d7", "B\u266d", "7"},
        {"C", "C", ""},         {"\u00f87", "\u00f8", "7"}, {"Cb", "Cb", ""},
    };
    for (const auto& [chord, root, quality] : cases) {
        EXPECT_EQ(EntropyAnalyzer::_split_chord(chord), std::make_pair(root, quality)) << chord;
    }
}

TEST(ScorerHelpers, FourthAndFifthUp) {
    Lines warnings;
    const EventMap none;
    EntropyAnalyzer scorer(none,
                           [&warnings](const std::string& line) { warnings.push_back(line); });
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"G", "C", "D"},        {"C", "F", "G"},     {"Bb", "D#", "F"}, {"Cb", "E", "F#"},
        {"Fb", "A", "B"},       {" A# ", "D#", "F"}, {"B", "E", "F#"},  {"G7", "C", "D"},
        {"B\u266d", "E", "F#"}, {"", "", ""},        {"   ", "", ""},
    };
    for (const auto& [root, fourth, fifth] : cases) {
        EXPECT_EQ(scorer._fourth_up(root), fourth) << root;
        EXPECT_EQ(scorer._fifth_up(root), fifth) << root;
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(scorer._fourth_up(" h7 "), "h7");
    EXPECT_EQ(scorer._fifth_up("h7"), "h7");
    EXPECT_EQ(scorer._fourth_up("B#"), "B#");
    EXPECT_EQ(warnings, (Lines{"[Warning] _fourth_up: cannot extract root note from 'h7'",
                               "[Warning] _fourth_up: unknown note 'B#' from chord 'B#'"}));
}

TEST(WeightedEntropy, Values) {
    const std::vector<std::pair<std::vector<double>, double>> cases = {
        {{100, 100}, 1.0},
        {{100, 50}, 0.9182958340544896},
        {{100, 70, 30}, 1.4406454496153462},
        {{42, 42, 42}, 1.584962500721156},
        {std::vector<double>(12, 30), 3.584962500721156},
        {{100}, 0},
        {{100, 0}, 0},
        {{}, 0},
        {{0, 0}, 0},
    };
    for (const auto& [scores, expected] : cases) {
        const double entropy = EntropyAnalyzer::_weighted_entropy(scores, 2);
        EXPECT_NEAR(entropy, expected, 1e-12);
        EXPECT_FALSE(std::signbit(entropy));
    }
}

} // namespace
} // namespace tonvale
