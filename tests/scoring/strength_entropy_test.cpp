#include "scoring/strength_entropy.hpp"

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

} // namespace
} // namespace tonvale
