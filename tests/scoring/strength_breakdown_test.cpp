#include "scoring/event_explanation.hpp"
#include "scoring/explanation_json.hpp"
#include "scoring/explanation_text.hpp"
#include "scoring/internal/strength_breakdown.hpp"
#include "scoring/review_entropy.hpp"
#include "scoring/strength_entropy.hpp"

#include "scoring/breakdown_checks.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using testing::check_breakdowns_add_up;
using testing::entropy_of_shares;

EventRecord event(FlatSet<std::string> chords, std::vector<std::string> basses = {},
                  FlatMap<std::string, ChordInfo> info = {}) {
    return {std::move(chords), std::move(basses), std::move(info)};
}

EventKey at(int bar) {
    return {bar, 1, "4/4"};
}

RuleParams rules_with(std::initializer_list<std::pair<std::string_view, RuleValue>> set) {
    RuleParams rules = SCORING_DEFAULT_RULE_PARAMS();
    for (const auto& [key, value] : set) {
        set_rule_param(rules, key, value);
    }
    return rules;
}

// A factor as a case expects it: label, the number its cell shows, its points, and
// whether the score counts it.
struct Term {
    std::string label;
    std::string cell;
    double value;
    double points;
    bool in_score;

    friend bool operator==(const Term&, const Term&) = default;
};

std::vector<Term> terms_of(const DriveBreakdown& drive) {
    std::vector<Term> terms;
    for (const StrengthTerm& term : drive.factors) {
        terms.push_back({term.label, term.cell, term.value, term.points, term.in_score});
    }
    return terms;
}

std::ostream& operator<<(std::ostream& out, const Term& term) {
    return out << term.label << " " << term.cell << " " << term.value << " " << term.points
               << (term.in_score ? " in score" : "");
}

