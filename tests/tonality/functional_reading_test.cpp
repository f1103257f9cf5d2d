#include "analysis/analysis.hpp"
#include "formats/romantext.hpp"
#include "tonality/functional_reading.hpp"
#include "tonality/key.hpp"
#include "tonality/roman_numeral.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvale {
namespace {

TEST(KeyName, SpellsEachTonicOnceAndReadsEverySpelling) {
    const struct {
        Key key;
        std::string name;
    } cases[] = {{{0, false}, "C"},  {{9, true}, "a"},   {{6, false}, "F#"},
                 {{10, true}, "bb"}, {{3, false}, "Eb"}, {{3, true}, "eb"},
                 {{1, true}, "c#"},  {{8, false}, "Ab"}, {{11, false}, "B"}};
    for (const auto& c : cases) {
        EXPECT_EQ(key_name(c.key), c.name);
        EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
    }
    EXPECT_EQ(key_from_name("Gb"), (Key{6, false}));
    EXPECT_EQ(key_from_name("d#"), (Key{3, true}));
    EXPECT_EQ(key_from_name("B-"), (Key{10, false}));
    EXPECT_EQ(key_from_name("H"), std::nullopt);
    EXPECT_EQ(key_from_name("Cx"), std::nullopt);
}

// Every numeral reads back, in RomanText, to the root it says it stands on.
TEST(RomanNumeral, SpellsDrivesAsRomanTextAndReadsBack) {
    const Key c{0, false};
    const Key a{9, true};
    const struct {
        std::string chord;
        int bass;
        Key key;
        std::optional<Key> applied;
        std::string numeral;
    } cases[] = {
        {"G7", 7, c, {}, "V7"},
        {"G7", 11, c, {}, "V65"},
        {"G7", 2, c, {}, "V43"},
        {"G7no5", 5, c, {}, "V42"},
        {"G7noroot", 2, c, {}, "viio6"},
        {"E7m9noroot", 8, a, {}, "viio7"},
        {"Dm", 5, c, {}, "ii6"},
        {"C", 7, c, {}, "I64"},
        {"Ab", 8, c, {}, "bVI"},
        {"F", 5, a, {}, "VI"},
        {"G", 7, a, {}, "VII"},
        {"F#m", 6, a, {}, "vi"},
        {"Fm", 5, a, {}, "bvi"},
        {"Gm", 7, a, {}, "bvii"},
        {"Db", 5, c, {}, "N6"},
        {"Bø7", 11, c, {}, "viiø7"},
        {"Fmaj7", 5, c, {}, "IVM7"},
        {"Caug", 0, c, {}, "I+"},
        {"Ab7no5", 8, c, {}, "It6"},
        {"Ab7", 8, c, {}, "Ger65"},
        {"D7b5", 8, c, {}, "Fr43"},
        {"D7", 2, c, Key{7, false}, "V7/V"},
        {"A7m9noroot", 1, c, Key{2, true}, "viio7/ii"},
        {"B7", 11, a, Key{4, false}, "V7/V"},
        {"C7", 0, c, Key{5, false}, "V7/IV"},
    };
    for (const auto& t : cases) {
        const std::optional<NumeralSpelling> spelling =
            roman_numeral(t.chord, t.bass, t.key, t.applied);
        ASSERT_TRUE(spelling) << t.chord;
        EXPECT_EQ(spelling->numeral, t.numeral) << t.chord << " in " << key_name(t.key);
        const RomanChord read =
            read_roman_numeral(spelling->numeral, {key_name(t.key), t.key.tonic, t.key.minor});
        EXPECT_EQ(read.root, spelling->root) << spelling->numeral;
    }
    EXPECT_EQ(roman_numeral("Gsus4", 7, c), std::nullopt);
}

// A score of block chords, one a half note, in 4/4 from the start.
Score chords_score(const std::vector<std::vector<int>>& chords) {
    Score score;
    score.time_signatures.push_back({Rational(0), 4, 4});
    for (std::size_t i = 0; i < chords.size(); ++i) {
        score.elements.push_back({TimelineElement::Kind::Chord, Rational(2 * static_cast<int>(i)),
                                  Rational(2), PitchList(chords[i].begin(), chords[i].end())});
    }
    for (std::size_t bar = 0; bar * 2 < chords.size(); ++bar) {
        score.measures.push_back({Rational(4 * static_cast<int>(bar)), std::to_string(bar + 1)});
    }
    return score;
}

struct Read {
    std::vector<std::string> keys;
    std::vector<std::string> numerals;
};

Read read(const Score& score) {
    const AnalysisResult result = analyze_score(score, AnalysisOptions());
    const FunctionalReading reading =
        read_functions(score, result.events, result.onsets, std::nullopt);
    EXPECT_EQ(reading.events.size(), result.events.size());
    Read out;
    for (const EventFunction& function : reading.events) {
        out.keys.push_back(function.key ? key_name(*function.key) : "-");
        out.numerals.push_back(function.numeral.empty() ? "-" : function.numeral);
        if (function.function_chord) {
            EXPECT_TRUE(result.events.at(function.event).chords.count(*function.function_chord));
        }
    }
    return out;
}

TEST(ReadFunctions, ReadsCadencesInTheirKeys) {
    // C: I IV V7 I; a: i iv V7 i; C: I V7/V V I (the D7 resolves to G, not to the tonic;
    // the G and the G7 after it are one event).
    const struct {
        std::vector<std::vector<int>> chords;
        std::vector<std::string> keys;
        std::vector<std::string> numerals;
    } cases[] = {
        {{{48, 64, 67, 72}, {53, 65, 69, 72}, {55, 65, 71, 74}, {48, 64, 67, 72}},
         {"C", "C", "C", "C"},
         {"I", "IV", "V7", "I"}},
        {{{45, 64, 69, 72}, {50, 65, 69, 74}, {52, 62, 68, 71}, {45, 64, 69, 72}},
         {"a", "a", "a", "a"},
         {"i", "iv", "V7", "i"}},
        {{{48, 64, 67, 72}, {50, 66, 69, 72}, {55, 62, 67, 71}, {55, 65, 71, 74}, {48, 64, 67, 72}},
         {"C", "C", "C", "C"},
         {"I", "V7/V", "V", "I"}},
    };
    for (const auto& c : cases) {
        const Read got = read(chords_score(c.chords));
        EXPECT_EQ(got.keys, c.keys);
        EXPECT_EQ(got.numerals, c.numerals);
    }
}

TEST(ReadFunctions, FollowsAModulationButNotAPassingChord) {
    // Four bars of C, a passing E7 that does not resolve, then a cadence in G at length.
    const std::vector<int> c = {48, 64, 67, 72};
    const std::vector<int> f = {53, 65, 69, 72};
    const std::vector<int> g7 = {55, 65, 71, 74};
    const std::vector<int> e7 = {52, 62, 68, 71};
    const std::vector<int> g = {55, 62, 67, 71};
    const std::vector<int> d7 = {50, 66, 69, 72};
    const std::vector<int> am = {57, 64, 69, 72};
    const std::vector<int> em = {52, 64, 67, 71};
    const Read got =
        read(chords_score({c, f, g7, c, e7, f, g7, c, g, em, am, d7, g, em, am, d7, g, d7, g, g}));
    EXPECT_EQ(got.keys.front(), "C");
    EXPECT_EQ(got.keys[4], "C"); // the passing E7
    EXPECT_EQ(got.keys.back(), "G");
    EXPECT_EQ(got.numerals.back(), "I");
}

TEST(ReadFunctions, GivesNoKeyWithoutTonalEvidence) {
    // No notes; unpitched or empty elements; all twelve pitch classes at once.
    Score empty;
    EXPECT_TRUE(read_functions(empty, {}, {}, std::nullopt).events.empty());
    Score silent = chords_score({{}});
    const Read none = read(silent);
    for (const std::string& key : none.keys) {
        EXPECT_EQ(key, "-");
    }
    std::vector<std::vector<int>> clusters;
    for (int i = 0; i < 8; ++i) {
        clusters.push_back({48 + i, 49 + i, 50 + i, 51 + i, 52 + i, 53 + i, 54 + i, 55 + i, 56 + i,
                            57 + i, 58 + i, 59 + i});
    }
    const Read atonal = read(chords_score(clusters));
    for (std::size_t i = 0; i < atonal.keys.size(); ++i) {
        EXPECT_EQ(atonal.keys[i], "-");
        EXPECT_EQ(atonal.numerals[i], "-");
    }
    // A single chord held is read in its own key.
    const Read single = read(chords_score({{48, 64, 67, 72}}));
    ASSERT_EQ(single.keys.size(), 1u);
    EXPECT_EQ(single.keys.front(), "C");
    EXPECT_EQ(single.numerals.front(), "I");
}

TEST(ReadFunctions, EventsWithoutOnsetsHaveNoReading) {
    const Score score = chords_score({{48, 64, 67, 72}});
    AnalysisResult result = analyze_score(score, AnalysisOptions());
    result.onsets.clear(); // as when the events come from an analysis file
    const FunctionalReading reading =
        read_functions(score, result.events, result.onsets, std::nullopt);
    ASSERT_EQ(reading.events.size(), result.events.size());
    for (const EventFunction& function : reading.events) {
        EXPECT_FALSE(function.key);
        EXPECT_FALSE(function.function_chord);
        EXPECT_EQ(reading.find(function.event), &function);
    }
}

} // namespace
} // namespace tonvale
