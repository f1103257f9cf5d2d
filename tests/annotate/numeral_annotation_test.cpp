/*
 * Checks the numerals written beside chord symbols in an annotated score, from a loaded session
 * down to the function that splits one numeral text into degree, alteration, inversion and key.
 * The session tests load one cadence score, ask for its annotated text with or without numerals,
 * then read that text back as XML, as a score or as plain characters and compare it with fixed
 * lists or with the run without numerals. The version test skips the session and hands a small
 * document and one mark straight to the annotator. The last test works on numeral texts alone.
 */
#include "annotate/internal/harmony_numeral.hpp"
#include "annotate/score_annotation.hpp"
#include "base/error.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "notation_interop.hpp"
#include "score_text.hpp"
#include "session/analysis_session.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tonvale {
namespace {

using testing::fixtures_dir;
using testing::placed_harmonies;
using testing::PlacedHarmony;

// A cadence in C (I V7 I), then one through the dominant's dominant (I V7/V V7 I), the
// tonic held from the one into the other.
AnalysisSession cadences_session(bool functions = true) {
    AnalysisSession session;
    // One switch is changed in a copy of the session's own options, so the others keep their
    // defaults. This happens before the load, so that the score is loaded under the options the
    // test asked for.
    AnalysisOptions options = session.options();
    options.functions = functions;
    session.set_options(options);
    session.load_input(fixtures_dir() / "numerals" / "cadences.musicxml");
    return session;
}

AnnotationOptions with_numerals() {
    AnnotationOptions options;
    options.numerals = true;
    return options;
}

// What a harmony of the annotated score says: its chord symbol (root and kind) and the
// numeral that follows it (its root's text and degree, the alteration, the key's fifths
// and mode, the second kind and its text, the inversion).
struct WrittenHarmony {
    std::string root;
    std::string kind;
    std::string numeral_text;
    // A missing element also reads as 0, so a harmony without a numeral shows up as degree 0 with
    // empty texts, while an absent alteration or inversion cannot be told from one written as 0.
    int degree = 0;
    int alter = 0;
    int fifths = 0;
    std::string mode;
    std::string numeral_kind;
    std::string kind_text;
    int inversion = 0;
    // Equality covers each field, so a new field is compared without further work, but it must be
    // added to the printing below to be seen in a failed comparison.
    friend bool operator==(const WrittenHarmony&, const WrittenHarmony&) = default;
    friend std::ostream& operator<<(std::ostream& out, const WrittenHarmony& harmony) {
        return out << harmony.root << " " << harmony.kind << " | " << harmony.numeral_text << " ("
                   << harmony.degree << ", alter " << harmony.alter << ") in " << harmony.fifths
                   << " " << harmony.mode << " | " << harmony.numeral_kind << " \""
                   << harmony.kind_text << "\" inversion " << harmony.inversion;
    }
};

std::vector<WrittenHarmony> written_harmonies(const std::string& document) {
    pugi::xml_document xml;
    // An EXPECT and not an ASSERT, because the function returns a value; after a failed parse the
    // list comes out empty or short and the caller's comparison fails too.
    EXPECT_TRUE(xml.load_buffer(document.data(), document.size()));
    std::vector<WrittenHarmony> harmonies;
    for (const pugi::xpath_node& found : xml.select_nodes("//harmony")) {
        const pugi::xml_node harmony = found.node();
        const pugi::xml_node numeral = harmony.child("numeral");
        // A harmony with a numeral has two kinds: the chord symbol's, which is the first child of
        // that name, and the numeral's, which is looked for after the numeral. On a harmony
        // without a numeral the search starts from a null node and yields another, which reads as
        // empty text.
        const pugi::xml_node second_kind = numeral.next_sibling("kind");
        // The values are given by position, so their order must stay that of the fields of
        // WrittenHarmony.
        harmonies.push_back({harmony.child("root").child_value("root-step"),
                             harmony.child_value("kind"),
                             numeral.child("numeral-root").attribute("text").value(),
                             numeral.child("numeral-root").text().as_int(),
                             numeral.child("numeral-alter").text().as_int(),
                             numeral.child("numeral-key").child("numeral-fifths").text().as_int(),
                             numeral.child("numeral-key").child_value("numeral-mode"),
                             second_kind.text().as_string(), second_kind.attribute("text").value(),
                             harmony.child("inversion").text().as_int()});
    }
    return harmonies;
}

TEST(NumeralAnnotation, EachHarmonyCarriesItsNumeralAndKey) {
    const AnalysisSession session = cadences_session();
    const std::string annotated = session.annotated_score(with_numerals());
    // V7/V stands in the key it is applied to, G; its text keeps the whole numeral. The
    // second kind repeats the chord symbol's, text and all.
    const std::vector<WrittenHarmony> expected = {
        {"C", "major", "I", 1, 0, 0, "major", "major", "", 0},
        {"G", "dominant", "V7", 5, 0, 0, "major", "dominant", "7", 0},
        {"C", "major", "I", 1, 0, 0, "major", "major", "", 0},
        {"D", "dominant", "V7/V", 5, 0, 1, "major", "dominant", "7", 0},
        {"G", "dominant", "V7", 5, 0, 0, "major", "dominant", "7", 0},
        {"C", "major", "I", 1, 0, 0, "major", "major", "", 0},
    };
    // The whole lists are compared, so a harmony too many, too few or out of order fails as well
    // as a wrong field.
    EXPECT_EQ(written_harmonies(annotated), expected);

    // The numerals are those of the functional reading, and the document says MusicXML 4.0.
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(annotated.c_str()));
    EXPECT_STREQ(xml.child("score-partwise").attribute("version").value(), "4.0");
    std::vector<std::string> numerals;
    for (const EventFunction& function : session.functional_reading()->events) {
        numerals.push_back(function.numeral);
    }
    EXPECT_EQ(numerals, (std::vector<std::string>{"I", "V7", "I", "V7/V", "V7", "I"}));
}