// Each factor's part in the last drive named, on small walks; the scoring defaults give
// 20, 50, 20, 50, 50, 33, 50, 33 and 50 points.
TEST(StrengthBreakdown, EachFactorsPart) {
    struct Case {
        std::string what;
        EventMap events;
        std::optional<RuleParams> rules;
        EventKey key;
        std::string chord;
        double base;
        std::vector<Term> terms;
        double total;
        double score;
        std::string reason; // of the last term
    };
    const std::vector<Case> cases = {
        {"no factor", {{at(1), event({"Dm"})}}, std::nullopt, at(1), "Dm", 35, {}, 35, 35, ""},
        {"bass support",
         {{at(1), event({"G7"}, {"G"})}},
         std::nullopt,
         at(1),
         "G7",
         100,
         {{"Factor 1", "+20", 20, 20, true}},
         120,
         120,
         "G in the bass"},
        {"tonic-dominant",
         {{at(1), event({"G7", "F7"})}},
         rules_with({{RULE2_SELECTED_TONIC, std::string("C")}}),
         at(1),
         "G7",
         100,
         {{"Factor 2", "+50", 50, 50, true}},
         150,
         150,
         "G is the dominant of the tonic C"},
        {"repetition over all qualities on the root",
         {{at(1), event({"G7"})},
          {at(2), event({"Dm"})},
          {at(3), event({"Gm"})},
          {at(4), event({"A"})},
          {at(5), event({"G"})}},
         std::nullopt,
         at(5),
         "G",
         42,
         {{"Factor 3", "+40", 40, 40, false}},
         82,
         42,
         "2 earlier drives on G \u00d7 20"},
        {"resolution rounded half to even",
         {{at(1), event({"D7"})},
          {at(2), event({"G7"})},
          {at(3), event({"C"})},
          {at(4), event({"G7"})},
          {at(5), event({"C"})},
          {at(6), event({"G"})},
          {at(7), event({"C"})},
          {at(8), event({"Dm"})},
          {at(9), event({"G7", "D7"})}},
         rules_with(
             {{RULE4_RESOLUTION_MAX, std::int64_t{10}}, {RULE3_ROOT_REPETITION, std::int64_t{0}}}),
         at(9),
         "G7",
         100,
         {{"Factor 4", "+8", 8, 7.5, false}},
         108,
         100,
         "3 of the 4 resolutions so far from G: 10 \u00d7 3/4 = 7.5"},
        {"clean stack",
         {{at(1), event({"C7"}, {}, {{"C7", {true, 1}}})}},
         std::nullopt,
         at(1),
         "C7",
         100,
         {{"Factor 5", "+50", 50, 50, true}},
         150,
         150,
         "a clean stack"},
        {"same chord",
         {{at(1), event({"A7"})}, {at(2), event({"A7"})}},
         rules_with({{RULE3_ROOT_REPETITION, std::int64_t{0}}}),
         at(2),
         "A7",
         100,
         {{"Factor 6a", "+33", 33, 33, false}},
         133,
         100,
         "A7 in the previous event"},
        {"dominant preparation",
         {{at(1), event({"G7"})}, {at(2), event({"C7"})}},
         std::nullopt,
         at(2),
         "C7",
         100,
         {{"Factor 6b", "+50", 50, 50, false}},
         150,
         100,
         "its dominant G7 in the previous event"},
        {"root doubled",
         {{at(1), event({"Em"}, {}, {{"Em", {false, 2}}})}},
         std::nullopt,
         at(1),
         "Em",
         35,
         {{"Factor 7a", "+33", 33, 33, true}},
         68,
         68,
         "root twice"},
        {"root tripled",
         {{at(1), event({"Em"}, {}, {{"Em", {false, 4}}})}},
         std::nullopt,
         at(1),
         "Em",
         35,
         {{"Factor 7b", "+50", 50, 50, true}},
         85,
         85,
         "root 4 times"},
        {"all seven",
         {{at(1), event({"G7"})},
          {at(2), event({"C"})},
          {at(3), event({"G7"})},
          {at(4), event({"G7"}, {"G"}, {{"G7", {true, 3}}})}},
         rules_with({{RULE2_SELECTED_TONIC, std::string("C")}}),
         at(4),
         "G7",
         100,
         {{"Factor 1", "+20", 20, 20, true},
          {"Factor 2", "+50", 50, 50, true},
          {"Factor 3", "+40", 40, 40, false},
          {"Factor 4", "+50", 50, 50, false},
          {"Factor 5", "+50", 50, 50, true},
          {"Factor 6a", "+33", 33, 33, false},
          {"Factor 7b", "+50", 50, 50, true}},
         393,
         270,
         "root 3 times"},
        {"a signed number in the name is what the cells show",
         {{at(1), event({"C+5"}, {"C"}, {{"C+5", {true, 2}}})}},
         std::nullopt,
         at(1),
         "C+5",
         0,
         {{"Factor 1", "+5", 5, 20, true},
          {"Factor 5", "+5", 5, 50, true},
          {"Factor 7a", "+5", 5, 33, true}},
         15,
         103,
         "root twice"},
        {"points whose cell shows no number",
         {{at(1), event({"D7"}, {"D"})}},
         rules_with({{RULE1_BASS_SUPPORT, std::numeric_limits<double>::infinity()}}),
         at(1),
         "D7",
         100,
         {{"Factor 1", "", 0, std::numeric_limits<double>::infinity(), true}},
         100,
         std::numeric_limits<double>::infinity(),
         "D in the bass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<EventBreakdown> event =
            strength_breakdown(c.events, c.key, std::nullopt, c.rules);
        ASSERT_TRUE(event);
        const auto drive = std::find_if(event->drives.begin(), event->drives.end(),
                                        [&](const auto& d) { return d.chord == c.chord; });
        ASSERT_NE(drive, event->drives.end());
        EXPECT_EQ(drive->base, c.base);
        EXPECT_EQ(terms_of(*drive), c.terms);
        EXPECT_EQ(drive->total, c.total);
        EXPECT_EQ(drive->score, c.score);
        EXPECT_EQ(drive->factors.empty() ? "" : drive->factors.back().reason, c.reason);
    }
}

TEST(StrengthBreakdown, OneEventIsTheSameAsInTheWholeWalk) {
    const EventSequence events = {{at(3), event({"G7"}, {"G"})},
                                  {at(1), event({"C", "G7"}, {"C"})},
                                  {at(2), event({"G7"}, {}, {{"G7", {true, 2}}})},
                                  {at(4), event({"C"}, {"C"})}};
    const std::vector<EventBreakdown> all = strength_breakdowns(events, std::nullopt, std::nullopt);
    ASSERT_EQ(all.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto one = strength_breakdown(events, i, std::nullopt, std::nullopt);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->key, events[i].first);
        ASSERT_EQ(one->drives.size(), all[i].drives.size());
        for (std::size_t d = 0; d < one->drives.size(); ++d) {
            EXPECT_EQ(terms_of(one->drives[d]), terms_of(all[i].drives[d])) << i;
        }
    }
    // First in its own order bar 3's G7 has only its bass; in key order it repeats G
    // twice and follows bar 2's G7.
    EXPECT_EQ(terms_of(all[0].drives[0]), (std::vector<Term>{{"Factor 1", "+20", 20, 20, true}}));
    const auto in_key_order =
        strength_breakdown(to_event_map(events), at(3), std::nullopt, std::nullopt);
    ASSERT_TRUE(in_key_order);
    EXPECT_EQ(terms_of(in_key_order->drives[0]),
              (std::vector<Term>{{"Factor 1", "+20", 20, 20, true},
                                 {"Factor 3", "+40", 40, 40, false},
                                 {"Factor 6a", "+33", 33, 33, false}}));
    EXPECT_FALSE(strength_breakdown(events, 4, std::nullopt, std::nullopt));
    EXPECT_FALSE(strength_breakdown(to_event_map(events), at(9), std::nullopt, std::nullopt));
}

