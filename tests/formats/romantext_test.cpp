#include "base/error.hpp"
#include "formats/romantext.hpp"

#include "test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonvale {
namespace {

using Q = ChordQuality;

// The one chord of "m1 KEY: NUMERAL".
RomanChord chord_of(const std::string& key, const std::string& numeral) {
    const RomanTextAnalysis analysis = parse_romantext("m1 " + key + ": " + numeral + "\n");
    return analysis.measures.at(0).chords.at(0);
}

std::string error_of(const std::string& text) {
    try {
        parse_romantext(text);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

struct NumeralCase {
    const char* key;
    const char* numeral;
    int root;
    std::vector<int> pitch_classes;
    int bass;
    ChordQuality quality;
    int degree;
};

class Numerals : public ::testing::TestWithParam<NumeralCase> {};

TEST_P(Numerals, NameTheirChord) {
    const NumeralCase& c = GetParam();
    const RomanChord chord = chord_of(c.key, c.numeral);
    EXPECT_EQ(chord.numeral, c.numeral);
    EXPECT_EQ(chord.root, c.root);
    EXPECT_EQ(chord.pitch_classes, c.pitch_classes);
    EXPECT_EQ(chord.bass, c.bass);
    EXPECT_EQ(chord.quality, c.quality) << chord_quality_name(chord.quality);
    EXPECT_EQ(chord.degree, c.degree);
    EXPECT_FALSE(chord.no_chord);
}

INSTANTIATE_TEST_SUITE_P(
    RomanText, Numerals,
    ::testing::Values(
        // Triads and their inversions.
        NumeralCase{"C", "I", 0, {0, 4, 7}, 0, Q::major_triad, 1},
        NumeralCase{"C", "I6", 0, {0, 4, 7}, 4, Q::major_triad, 1},
        NumeralCase{"C", "I64", 0, {0, 4, 7}, 7, Q::major_triad, 1},
        NumeralCase{"C", "ii", 2, {2, 5, 9}, 2, Q::minor_triad, 2},
        NumeralCase{"C", "vi6/4", 9, {0, 4, 9}, 4, Q::minor_triad, 6},
        NumeralCase{"C", "viio", 11, {2, 5, 11}, 11, Q::diminished_triad, 7},
        NumeralCase{"C", "III+", 4, {0, 4, 8}, 4, Q::augmented_triad, 3},
        NumeralCase{"C", "bVI", 8, {0, 3, 8}, 8, Q::major_triad, 6},
        NumeralCase{"F#", "V", 1, {1, 5, 8}, 1, Q::major_triad, 5},
        NumeralCase{"Bbb", "I", 9, {1, 4, 9}, 9, Q::major_triad, 1},
        // Sevenths: the scale's seventh unless a mark says otherwise.
        NumeralCase{"C", "V7", 7, {2, 5, 7, 11}, 7, Q::dominant_seventh, 5},
        NumeralCase{"C", "V65", 7, {2, 5, 7, 11}, 11, Q::dominant_seventh, 5},
        NumeralCase{"C", "V6/5", 7, {2, 5, 7, 11}, 11, Q::dominant_seventh, 5},
        NumeralCase{"C", "V43", 7, {2, 5, 7, 11}, 2, Q::dominant_seventh, 5},
        NumeralCase{"C", "V42", 7, {2, 5, 7, 11}, 5, Q::dominant_seventh, 5},
        NumeralCase{"C", "V2", 7, {2, 5, 7, 11}, 5, Q::dominant_seventh, 5},
        NumeralCase{"C", "IV7", 5, {0, 4, 5, 9}, 5, Q::major_seventh, 4},
        NumeralCase{"C", "IVM7", 5, {0, 4, 5, 9}, 5, Q::major_seventh, 4},
        NumeralCase{"C", "ii7", 2, {0, 2, 5, 9}, 2, Q::minor_seventh, 2},
        NumeralCase{"C", "viio7", 11, {2, 5, 8, 11}, 11, Q::diminished_seventh, 7},
        NumeralCase{"C", "viiø7", 11, {2, 5, 9, 11}, 11, Q::half_diminished_seventh, 7},
        NumeralCase{"C", "vii%65", 11, {2, 5, 9, 11}, 2, Q::half_diminished_seventh, 7},
        NumeralCase{"C", "V9", 7, {2, 5, 7, 9, 11}, 7, Q::dominant_seventh, 5},
        // Added, omitted and altered tones; figures of no chord stack.
        NumeralCase{"C", "V7[no5]", 7, {5, 7, 11}, 7, Q::dominant_seventh, 5},
        NumeralCase{"C", "I[add9]", 0, {0, 2, 4, 7}, 0, Q::major_triad, 1},
        NumeralCase{"C", "V43[b5]", 7, {1, 5, 7, 11}, 1, Q::other, 5},
        NumeralCase{"C", "V54", 7, {0, 2, 7}, 7, Q::other, 5},
        // Applied numerals, read in the key of their target.
        NumeralCase{"C", "V7/V", 2, {0, 2, 6, 9}, 2, Q::dominant_seventh, 5},
        NumeralCase{"C", "viio7/ii", 1, {1, 4, 7, 10}, 1, Q::diminished_seventh, 7},
        NumeralCase{"C", "V/V/vi", 11, {3, 6, 11}, 11, Q::major_triad, 5},
        NumeralCase{"c", "V7/bVII", 5, {0, 3, 5, 9}, 5, Q::dominant_seventh, 5},
        // Minor keys: vi and vii on the raised degrees, VI and VII on the natural ones, a
        // written sharp or flat saying which.
        NumeralCase{"c", "i", 0, {0, 3, 7}, 0, Q::minor_triad, 1},
        NumeralCase{"c", "V", 7, {2, 7, 11}, 7, Q::major_triad, 5},
        NumeralCase{"c", "iv6", 5, {0, 5, 8}, 8, Q::minor_triad, 4},
        NumeralCase{"c", "VI", 8, {0, 3, 8}, 8, Q::major_triad, 6},
        NumeralCase{"c", "vi", 9, {0, 4, 9}, 9, Q::minor_triad, 6},
        NumeralCase{"c", "VII", 10, {2, 5, 10}, 10, Q::major_triad, 7},
        NumeralCase{"c", "bVII", 10, {2, 5, 10}, 10, Q::major_triad, 7},
        NumeralCase{"c", "viio7", 11, {2, 5, 8, 11}, 11, Q::diminished_seventh, 7},
        NumeralCase{"c", "#viio7", 11, {2, 5, 8, 11}, 11, Q::diminished_seventh, 7},
        NumeralCase{"c", "viiø7", 11, {2, 5, 9, 11}, 11, Q::half_diminished_seventh, 7},
        NumeralCase{"c", "V7", 7, {2, 5, 7, 11}, 7, Q::dominant_seventh, 5},
        // The Neapolitan, the cadential six-four and the augmented sixths.
        NumeralCase{"C", "N6", 1, {1, 5, 8}, 5, Q::major_triad, 2},
        NumeralCase{"c", "N6", 1, {1, 5, 8}, 5, Q::major_triad, 2},
        NumeralCase{"C", "Cad64", 0, {0, 4, 7}, 7, Q::major_triad, 1},
        NumeralCase{"c", "Cad64", 0, {0, 3, 7}, 7, Q::minor_triad, 1},
        NumeralCase{"C", "Cad64/V", 7, {2, 7, 11}, 2, Q::major_triad, 1},
        NumeralCase{"C", "It6", 6, {0, 6, 8}, 8, Q::augmented_sixth, 0},
        NumeralCase{"C", "Fr43", 2, {0, 2, 6, 8}, 8, Q::augmented_sixth, 0},
        NumeralCase{"C", "Ger65", 6, {0, 3, 6, 8}, 8, Q::augmented_sixth, 0},
        NumeralCase{"a", "Ger7", 3, {0, 3, 5, 9}, 3, Q::augmented_sixth, 0},
        NumeralCase{"C", "Ger43", 6, {0, 3, 6, 8}, 0, Q::augmented_sixth, 0}));

TEST(RomanText, NoChordHasNoTones) {
    const RomanChord chord = chord_of("C", "NC");
    EXPECT_TRUE(chord.no_chord);
    EXPECT_TRUE(chord.pitch_classes.empty());
}

TEST(RomanText, ReadsHeadersMeasuresKeysAndMarks) {
    const RomanTextAnalysis analysis = parse_romantext("\xEF\xBB\xBF"
                                                       "Composer: Fanny Hensel\r\n"
                                                       "Title: Nachtwanderer\r\n"
                                                       "Analyst: A. Nalyst\r\n"
                                                       "Proofreader: P. Roof\r\n"
                                                       "Note: a first note\r\n"
                                                       "4. A title on a line of its own\r\n"
                                                       "Form: Verse 1\r\n"
                                                       "Time Signature: 3/4\r\n"
                                                       "m1 ||: b1 F: I b3 V7/V\r\n"
                                                       "m2 b2 C: V \u00a0 :||\r\n"
                                                       "m2var1 b2 V7\r\n"
                                                       "Pedal: Eb m1 b2 m2\r\n");
    EXPECT_EQ(analysis.composer, "Fanny Hensel");
    EXPECT_EQ(analysis.title, "Nachtwanderer");
    EXPECT_EQ(analysis.analyst, "A. Nalyst");
    EXPECT_EQ(analysis.proofreader, "P. Roof");
    EXPECT_EQ(analysis.notes, std::vector<std::string>{"a first note"});
    ASSERT_EQ(analysis.measures.size(), 2u);
    const RomanMeasure& first = analysis.measures[0];
    EXPECT_EQ(first.label(), "m1");
    EXPECT_EQ(first.metre.text, "3/4");
    ASSERT_EQ(first.chords.size(), 2u);
    EXPECT_EQ(first.chords[1].numeral, "V7/V");
    EXPECT_EQ(first.chords[1].key, (RomanKey{"F", 5, false}));
    EXPECT_EQ(first.chords[1].beat, Rational(3));
    EXPECT_EQ(first.chords[1].line, 9u);
    ASSERT_EQ(first.marks.size(), 1u);
    EXPECT_EQ(first.marks[0].text, "||:");
    const RomanMeasure& second = analysis.measures[1];
    ASSERT_EQ(second.chords.size(), 1u);
    EXPECT_EQ(second.chords[0].key.name, "C");
    ASSERT_EQ(second.marks.size(), 1u);
    EXPECT_EQ(second.marks[0].text, ":||");
    EXPECT_EQ(second.marks[0].beat, Rational(2));
    ASSERT_EQ(analysis.pedals.size(), 1u);
    EXPECT_EQ(analysis.pedals[0].pitch_class, 3);
    EXPECT_EQ(analysis.pedals[0].from_measure, "m1");
    EXPECT_EQ(analysis.pedals[0].from_beat, Rational(2));
    EXPECT_EQ(analysis.pedals[0].to_measure, "m2");
    EXPECT_EQ(analysis.pedals[0].to_beat, Rational(1));
}

struct BeatCase {
    const char* metre;
    const char* beat;
    Rational expected; // the beat, from 1
    int beats;         // in a bar of the metre
};

class Beats : public ::testing::TestWithParam<BeatCase> {};

TEST_P(Beats, CountInTheMetresBeats) {
    const BeatCase& c = GetParam();
    const RomanTextAnalysis analysis =
        parse_romantext(std::string("Time Signature: ") + c.metre + "\nm1 C: I " + c.beat + " V\n");
    EXPECT_EQ(analysis.measures[0].chords[1].beat, c.expected);
    EXPECT_EQ(analysis.measures[0].metre.beats, c.beats);
}

INSTANTIATE_TEST_SUITE_P(RomanText, Beats,
                         ::testing::Values(BeatCase{"4/4", "b2.5", Rational(5, 2), 4},
                                           BeatCase{"4/4", "b4.75", Rational(19, 4), 4},
                                           BeatCase{"3/4", "b1.33", Rational(4, 3), 3},
                                           BeatCase{"3/4", "b2.667", Rational(8, 3), 3},
                                           BeatCase{"6/8", "b1.66", Rational(5, 3), 2},
                                           BeatCase{"6/8", "b2.833", Rational(17, 6), 2},
                                           BeatCase{"12/8", "b4.67", Rational(14, 3), 4},
                                           BeatCase{"3/8", "b1.67", Rational(5, 3), 1},
                                           BeatCase{"slow 3/8", "b3", Rational(3), 3},
                                           BeatCase{"2/2", "b2.125", Rational(17, 8), 2},
                                           BeatCase{"C", "b4", Rational(4), 4}));

// Found by fuzzing: leading zeros of a beat's decimals count among its nine places, so
// that their scale stays a number; a beat written with more is refused as unreadable.
TEST(RomanText, ABeatHasAtMostNineDecimalPlaces) {
    const RomanTextAnalysis nine = parse_romantext("m1 C: I b2.000000001 V\n");
    ASSERT_EQ(nine.measures[0].chords.size(), 2u);
    EXPECT_EQ(nine.measures[0].chords[1].beat, Rational(2) + Rational(1, 1'000'000'000));
    for (const std::string beat : {"b2.0000000001", "b2.0000000000000000001",
                                   "b2.00000000000000000000000000000000000000000000000001"}) {
        SCOPED_TRACE(beat);
        try {
            parse_romantext("m1 C: I " + beat + " V\n");
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), "line 1: unreadable beat \"" + beat + "\"");
        }
    }
}

TEST(RomanText, CompoundBeatsAreDottedNotes) {
    const RomanTextAnalysis six_eight = parse_romantext("Time Signature: 6/8\nm1 C: I\n");
    EXPECT_EQ(six_eight.measures[0].metre.beat_length, Rational(3, 2));
    const RomanTextAnalysis six_four = parse_romantext("Time Signature: 6/4\nm1 C: I\n");
    EXPECT_EQ(six_four.measures[0].metre.beat_length, Rational(3));
    const RomanTextAnalysis three_two = parse_romantext("Time Signature: 3/2\nm1 C: I\n");
    EXPECT_EQ(three_two.measures[0].metre.beat_length, Rational(2));
}

TEST(RomanText, CopiesReadTheMeasuresAgainWhereTheyStand) {
    const RomanTextAnalysis analysis = parse_romantext("m1 C: I b3 V\n"
                                                       "m2 G: V7\n"
                                                       "m3-4 = m1-2\n"
                                                       "m5 F: I\n"
                                                       "m6 = m3\n"
                                                       "m7 ii\n"
                                                       "m8 F: I\n"
                                                       "m9 = m7\n");
    ASSERT_EQ(analysis.measures.size(), 9u);
    EXPECT_EQ(analysis.measures[2].label(), "m3");
    EXPECT_EQ(analysis.measures[2].chords[1].key.name, "C");
    EXPECT_EQ(analysis.measures[2].chords[1].root, 7);
    EXPECT_EQ(analysis.measures[3].chords[0].key.name, "G");
    EXPECT_EQ(analysis.measures[3].line, 3u);
    // m3 names its key, so its copy in m6 is in C again; m7 names none, so its copy in m9
    // is in the key in force there: ii of F.
    EXPECT_EQ(analysis.measures[5].chords[0].key.name, "C");
    EXPECT_EQ(analysis.measures[6].chords[0].root, 2);
    EXPECT_EQ(analysis.measures[8].chords[0].key.name, "F");
    EXPECT_EQ(analysis.measures[8].chords[0].root, 7);
}

TEST(RomanText, CopiedMeasuresLeftOutContinueTheChordBefore) {
    const RomanTextAnalysis analysis = parse_romantext("m1 C: I\nm3 V\nm4-6 = m1-3\n");
    ASSERT_EQ(analysis.measures.size(), 5u);
    EXPECT_EQ(analysis.measures[3].label(), "m5");
    EXPECT_TRUE(analysis.measures[3].chords.empty());
}

TEST(RomanText, EndingsAndPivotChords) {
    const RomanTextAnalysis analysis =
        parse_romantext("m1 C: I b3 vi G: ii\nm2a V :||\nm2b V7\nm3 I\n");
    ASSERT_EQ(analysis.measures.size(), 4u);
    EXPECT_EQ(analysis.measures[1].label(), "m2a");
    EXPECT_EQ(analysis.measures[2].ending, "b");
    const std::vector<RomanChord>& pivot = analysis.measures[0].chords;
    ASSERT_EQ(pivot.size(), 3u);
    EXPECT_EQ(pivot[1].beat, pivot[2].beat);
    EXPECT_EQ(pivot[2].key.name, "G");
    EXPECT_EQ(pivot[2].root, 9);
}

struct BadInput {
    const char* text;
    const char* error;
};

class BadRomanText : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadRomanText, IsOneLineNamingTheLine) {
    EXPECT_EQ(error_of(GetParam().text), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    RomanText, BadRomanText,
    ::testing::Values(
        BadInput{"m1 C: I\nm2 Vx7\n", "line 2: unreadable numeral \"Vx7\""},
        BadInput{"m1 C: I b2 V7/Q\n", "line 1: unreadable numeral \"V7/Q\""},
        BadInput{"m1 C: I[no4]\n", "line 1: unreadable numeral \"I[no4]\""},
        BadInput{"m1 C: Ger9\n", "line 1: unreadable numeral \"Ger9\""},
        BadInput{"m1 I\n", "line 1: \"I\" comes before any key (\"C:\", \"a:\")"},
        BadInput{"Time Signature: 3/4\nm1 C: I b4 V\n",
                 "line 2: beat b4 is outside a measure of 3/4"},
        BadInput{"Time Signature: 6/8\nm1 C: I b3 V\n",
                 "line 2: beat b3 is outside a measure of 6/8"},
        BadInput{"m1 C: I b0.5 V\n", "line 1: beat b0.5 is outside a measure of 4/4"},
        BadInput{"m1 C: I b3 V b2 I\n", "line 1: beat b2 comes after a later beat of its measure"},
        BadInput{"m1 C: I b2.x V\n", "line 1: unreadable beat \"b2.x\""},
        BadInput{"Time Signature: 7/x\nm1 C: I\n", "line 1: unreadable time signature \"7/x\""},
        BadInput{"m1.5 C: I\n", "line 1: unreadable measure \"m1.5\""},
        BadInput{"m1-4 C: I\n",
                 "line 1: a range of measures (m1-4) stands only in a copy (\"m5-8 = m1-4\")"},
        BadInput{"m1 C: I\nm3-4 = m1\n",
                 "line 2: the copy and the measures it copies differ in number"},
        BadInput{"m1 C: I\nm5-6 = m7-8\n",
                 "line 2: the measures of m7-8 are not given before this copy"},
        BadInput{"m1 C: I\nm4-3 = m2-1\n",
                 "line 2: a range of measures runs from the first to the last"},
        BadInput{"m1 C: I\nm2 = V\n",
                 "line 2: unreadable copy of measures; it reads \"m5-8 = m1-4\""},
        BadInput{"m1 C: I\nPedal: H m1 m2\n", "line 2: unreadable pedal \"H m1 m2\""},
        BadInput{"Composer: Nobody\nTitle: Nothing\n",
                 "no measure lines (\"m1 C: I b3 V\") in the analysis"},
        BadInput{"", "no measure lines (\"m1 C: I b3 V\") in the analysis"},
        // Text in another encoding: Latin-1, an overlong form, a surrogate, a stray byte.
        BadInput{"Composer: Anton\xEDn Dvo\xF8\xE1k\nm1 C: I\n",
                 "line 1: the line is not valid UTF-8; save the analysis as UTF-8"},
        BadInput{"m1 C: I\nm2 V\xC0\xAF\n",
                 "line 2: the line is not valid UTF-8; save the analysis as UTF-8"},
        BadInput{"m1 C: I\r\n\r\nm3 V \xED\xA0\x80\r\n",
                 "line 3: the line is not valid UTF-8; save the analysis as UTF-8"},
        BadInput{"m1 C: I\rm2 V\rNote: \xFF\r",
                 "line 3: the line is not valid UTF-8; save the analysis as UTF-8"}));

TEST(RomanText, BlanksAreUnicodeWhiteSpace) {
    const RomanTextAnalysis analysis =
        parse_romantext("Composer:\u00a0 Fanny Hensel \u3000\n"
                        "Time Signature:\u2002slow\u2009 3/8\t\n"
                        "m1\u2003C:\u3000I\tb2\u00a0V\u205f||\u202fb3\u1680V7\x1f\n"
                        "\u2028 \u2029\n"
                        "Note: caf\xC3\xA9\n"
                        "m2 V\n");
    EXPECT_EQ(analysis.composer, "Fanny Hensel");
    ASSERT_EQ(analysis.measures.size(), 2u);
    const RomanMeasure& first = analysis.measures[0];
    EXPECT_EQ(first.metre.text, "slow 3/8");
    ASSERT_EQ(first.chords.size(), 3u);
    EXPECT_EQ(first.chords[1].numeral, "V");
    EXPECT_EQ(first.chords[1].beat, Rational(2));
    EXPECT_EQ(first.chords[2].numeral, "V7");
    ASSERT_EQ(first.marks.size(), 1u);
    EXPECT_EQ(first.marks[0].text, "||");
    EXPECT_EQ(analysis.notes, std::vector<std::string>{"caf\xC3\xA9"});
    EXPECT_EQ(analysis.measures[1].line, 6u);
}

TEST(RomanText, RefusesOverLongLines) {
    const std::string line = "m1 C: I " + std::string(MAX_ANALYSIS_LINE_BYTES, ' ') + "\n";
    EXPECT_EQ(error_of("Composer: X\n" + line), "line 2: the line is longer than " +
                                                    std::to_string(MAX_ANALYSIS_LINE_BYTES) +
                                                    " bytes");
}

TEST(RomanText, RefusesMoreMeasuresThanAScoreCanHave) {
    EXPECT_EQ(error_of("m1 C: I\nm2-2000000 = m1-1999999\n"),
              "line 2: more than " + std::to_string(MAX_ROMANTEXT_MEASURES) + " measures");
}

TEST(RomanText, FileErrorsNameTheFile) {
    testing::TempDir dir;
    const std::filesystem::path file = dir / "analysis.txt";
    testing::write_file(file, "m1 C: I\nm2 X\n");
    try {
        read_romantext_file(file);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), file.string() + ": line 2: unreadable numeral \"X\"");
    }
}

} // namespace
} // namespace tonvale
