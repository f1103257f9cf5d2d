#include "scoring/strength_entropy.hpp"

#include "base/error.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvale {
namespace {

RuleParams with_tonic(const std::string& tonic) {
    RuleParams rules = DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE2_SELECTED_TONIC, tonic);
    return rules;
}

EventRecord drives(FlatSet<std::string> chords) {
    return {std::move(chords), {}, {}};
}

TEST(EventStrengthEntropy, SharesOfBaseStrengths) {
    struct Case {
        FlatSet<std::string> chords;
        double bits;
    };
    const std::vector<Case> cases = {
        {{"C7", "G7"}, 1.0},                          // 100, 100: each drive one outcome
        {{"C7", "Dm7"}, 0.9774178175281716},          // 100, 70
        {{"C7", "Dm7", "Gmaj7"}, 1.4406454496153462}, // 100, 70, 30
        {{"C7"}, 0.0},
        {{}, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(event_strength_entropy(drives(c.chords), std::nullopt, std::nullopt), c.bits,
                    1e-12);
    }
}

TEST(EventStrengthEntropy, ZeroStrengthDrivesDropOut) {
    const StrengthMap map = {{"7", 100}, {"m", 0}};
    EXPECT_EQ(event_strength_entropy(drives({"C7", "Dm"}), map, std::nullopt), 0.0);
    const StrengthMap all_zero = {{"7", 0}};
    const double entropy = event_strength_entropy(drives({"C7", "D7"}), all_zero, std::nullopt);
    EXPECT_EQ(entropy, 0.0);
    EXPECT_FALSE(std::signbit(entropy));
}

TEST(EventStrengthEntropy, TonicRaisesTheDominantOnlyAndBassFactsPlayNoPart) {
    const EventRecord plain = drives({"C7", "G7"});
    EXPECT_NEAR(event_strength_entropy(plain, std::nullopt, with_tonic("No Tonic")), 1.0, 1e-12);
    // Tonic C: G7 scores 150, C7 100.
    EXPECT_NEAR(event_strength_entropy(plain, std::nullopt, with_tonic("C")), 0.9709505944546686,
                1e-12);
    EventRecord rich = plain;
    rich.basses = {"C"};
    rich.chord_info["C7"] = {true, 3};
    EXPECT_EQ(event_strength_entropy(rich, std::nullopt, with_tonic("C")),
              event_strength_entropy(plain, std::nullopt, with_tonic("C")));
}

TEST(EventStrengthEntropy, LooksTheEventUpByKey) {
    const EventMap events = {{{1, 1, "4/4"}, drives({"C7", "G7"})}};
    EXPECT_NEAR(event_strength_entropy(events, {1, 1, "4/4"}, std::nullopt, std::nullopt), 1.0,
                1e-12);
    EXPECT_EQ(event_strength_entropy(events, {2, 1, "4/4"}, std::nullopt, std::nullopt), 0.0);
}

// One scorer over many events, under each set of maps, gives every event what scoring it
// alone gives; it makes its scorer only for an event with drives.
TEST(StrengthEntropyScorer, EachEventAsScoredAlone) {
    const std::vector<EventRecord> records = {drives({"C7", "G7"}), drives({}),
                                              drives({"C7", "Dm7", "Gmaj7"}), drives({"Dm"}),
                                              drives({"C7", "Dm"})};
    const std::optional<StrengthMap> maps[] = {std::nullopt, StrengthMap{{"7", 100}, {"m", 0}}};
    const std::optional<RuleParams> rules[] = {std::nullopt, with_tonic("C")};
    for (const auto& map : maps) {
        for (const auto& rule : rules) {
            StrengthEntropyScorer scorer(map, rule);
            for (const EventRecord& record : records) {
                const EntropyBreakdown alone = strength_entropy_breakdown(record, map, rule);
                const EntropyBreakdown shared = scorer.breakdown(record);
                EXPECT_EQ(shared.entropy, alone.entropy);
                ASSERT_EQ(shared.shares.size(), alone.shares.size());
                for (std::size_t i = 0; i < alone.shares.size(); ++i) {
                    EXPECT_EQ(shared.shares[i].chords, alone.shares[i].chords);
                    EXPECT_EQ(shared.shares[i].score, alone.shares[i].score);
                    EXPECT_EQ(shared.shares[i].share, alone.shares[i].share);
                }
            }
        }
    }
    RuleParams text_points = DEFAULT_RULE_PARAMS();
    set_rule_param(text_points, RULE5_CLEAN_VOICING, std::string("ten"));
    const std::optional<RuleParams> bad = text_points;
    StrengthEntropyScorer scorer(std::nullopt, bad);
    EXPECT_EQ(scorer.entropy(drives({})), 0.0);
    EXPECT_THROW(scorer.entropy(drives({"C7"})), Error);
}

} // namespace
} // namespace tonvale