TEST(StrengthBreakdown, AddsUpToTheReviewUnderUnusualRules) {
    const EventMap events = {
        {at(1), event({"D7", "G7", "A+1"}, {"G", "A"}, {{"G7", {true, 2}}})},
        {at(2), event({"G7", "C7", "Bb7"}, {"C"}, {{"C7", {true, 3}}})},
        {at(3), event({"F", "C7"}, {"F"}, {{"F", {false, 2}}})},
        {at(4), event({}, {"C"})},
        {at(5), event({"Bbm", "F7"}, {"Bb"})},
        {at(6), event({"Bbm", "F7", "C7"}, {"C"}, {{"Bbm", {true, 2}}})},
    };
    struct Case {
        std::string what;
        std::optional<StrengthMap> strengths;
        std::optional<RuleParams> rules;
    };
    const std::vector<Case> cases = {
        {"defaults", std::nullopt, std::nullopt},
        {"tonic and fractional points", StrengthMap{{"7", 99.5}, {"m", 0.25}},
         rules_with({{RULE2_SELECTED_TONIC, std::string("C")}, {RULE1_BASS_SUPPORT, 2.5}})},
        {"negative points", std::nullopt,
         rules_with({{RULE4_RESOLUTION_MAX, std::int64_t{7}},
                     {RULE6_DOMINANT_PREP, -4.0},
                     {RULE7_ROOT_DOUBLED, std::int64_t{-1}}})},
    };
    for (const Case& c : cases) {
        check_breakdowns_add_up(events, c.what, c.strengths, c.rules);
    }
}

TEST(EntropyBreakdown, ReviewEntropyGroupsEqualScores) {
    const EventMap events = {{at(1), event({"C7", "D7", "G7", "Am"}, {"C", "D"})}};
    const auto strengths = strength_breakdown(events, at(1), std::nullopt, std::nullopt);
    ASSERT_TRUE(strengths);
    const EntropyBreakdown entropy = review_entropy_breakdown(*strengths);
    ASSERT_EQ(entropy.shares.size(), 3u);
    EXPECT_EQ(entropy.shares[0].chords, std::vector<std::string>{"Am"});
    EXPECT_EQ(entropy.shares[0].score, 35);
    EXPECT_EQ(entropy.shares[0].share, 0.25);
    EXPECT_EQ(entropy.shares[1].chords, std::vector<std::string>{"G7"});
    EXPECT_EQ(entropy.shares[2].chords, (std::vector<std::string>{"C7", "D7"}));
    EXPECT_EQ(entropy.shares[2].score, 120);
    EXPECT_EQ(entropy.shares[2].share, 0.5);
    EXPECT_EQ(entropy.entropy, 1.5);
    EXPECT_EQ(entropy_of_shares(entropy), entropy.entropy);
    EXPECT_EQ(review_entropy_breakdown(EventBreakdown{}).entropy, 0.0);
}

TEST(EntropyBreakdown, GridEntropyWeighsEachDriveByItsNameAlone) {
    struct Case {
        EventRecord record;
        RuleParams rules;
        std::vector<double> scores;
        std::vector<double> shares;
    };
    const std::vector<Case> cases = {
        // Bass and marks play no part; a tonic's dominant gets its points.
        {event({"C7", "Dm"}, {"C"}, {{"C7", {true, 3}}}),
         SCORING_DEFAULT_RULE_PARAMS(),
         {100, 35},
         {100.0 / 135, 35.0 / 135}},
        {event({"G7", "C"}),
         rules_with({{RULE2_SELECTED_TONIC, std::string("C")}}),
         {42, 150},
         {42.0 / 192, 150.0 / 192}},
        {event({"Csus", "Dsus"}), SCORING_DEFAULT_RULE_PARAMS(), {0, 0}, {0, 0}},
        {event({}), SCORING_DEFAULT_RULE_PARAMS(), {}, {}},
    };
    for (const Case& c : cases) {
        const EntropyBreakdown entropy =
            strength_entropy_breakdown(c.record, std::nullopt, c.rules);
        std::vector<double> scores;
        std::vector<double> shares;
        for (const EntropyShare& share : entropy.shares) {
            ASSERT_EQ(share.chords.size(), 1u);
            scores.push_back(share.score);
            shares.push_back(share.share);
        }
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(entropy.entropy, entropy_of_shares(entropy));
        EXPECT_EQ(entropy.entropy, event_strength_entropy(c.record, std::nullopt, c.rules));
    }
}

