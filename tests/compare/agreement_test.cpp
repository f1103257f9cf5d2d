#include "compare/agreement.hpp"
#include "compare/agreement_report.hpp"
#include "compare/tonvale_reading.hpp"
#include "formats/romantext.hpp"
#include "formats/romantext_placement.hpp"

#include "event_record_builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvale {
namespace {

using testing::make_record;

// Three bars of 4/4, printed 1 to 3, with notes to their end.
Score three_bars() {
    Score score;
    for (int bar = 0; bar < 3; ++bar) {
        score.measures.push_back({Rational(4 * bar), std::to_string(bar + 1)});
    }
    score.elements.push_back({TimelineElement::Kind::Note, Rational(0), Rational(12), {48}});
    return score;
}

ReadEvent event_at(Rational onset, std::vector<std::string> drives, std::string strongest) {
    ReadEvent event;
    event.onset = onset;
    event.drives = std::move(drives);
    event.strongest = std::move(strongest);
    return event;
}

// I at 0, V7 at 2, viio at 4, I at 6, NC at 7.5, viio7 at 8 (to the end, 12); Tonvale's
// events start late (1/2), hear the V7 late (3), the viio as G7noroot, the second I as C7,
// a D7 on the NC and the viio7 as G7m9noroot.
class CadenceComparison : public ::testing::Test {
protected:
    Score score = three_bars();
    std::vector<PlacedChord> chords =
        place_romantext(parse_romantext("m1 C: I b3 V7\nm2 viio b3 I b4.5 NC\nm3 viio7\n"), score);
    std::vector<ReadEvent> events = {
        event_at(Rational(1, 2), {"C"}, "C"),
        event_at(Rational(3), {"G7"}, "G7"),
        event_at(Rational(4), {"G7noroot"}, "G7noroot"),
        event_at(Rational(6), {"C7"}, "C7"),
        event_at(Rational(15, 2), {"D7"}, "D7"),
        event_at(Rational(8), {"Fm", "G7m9noroot"}, "G7m9noroot"),
    };
    Agreement agreement = compare_with_analysis(chords, events, score);
};

TEST_F(CadenceComparison, CountsTheFramesThatAgree) {
    // I 8 frames, V7 8, viio 8, I 6, NC none, viio7 16.
    EXPECT_EQ(agreement.frames, 46u);
    // Not before the first event (2 frames), nor under the late V7 (4); C7 has the I's root.
    EXPECT_EQ(agreement.root_frames, 40u);
    EXPECT_EQ(agreement.quality_frames, 34u);
    EXPECT_DOUBLE_EQ(*agreement.root(), 40.0 / 46);
    EXPECT_DOUBLE_EQ(*agreement.quality(), 34.0 / 46);
}

TEST_F(CadenceComparison, CountsTheDominantSevenths) {
    // V7 and viio7; at the V7's onset Tonvale still hears C.
    EXPECT_EQ(agreement.dominant_sevenths, 2u);
    EXPECT_EQ(agreement.dominant_sevenths_found, 1u);
    EXPECT_DOUBLE_EQ(*agreement.dominant_recall(), 0.5);
    // G7 on the V7, G7noroot on the viio, G7m9noroot on the viio7; not C7 on I, D7 on NC.
    EXPECT_EQ(agreement.dominant_events, 5u);
    EXPECT_EQ(agreement.dominant_events_right, 3u);
}

// The same analysis against a functional reading: C I, C V7, C viio, G IV (on the analysed
// I, in the wrong key), C V7/V on the NC, and a C without a functional drive on the viio7.
TEST_F(CadenceComparison, CountsKeysDegreesNumeralsAndTheFunctionalDrive) {
    const struct {
        Rational onset;
        Key key;
        std::string chord;
        std::string numeral;
    } read[] = {
        {Rational(1, 2), {0, false}, "C", "I"},        {Rational(3), {0, false}, "G7", "V7"},
        {Rational(4), {0, false}, "G7noroot", "viio"}, {Rational(6), {7, false}, "C", "IV"},
        {Rational(15, 2), {0, false}, "D7", "V7/V"},   {Rational(8), {0, false}, "", ""}};
    ASSERT_EQ(std::size(read), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        events[i].local_key = read[i].key;
        events[i].function_chord = read[i].chord;
        events[i].numeral = read[i].numeral;
    }
    const Agreement functional = compare_with_analysis(chords, events, score, true);
    ASSERT_TRUE(functional.functions);
    // The strongest drive's figures stay as they were.
    EXPECT_EQ(functional.root_frames, agreement.root_frames);
    EXPECT_EQ(functional.dominant_events, agreement.dominant_events);
    // Key: all but the 2 frames before the first event and the 6 of the I read in G.
    EXPECT_EQ(functional.key_frames, 38u);
    // Degree and numeral: 6 frames of I, 4 of the V7 once it sounds, 8 of the viio.
    EXPECT_EQ(functional.degree_frames, 18u);
    EXPECT_EQ(functional.numeral_frames, 18u);
    EXPECT_DOUBLE_EQ(*functional.numeral(), 18.0 / 46);
    // Root: the I twice (6 and 6 frames), the V7's last 4 and the viio's 8.
    EXPECT_EQ(functional.function_root_frames, 24u);
    // Neither analysed dominant seventh has a functional dominant at its onset; of the three
    // functional dominants (G7, G7noroot, D7) the D7 on the NC is wrong.
    EXPECT_EQ(functional.function_dominant_sevenths_found, 0u);
    EXPECT_EQ(functional.function_dominant_events, 3u);
    EXPECT_EQ(functional.function_dominant_events_right, 2u);
    EXPECT_EQ(agreement.key(), std::nullopt); // without functions
}

TEST_F(CadenceComparison, ListsWhereTheyDisagree) {
    ASSERT_EQ(agreement.disagreements.size(), 3u);
    const Disagreement& first = agreement.disagreements[0];
    EXPECT_EQ(first.measure, "1");
    EXPECT_DOUBLE_EQ(first.beat, 1);
    EXPECT_EQ(first.tonvale, "no event");
    EXPECT_EQ(first.analysis, "C: I");
    const Disagreement& second = agreement.disagreements[1];
    EXPECT_EQ(second.measure, "1");
    EXPECT_DOUBLE_EQ(second.beat, 3);
    EXPECT_EQ(second.onset, Rational(2));
    EXPECT_EQ(second.tonvale, "C");
    EXPECT_EQ(second.analysis, "C: V7");
    const Disagreement& third = agreement.disagreements[2];
    EXPECT_EQ(third.measure, "2");
    EXPECT_DOUBLE_EQ(third.beat, 3);
    EXPECT_EQ(third.tonvale, "C7");
}

TEST_F(CadenceComparison, ReportsAsTextAndJson) {
    const std::string text = agreement_text(agreement);
    EXPECT_NE(text.find("Frames: 46 "), std::string::npos) << text;
    EXPECT_NE(text.find("Root: 87.0% (40 of 46)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Dominant sevenths found: 50.0% (1 of 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("measure 1, beat 3: Tonvale C, analysis C: V7\n"), std::string::npos)
        << text;
    const nlohmann::ordered_json json = agreement_json(agreement);
    EXPECT_EQ(json["frames"], 46);
    EXPECT_DOUBLE_EQ(json["quality"].get<double>(), 34.0 / 46);
    EXPECT_TRUE(json["key"].is_null());
    EXPECT_TRUE(json["degree"].is_null());
    EXPECT_TRUE(json["numeral"].is_null());
    EXPECT_DOUBLE_EQ(json["dom7_precision"].get<double>(), 0.6);
    EXPECT_EQ(json["disagreements"][2],
              (nlohmann::ordered_json{
                  {"measure", "2"}, {"beat", 3.0}, {"tonvale", "C7"}, {"analysis", "C: I"}}));
}

TEST_F(CadenceComparison, FiguresInOneLine) {
    EXPECT_EQ(agreement_line(agreement), "Root 87.0% · Quality 73.9% · dom7 recall 50.0% (1 of 2)"
                                         " · dom7 precision 60.0% (3 of 5)");
    EXPECT_EQ(
        agreement_line(Agreement{}),
        "Root none · Quality none · dom7 recall none (0 of 0) · dom7 precision none (0 of 0)");
}

TEST_F(CadenceComparison, TheChordInForceAndWhetherADriveIsOnItsRoot) {
    struct InForce {
        Rational at;
        std::optional<std::size_t> chord;
    };
    for (const InForce& c : {InForce{Rational(-1), std::nullopt}, InForce{Rational(0), 0},
                             InForce{Rational(19, 10), 0}, InForce{Rational(2), 1},
                             InForce{Rational(15, 2), 4}, InForce{Rational(100), 5}}) {
        EXPECT_EQ(chord_in_force(chords, c.at), c.chord) << c.at.to_double();
    }
    struct Root {
        std::size_t chord;
        const char* drive;
        bool agrees;
    };
    // The viio counts as the rootless dominant on G, the viio7 as the diminished seventh on B.
    for (const Root& c : {Root{0, "C", true}, Root{0, "C7", true}, Root{1, "Dm", false},
                          Root{2, "G7noroot", true}, Root{2, "B", false},
                          Root{5, "G7m9noroot", true}, Root{5, "G7", false}, Root{0, "", false}}) {
        EXPECT_EQ(root_agrees(chords[c.chord].chord, read_drive(c.drive)), c.agrees)
            << c.chord << " " << c.drive;
    }
}

TEST(Agreement, ADisagreementThatCrossesABarLineIsListedInEachMeasure) {
    const Score score = three_bars();
    const std::vector<PlacedChord> chords = place_romantext(parse_romantext("m1 C: I\n"), score);
    const Agreement agreement =
        compare_with_analysis(chords, {event_at(Rational(0), {"Am"}, "Am")}, score);
    EXPECT_EQ(agreement.frames, 48u);
    EXPECT_EQ(agreement.root_frames, 0u);
    ASSERT_EQ(agreement.disagreements.size(), 3u);
    EXPECT_EQ(agreement.disagreements[1].measure, "2");
    EXPECT_DOUBLE_EQ(agreement.disagreements[1].beat, 1);
    EXPECT_FALSE(agreement.dominant_recall());
    EXPECT_FALSE(agreement.dominant_precision());
}

TEST(Agreement, ADominantBeforeTheAnalysisStartsLiesOnNoChord) {
    const Score score = three_bars();
    const std::vector<PlacedChord> chords = place_romantext(parse_romantext("m2 C: V7\n"), score);
    const Agreement agreement = compare_with_analysis(
        chords, {event_at(Rational(0), {"G7"}, "G7"), event_at(Rational(4), {"G7"}, "G7")}, score);
    EXPECT_EQ(agreement.frames, 32u);
    EXPECT_EQ(agreement.root_frames, 32u);
    EXPECT_EQ(agreement.dominant_events, 2u);
    EXPECT_EQ(agreement.dominant_events_right, 1u);
    EXPECT_DOUBLE_EQ(*agreement.dominant_recall(), 1.0);
}

TEST(Agreement, AChordAfterTheLastNoteHasOneFrame) {
    const Score score = three_bars();
    Score short_score = score;
    short_score.elements.front().duration = Rational(8);
    const std::vector<PlacedChord> chords =
        place_romantext(parse_romantext("m1 C: I\nm3 b3 V\n"), short_score);
    const Agreement agreement = compare_with_analysis(chords, {}, short_score);
    EXPECT_EQ(agreement.frames, 41u);
    EXPECT_EQ(agreement.disagreements.back().tonvale, "no event");
}

struct DriveCase {
    const char* name;
    int root;
    int compared_root;
    ChordQuality quality;
    bool dominant;
};

class Drives : public ::testing::TestWithParam<DriveCase> {};

TEST_P(Drives, ReadAsTheComparisonCountsThem) {
    const DriveCase& c = GetParam();
    const std::optional<DriveReading> reading = read_drive(c.name);
    ASSERT_TRUE(reading) << c.name;
    EXPECT_EQ(reading->root, c.root);
    EXPECT_EQ(reading->compared_root, c.compared_root);
    EXPECT_EQ(reading->quality, c.quality);
    EXPECT_EQ(reading->dominant, c.dominant);
}

INSTANTIATE_TEST_SUITE_P(
    Agreement, Drives,
    ::testing::Values(DriveCase{"C", 0, 0, ChordQuality::major_triad, false},
                      DriveCase{"F#m", 6, 6, ChordQuality::minor_triad, false},
                      DriveCase{"G#aug", 8, 8, ChordQuality::augmented_triad, false},
                      DriveCase{"G7", 7, 7, ChordQuality::dominant_seventh, true},
                      DriveCase{"G7no5", 7, 7, ChordQuality::dominant_seventh, true},
                      DriveCase{"G7noroot", 7, 7, ChordQuality::dominant_seventh, true},
                      DriveCase{"G7m9noroot", 7, 11, ChordQuality::diminished_seventh, true},
                      DriveCase{"A#7b5", 10, 10, ChordQuality::other, true},
                      DriveCase{"D7#5", 2, 2, ChordQuality::other, true},
                      DriveCase{"Dm7", 2, 2, ChordQuality::minor_seventh, false},
                      DriveCase{"B\u00f87", 11, 11, ChordQuality::half_diminished_seventh, false},
                      DriveCase{"Fmaj7", 5, 5, ChordQuality::major_seventh, false},
                      DriveCase{"AmMaj7", 9, 9, ChordQuality::other, false}));

TEST(Agreement, NamesOutsideTheVocabularyAreNotDrives) {
    EXPECT_FALSE(read_drive("H7"));
    EXPECT_FALSE(read_drive("C9"));
    EXPECT_FALSE(read_drive(""));
}

TEST(Agreement, TheStrongestDriveHasTheHighestScoreAndTiesGoToTheFirstName) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({{"C7"}, {"E7"}}, {});
    events[{1, 3, "4/4"}] = make_record({{"C"}, {"G7"}}, {});
    events[{2, 1, "4/4"}] = make_record({}, {"C"});
    events[{2, 3, "4/4"}] = make_record({{"C"}}, {"C"});
    const EventOnsets onsets = {
        {{1, 1, "4/4"}, Rational(0)}, {{1, 3, "4/4"}, Rational(5)}, {{2, 1, "4/4"}, Rational(4)}};
    const std::vector<ReadEvent> read = read_events(events, onsets, std::nullopt, std::nullopt);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].strongest, "C7");
    EXPECT_EQ(read[0].drives, (std::vector<std::string>{"C7", "E7"}));
    EXPECT_EQ(read[1].key, (EventKey{2, 1, "4/4"}));
    EXPECT_EQ(read[1].strongest, "");
    EXPECT_EQ(read[2].onset, Rational(5));
    EXPECT_EQ(read[2].strongest, "G7");
}

} // namespace
} // namespace tonvale