TEST(NumeralAnnotation, TheScoreStillReadsWithItsHarmoniesAtTheirEvents) {
    const AnalysisSession session = cadences_session();
    const std::string annotated = session.annotated_score(with_numerals());
    // The baseline is the score annotated without numerals, not the input file, so a difference
    // here can come only from what the numerals option adds.
    const Score original = parse_score_bytes(session.annotated_score({}));
    const Score reread = parse_score_bytes(annotated);
    EXPECT_EQ(reread.measures.size(), original.measures.size());
    EXPECT_EQ(testing::render(reread), testing::render(original));

    std::vector<PlacedHarmony> at_notes;
    const std::set<PlacedHarmony> placed = placed_harmonies(annotated, &at_notes);
    // Each entry gives the measure counted from 0, the position within it in quarters, and the
    // root. Nothing is expected at the start of measure 2: the tonic held over from measure 1 is
    // not a new event.
    const std::vector<PlacedHarmony> expected = {
        {0, Rational(0), "C"}, {0, Rational(2), "G"}, {1, Rational(0), "C"},
        {2, Rational(2), "D"}, {3, Rational(0), "G"}, {3, Rational(2), "C"},
    };
    // The set is sorted and drops repeats, which the vector need not do; holding both against one
    // list also catches a harmony written twice before a note.
    EXPECT_EQ(std::vector<PlacedHarmony>(placed.begin(), placed.end()), expected);
    EXPECT_EQ(at_notes, expected) << "every harmony stands before the note of its event";

    // Reading the same analysis again writes the same file.
    EXPECT_EQ(cadences_session().annotated_score(with_numerals()), annotated);
}