TEST(EventExplanation, TextAndJson) {
    const EventMap events = {{at(1), event({"G7"}, {"G"})},
                             {at(2), event({"C7", "G7"}, {"C"}, {{"C7", {true, 2}}})},
                             {at(3), event({}, {"C"})}};
    const RuleParams rules = rules_with({{RULE2_SELECTED_TONIC, std::string("C")}});
    const auto explanation = explain_event(events, at(2), std::nullopt, rules);
    ASSERT_TRUE(explanation);
    const std::string note = " (the event's own factors, as the review's entropy, the grid's "
                             "shading and the corpus tables count it)\n";
    EXPECT_EQ(explanation_text(*explanation),
              "Bar 2, Beat 1 (4/4)\n"
              "C7: base 100 + Factor 1 (Bass Support) 20 + Factor 5 (Clean Voicing) 50 + "
              "Factor 6b (Dominant Preparation) 50 + Factor 7a (Root Doubled) 33 = 253\n"
              "    Factor 1 (Bass Support): C in the bass\n"
              "    Factor 5 (Clean Voicing): a clean stack\n"
              "    Factor 6b (Dominant Preparation): its dominant G7 in the previous event\n"
              "    Factor 7a (Root Doubled): root twice\n"
              "    score: base 100 + Factor 1 20 + Factor 5 50 + Factor 7a 33 = 203" +
                  note +
                  "G7: base 100 + Factor 2 (Tonic-Dominant Relationship) 50 + Factor 3 (Drive "
                  "Repetition) 20 + Factor 6a (Same Chord Continuation) 33 = 203\n"
                  "    Factor 2 (Tonic-Dominant Relationship): G is the dominant of the tonic C\n"
                  "    Factor 3 (Drive Repetition): 1 earlier drive on G \u00d7 20\n"
                  "    Factor 6a (Same Chord Continuation): G7 in the previous event\n"
                  "    score: base 100 + Factor 2 50 = 150" +
                  note +
                  "Review entropy: 1.000 bits from 150 (G7) share 0.500, 203 (C7) share 0.500\n"
                  "Grid entropy: 0.971 bits from 100 (C7) share 0.400, 150 (G7) share 0.600\n");

    const nlohmann::ordered_json json = explanation_json(*explanation);
    EXPECT_EQ(json["ts"], "4/4");
    EXPECT_EQ(json["drives"][0]["chord"], "C7");
    EXPECT_EQ(json["drives"][0]["total"], 253.0);
    EXPECT_EQ(json["drives"][0]["score"], 203.0);
    EXPECT_EQ(json["drives"][0]["factors"][2]["factor"], "Factor 6b");
    EXPECT_EQ(json["drives"][0]["factors"][2]["in_score"], false);
    EXPECT_EQ(json["drives"][1]["factors"][1]["cell"], "+20");
    EXPECT_EQ(json["review_entropy"]["entropy"], 1.0);
    EXPECT_EQ(json["grid_entropy"]["shares"][1]["chords"], nlohmann::ordered_json({"G7"}));

    const auto empty = explain_event(events, at(3), std::nullopt, rules);
    ASSERT_TRUE(empty);
    EXPECT_EQ(explanation_text(*empty), "Bar 3, Beat 1 (4/4): no drives\n");
    EXPECT_EQ(explanation_json(*empty)["drives"].size(), 0u);
    EXPECT_FALSE(explain_event(events, at(4), std::nullopt, rules));
}

TEST(EventExplanation, FactorsWhoseCellDiffersFromTheirPoints) {
    const EventMap events = {
        {at(1), event({"D7"})}, {at(2), event({"G7"})}, {at(3), event({"C"})},
        {at(4), event({"G7"})}, {at(5), event({"C"})},  {at(6), event({"G"})},
        {at(7), event({"C"})},  {at(8), event({"Dm"})}, {at(9), event({"G7"}, {"G"})}};
    const RuleParams rules =
        rules_with({{RULE4_RESOLUTION_MAX, std::int64_t{10}},
                    {RULE1_BASS_SUPPORT, std::numeric_limits<double>::infinity()}});
    const auto explanation = explain_event(events, at(9), std::nullopt, rules);
    ASSERT_TRUE(explanation);
    const std::string text = explanation_text(*explanation);
    EXPECT_NE(text.find("    Factor 1 (Bass Support): G in the bass; points inf, its cell shows "
                        "no number\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    Factor 4 (Proportional Resolution): 3 of the 4 resolutions so far "
                        "from G: 10 \u00d7 3/4 = 7.5; points 7.5, its cell shows +8\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace tonvale