TEST(NumeralAnnotation, OnlyTheVersionAndTheHarmoniesChange) {
    const AnalysisSession session = cadences_session();
    std::string plain = session.annotated_score({});
    std::string annotated = session.annotated_score(with_numerals());
    // The chord symbol's own kind stands before the numeral, so the pattern leaves it in place and
    // takes out the second kind with its optional one-digit inversion. The dot does not match a
    // line break, so the numeral has to be written on one line.
    const std::regex numeral_chord(
        "<numeral>.*?</numeral><kind[^>]*>[^<]*</kind>(<inversion>[0-9]</inversion>)?");
    ASSERT_NE(plain.find("version=\"3.1\""), std::string::npos);
    // 13 is the length of version="3.1", quotes included. The XML declaration carries
    // version="1.0", so the first match is the score's own attribute.
    plain.replace(plain.find("version=\"3.1\""), 13, "version=\"4.0\"");
    EXPECT_EQ(std::regex_replace(annotated, numeral_chord, ""), plain);
}

TEST(NumeralAnnotation, DeclaresMusicXml4WhereTheDocumentSaysLess) {
    struct Case {
        const char* root_tag;
        const char* written;
    };
    // The quote style and the spacing around the attribute have to survive, a missing attribute is
    // added, and a version of 4.0 or higher stays as it is.
    const Case cases[] = {
        {"<score-partwise version=\"3.1\">", "<score-partwise version=\"4.0\">"},
        {"<score-partwise version='2.0'>", "<score-partwise version='4.0'>"},
        {"<score-partwise>", "<score-partwise version=\"4.0\">"},
        {"<score-partwise\n  version = \"3.0\" >", "<score-partwise\n  version = \"4.0\" >"},
        {"<score-partwise version=\"4.0\">", "<score-partwise version=\"4.0\">"},
        {"<score-partwise version=\"4.1\">", "<score-partwise version=\"4.1\">"},
        // Longer and shorter than the declaration that replaces them.
        {"<score-partwise version=\"3.10\">", "<score-partwise version=\"4.0\">"},
        {"<score-partwise version=\"3\">", "<score-partwise version=\"4.0\">"},
    };
    const std::string body = "<part-list><score-part id=\"P\"><part-name>P</part-name>"
                             "</score-part></part-list><part id=\"P\"><measure number=\"1\">"
                             "<attributes><divisions>1</divisions></attributes><note><pitch>"
                             "<step>G</step><octave>3</octave></pitch><duration>4</duration>"
                             "</note></measure></part></score-partwise>\n";
    // Root 7 in the key with tonic 0 is the fifth degree unaltered, which gives the numeral-root 5
    // with the text V7 looked for below.
    EventMark mark{Rational(0), "G7", 100, 100, std::nullopt, "G", "V7", 7, Key{0, false}};
    for (const Case& c : cases) {
        const std::string document = std::string("<?xml version=\"1.0\"?>\n") + c.root_tag + body;
        const std::string annotated =
            annotate_score_file(document, parse_score_bytes(document), {mark}, with_numerals());
        // The XML declaration with its line break takes 22 characters, so the search starts at the
        // root tag and finds that tag's end, not the declaration's own closing bracket at index
        // 20.
        EXPECT_EQ(annotated.substr(0, annotated.find('>', 22) + 1),
                  std::string("<?xml version=\"1.0\"?>\n") + c.written)
            << c.root_tag;
        EXPECT_NE(annotated.find("<numeral-root text=\"V7\">5</numeral-root>"), std::string::npos);
        // Without its harmony, the rest of the document as it was.
        std::string unmarked = annotated;
        const std::size_t harmony = unmarked.find("<harmony");
        ASSERT_NE(harmony, std::string::npos) << c.root_tag;
        // The cut runs up to the note, so it also takes whatever was put between the harmony and
        // the note. The check above keeps a failed search from reaching erase, which would throw
        // on such a position.
        unmarked.erase(harmony, unmarked.find("<note>", harmony) - harmony);
        EXPECT_EQ(unmarked, std::string("<?xml version=\"1.0\"?>\n") + c.written + body)
            << c.root_tag;
        // Without the switch the document keeps its version and no numeral is written.
        const std::string plain =
            annotate_score_file(document, parse_score_bytes(document), {mark}, AnnotationOptions{});
        // The mark still holds its numeral and key here, so it is the option alone that keeps them
        // out.
        EXPECT_EQ(plain.find("<numeral>"), std::string::npos);
        EXPECT_EQ(plain.substr(0, plain.find('>', 22) + 1),
                  std::string("<?xml version=\"1.0\"?>\n") + c.root_tag);
    }
}

TEST(NumeralAnnotation, NumeralsNeedTheFunctionalReading) {
    const AnalysisSession session = cadences_session(false);
    // Asking for numerals the session never worked out is an error, not a score silently written
    // without them; the same session still annotates chord symbols.
    EXPECT_THROW(session.annotated_score(with_numerals()), Error);
    EXPECT_NO_THROW(session.annotated_score({}));
}

TEST(HarmonyNumeral, ReadsDegreeAlterationInversionAndKey) {
    // The root and the key's tonic are pitch classes from 0 for C to 11 for B, and the key's flag
    // is true for minor. For an applied chord the key is the one it is applied to: V65/V comes
    // with Key{7, false}, G major, and one sharp.
    struct Case {
        const char* numeral;
        int root;
        Key key;
        HarmonyNumeral written;
    };
    const Key c_major{0, false};
    // Degree and alteration compare the root with the key's scale. bVI has root 8 in C, one below
    // the sixth degree 9, so 6 and -1; viio7 has root 8 in A minor, one above the natural seventh
    // 7, so 7 and 1. Figures give the inversion (65 is 1, 43 is 2, 42 is 3), but the augmented
    // sixths It6, Ger65 and Fr43 stay at 0.
    const Case cases[] = {
        {"V7", 7, c_major, {5, 0, "V7", 0, 0, false}},
        {"I64", 0, c_major, {1, 0, "I64", 2, 0, false}},
        {"viio65", 11, c_major, {7, 0, "viio65", 1, 0, false}},
        {"bVI", 8, c_major, {6, -1, "bVI", 0, 0, false}},
        {"N6", 1, c_major, {2, -1, "N6", 1, 0, false}},
        {"It6", 6, c_major, {4, 1, "It6", 0, 0, false}},
        {"Ger65", 6, c_major, {4, 1, "Ger65", 0, 0, false}},
        {"Fr43", 2, c_major, {2, 0, "Fr43", 0, 0, false}},
        {"V65/V", 2, Key{7, false}, {5, 0, "V65/V", 1, 1, false}},
        {"V43[b5]/V", 2, Key{7, false}, {5, 0, "V43[b5]/V", 2, 1, false}},
        {"V9", 7, c_major, {5, 0, "V9", 0, 0, false}},
        {"V42", 1, Key{6, false}, {5, 0, "V42", 3, 6, false}},
        {"viio7", 8, Key{9, true}, {7, 1, "viio7", 0, 0, true}},
        {"i", 3, Key{3, true}, {1, 0, "i", 0, -6, true}},
        {"V", 10, Key{3, true}, {5, 0, "V", 0, -6, true}},
    };
    for (const Case& c : cases) {
        const HarmonyNumeral numeral = harmony_numeral(c.numeral, c.root, c.key);
        SCOPED_TRACE(c.numeral);
        EXPECT_EQ(numeral.degree, c.written.degree);
        EXPECT_EQ(numeral.alter, c.written.alter);
        EXPECT_EQ(numeral.text, c.written.text);
        EXPECT_EQ(numeral.inversion, c.written.inversion);
        EXPECT_EQ(numeral.key_fifths, c.written.key_fifths);
        EXPECT_EQ(numeral.minor, c.written.minor);
    }
    // Figures alone name no degree, so they are refused rather than given a made-up one.
    EXPECT_THROW(harmony_numeral("7", 0, c_major), Error);
    EXPECT_THROW(harmony_numeral("", 0, c_major), Error);
}

} // namespace
} // namespace tonvale
