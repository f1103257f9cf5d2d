/*
 * Checks where harmonies and extra words are inserted into MusicXML text, and that the rest of the
 * text stays as it was. Scores are held as string literals; a test parses one, hands text, parsed
 * score and event marks to the annotator, and looks for the inserted element right before the
 * expected note. It then removes the insertions and compares with the input, or reads the result
 * back with the score reader to see at which time each harmony stands. Further tests cover refused
 * input, plain and zipped output, and the naming of output files.
 */
#include "annotate/internal/annotation_elements.hpp"
#include "annotate/score_annotation.hpp"
#include "base/error.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "score/printed_position.hpp"
#include "xml/mxl_archive.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

// Two parts. The top part's second measure has two voices (a backup, a chord, a forward)
// and changes its divisions; its notes leave beat 2 and beat 4 of bar 1 without a start.
const std::string TWO_PARTS = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">
<score-partwise version="3.1">
  <part-list>
    <score-part id="P1"><part-name>Top</part-name></score-part>
    <score-part id="P2"><part-name>Low</part-name></score-part>
  </part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration></note>
    </measure>
    <measure number="2">
      <attributes><divisions>4</divisions></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration></note>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>8</duration></note>
      <backup><duration>16</duration></backup>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration></note>
      <note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration></note>
      <forward><duration>12</duration></forward>
    </measure>
  </part>
  <part id="P2">
    <measure number="1">
      <attributes><divisions>1</divisions></attributes>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>3</duration></note>
    </measure>
    <measure number="2">
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>4</duration></note>
    </measure>
  </part>
</score-partwise>
)";

// The two fixed numbers return as the words "100 (50%)" when strengths are shown. The mark's
// remaining fields, such as the numeral and its key, keep their defaults, which is enough for
// tests that write chord symbols only.
EventMark drive(Rational onset, const char* chord, std::optional<std::string> bass = {}) {
    return {onset, chord, 100, 50, std::move(bass)};
}

std::string annotate(const std::string& document, const std::vector<EventMark>& marks,
                     const AnnotationOptions& options = {}) {
    // The score is parsed from the very text that is annotated, so the onsets of the marks and the
    // notes in the text follow the same clock.
    return annotate_score_file(document, parse_score_bytes(document), marks, options);
}

// The document with every line that holds only an inserted element taken out again.
std::string without_lines_holding(std::string text, const std::vector<std::string>& elements) {
    // Only the first occurrence of each listed element is removed, so anything inserted twice or
    // not listed stays in the text and makes the caller's comparison fail.
    for (const std::string& element : elements) {
        const std::size_t at = text.find(element);
        if (at == std::string::npos) {
            // A missing element is reported and skipped, so that one failure does not hide what
            // happened to the others.
            ADD_FAILURE() << "not inserted: " << element;
            continue;
        }
        // The cut goes from the element over the line break and the next line's indent. The
        // element's own indent is left and serves the next line, so the text is restored exactly
        // if both lines were indented alike and the element takes a single line.
        const std::size_t line_end = text.find('\n', at);
        const std::size_t next_line_indent_end = text.find_first_not_of(' ', line_end + 1);
        text.erase(at, next_line_indent_end - at);
    }
    return text;
}

TEST(ScoreAnnotation, HarmoniesGoBeforeTheNoteAtTheOnsetOrCarryAnOffset) {
    // Onsets count quarters from the start of the score, so bar 2 begins at 4. An offset is the
    // distance from the chosen note in that note's divisions: the last mark is at 7.5 and D at 6,
    // and 1.5 quarters at 4 divisions make 6.
    const std::vector<EventMark> marks = {
        drive(Rational(0), "G7", "B"),  // bar 1 beat 1: the top part's G starts there
        drive(Rational(1), "C"),        // beat 2: G still sounds, 1 quarter = 2 divisions on
        drive(Rational(2), "Am"),       // beat 3: A starts there
        drive(Rational(4), "F"),        // bar 2: C and E start there; C comes first
        drive(Rational(5), "D#7"),      // bar 2 beat 2: no note starts there
        drive(Rational(15, 2), "Bbm7"), // bar 2 beat 4.5: D started at beat 3, 6 divisions on
    };
    const std::string annotated = annotate(TWO_PARTS, marks);
    // The pair is searched with a line break and six spaces between, so the element must have its
    // own line at the note's indent, with nothing else between them.
    auto before = [&](const std::string& element, const std::string& tag) {
        EXPECT_NE(annotated.find(element + "\n      " + tag), std::string::npos)
            << element << " before " << tag << " in\n"
            << annotated;
    };
    const std::string g_tag = "<note><pitch><step>G</step><octave>4</octave></pitch><duration>4";
    const std::string g7 = harmony_element("G", "7", "B", std::nullopt);
    const std::string c = harmony_element("C", "", std::nullopt, Rational(2));
    // Both notes of bar 1 have a harmony at their own onset, so C shares the G that is still
    // sounding. It follows G7 there, which keeps the two in order of time.
    before(g7 + "\n      " + c, g_tag);
    const std::string am = harmony_element("A", "m", std::nullopt, std::nullopt);
    before(am, "<note><pitch><step>A</step>");
    const std::string f = harmony_element("F", "", std::nullopt, std::nullopt);
    before(f, "<note><pitch><step>C</step><octave>5");
    // No note starts there: the nearest free one (E, a quarter before; D as far after).
    const std::string d_sharp = harmony_element("D#", "7", std::nullopt, Rational(4));
    // F has taken the C at the start of bar 2, while E, which starts at the same time, is still
    // free. E is one quarter before the onset, hence 1 times 4 divisions.
    before(d_sharp, "<note><pitch><step>E</step><octave>4");
    const std::string b_flat = harmony_element("Bb", "m7", std::nullopt, Rational(6));
    before(b_flat, "<note><pitch><step>D</step><octave>5");

    // Nothing else changed, and the harmonies carry no notes.
    EXPECT_EQ(without_lines_holding(annotated, {g7, c, am, f, d_sharp, b_flat}), TWO_PARTS);
    const Score read = parse_score_bytes(annotated);
    const Score original = parse_score_bytes(TWO_PARTS);
    // Equal elements and time signatures show that the reader takes no notes or time from the
    // inserted harmonies.
    EXPECT_EQ(read.elements, original.elements);
    EXPECT_EQ(read.time_signatures, original.time_signatures);
}

// The top part walks every way the reader's clock can go: a grace note, a chord, a
// backup past the start of its measure and a cue note in bar 1; divisions that change
// inside bar 2 to a decimal, with a forward; bar 3 a quarter short, so that bar 4 moves
// to start with the bass; and bar 5 a quarter over, its last note starting past the
// bass's bar line.
const std::string CLOCK_WALK = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"/><score-part id="P2"/></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>2</divisions></attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration></note>
      <note><grace/><pitch><step>D</step><octave>5</octave></pitch></note>
      <note><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration></note>
      <note><pitch><step>F</step><octave>5</octave></pitch><duration>4</duration></note>
      <backup><duration>10</duration></backup>
      <note><pitch><step>A</step><octave>3</octave></pitch><duration>3</duration></note>
      <note><chord/><pitch><step>C</step><octave>4</octave></pitch><duration>3</duration></note>
      <note><pitch><step>B</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><cue/><pitch><step>G</step><octave>3</octave></pitch><duration>2</duration></note>
      <note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration></note>
    </measure>
    <measure number="2">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>3</duration></note>
      <attributes><divisions>1.5</divisions></attributes>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>0.75</duration></note>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>3</duration></note>
      <backup><duration>6</duration></backup>
      <forward><duration>1.5</duration></forward>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>1.5</duration></note>
    </measure>
    <measure number="3">
      <attributes><divisions>4</divisions></attributes>
      <note><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration></note>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>8</duration></note>
    </measure>
    <measure number="4">
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>16</duration></note>
    </measure>
    <measure number="5">
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>8</duration></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>10</duration></note>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration></note>
    </measure>
    <measure number="6">
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>16</duration></note>
    </measure>
  </part>
  <part id="P2">
    <measure number="1">
      <attributes><divisions>1</divisions></attributes>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="2">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="3">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="4">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="5">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
    <measure number="6">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>E</step><octave>3</octave></pitch><duration>1</duration></note>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>1</duration></note>
    </measure>
  </part>
</score-partwise>
)";

// A note's chord, grace and cue marks and a second duration, all after its first
// duration, in a part with a transposition for one staff (which has the reader read
// every note to its end).
const std::string MARKS_AFTER_DURATION = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"/></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><staves>2</staves><transpose number="2"><chromatic>-12</chromatic></transpose></attributes>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>1</duration><chord/></note>
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>1</duration><chord/><staff>1</staff></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><grace/></note>
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>1</duration><duration>2</duration></note>
      <note><pitch><step>B</step><octave>4</octave></pitch><duration>1</duration><cue/><staff>2</staff></note>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration></note>
    </measure>
  </part>
</score-partwise>
)";

// The annotated document with every harmony turned into a grace note at its place: of MIDI
// pitch 127 for a harmony without an offset; of 126 for one with, between a forward and a
// backup by that offset (a backup and a forward for a negative one), which put the note
// where the offset puts the harmony.
std::string harmonies_as_notes(std::string text) {
    // F in octave 9 is MIDI pitch 125, so an alteration of 2 gives 127 and one of 1 gives 126. As
    // a grace note it takes no time, and the notes after it keep their onsets.
    auto note = [](const char* alter) {
        return std::string("<note><grace/><pitch><step>F</step><alter>") + alter +
               "</alter><octave>9</octave></pitch></note>";
    };
    // The search goes on behind each replacement, whose length may differ from that of the harmony
    // it stands for.
    for (std::size_t at = text.find("<harmony"); at != std::string::npos;
         at = text.find("<harmony", at)) {
        const std::size_t end = text.find("</harmony>", at) + std::string("</harmony>").size();
        const std::string harmony = text.substr(at, end - at);
        std::string replacement = note("2");
        if (const std::size_t offset = harmony.find("<offset>"); offset != std::string::npos) {
            const std::size_t value = offset + std::string("<offset>").size();
            const std::string amount = harmony.substr(value, harmony.find('<', value) - value);
            // A duration carries no sign, so the sign of the offset becomes the direction of the
            // move. An offset of -1 gives a backup by 1, the note, then a forward by 1; an offset
            // of 4 gives a forward by 4, the note, then a backup by 4.
            const bool earlier = amount.front() == '-';
            const std::string duration =
                "<duration>" + amount.substr(earlier ? 1 : 0) + "</duration>";
            const std::string there = earlier ? "backup" : "forward";
            const std::string back = earlier ? "forward" : "backup";
            // The second move undoes the first, so the clock is back where it was when the reader
            // comes to the note that follows.
            replacement = "<" + there + ">" + duration + "</" + there + ">" + note("1") + "<" +
                          back + ">" + duration + "</" + back + ">";
        }
        text.replace(at, end - at, replacement);
        at += replacement.size();
    }
    return text;
}

// Read back with the reader's clock, a harmony at every onset of the score stands at that
// onset, in whichever part it goes, and right before the part's note that starts there
// when one does in the measure that holds the onset.
TEST(ScoreAnnotation, HarmoniesStandWhereTheReaderPutTheirOnsets) {
    // At 4 divisions, bar 3 of the top part holds 4 + 8 = 12, three quarters, and bar 5 holds 8 +
    // 10 + 2 = 20, five quarters, against four in the bass. If the reader stopped counting these
    // as realignments, the fixture would no longer test what it was written for.
    EXPECT_EQ(parse_score_bytes(CLOCK_WALK).realignments.size(), 2u); // its bars 3 and 5
    struct Fixture {
        const char* what;
        // A reference is enough, since the fixtures are constants that outlive the loop.
        const std::string& document;
    };
    for (const Fixture& fixture : {Fixture{"every way of the clock", CLOCK_WALK},
                                   Fixture{"marks after the duration", MARKS_AFTER_DURATION}}) {
        SCOPED_TRACE(fixture.what);
        // The sources are asked for because the loop below needs the part and measure each element
        // came from; they are read by the same index as the elements.
        const Score score = parse_score_bytes(fixture.document, ReadDetail::Sources);
        std::vector<std::string> onsets;
        std::vector<EventMark> marks;
        for (const TimelineElement& element : score.elements) {
            // Comparing with the last mark is enough to get one mark per onset, because elements
            // that start together follow each other in the list.
            if (marks.empty() || marks.back().onset != element.offset) {
                onsets.push_back(element.offset.to_string());
                marks.push_back(drive(element.offset, "C"));
            }
        }
        // Each part in turn gets the marks of the whole score, so it also has to place harmonies
        // at onsets where only another part has a note.
        for (std::uint32_t part = 0; part < score.parts.size(); ++part) {
            SCOPED_TRACE(score.parts[part].id);
            std::vector<std::string> at_notes;
            for (std::size_t i = 0; i < score.elements.size(); ++i) {
                const Rational& onset = score.elements[i].offset;
                // An onset counts for this part if one of its elements starts there and was
                // written in the measure that holds that time. This leaves out a note that runs
                // past its own bar, such as the B of bar 5: it starts after 18 divisions, 4.5
                // quarters into a bar of four.
                if (score.sources[i].part == part &&
                    score.sources[i].measure == measure_index_at(score.measures, onset) &&
                    (at_notes.empty() || at_notes.back() != onset.to_string())) {
                    at_notes.push_back(onset.to_string());
                }
            }
            AnnotationOptions options;
            options.part_id = score.parts[part].id;
            const Score read = parse_score_bytes(
                harmonies_as_notes(annotate_score_file(fixture.document, score, marks, options)));
            std::vector<std::string> placed;
            std::vector<std::string> placed_at_notes;
            for (const TimelineElement& element : read.elements) {
                // The fixtures' own notes lie far below 126, so the pitch alone tells the inserted
                // markers: both kinds must cover the onsets, and 127, for a harmony without an
                // offset, must occur just where the part has a note of its own.
                if (element.pitches.front() >= 126) {
                    placed.push_back(element.offset.to_string());
                }
                if (element.pitches.front() == 127) {
                    placed_at_notes.push_back(element.offset.to_string());
                }
            }
            EXPECT_EQ(placed, onsets);
            EXPECT_EQ(placed_at_notes, at_notes);
        }
    }
}

// A measure that rests in one voice, with a grace note in the other: a harmony goes
// before a note rather than the rest that starts with it, before the note a grace note
// leans on, and where no note starts, before the nearest note that has no harmony of its
// own, earlier or later.
TEST(ScoreAnnotation, HarmoniesTakeANoteEachAndNeverARestOrAGraceNoteFirst) {
    const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"/></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>
      <note><rest/><duration>16</duration><voice>1</voice></note>
      <backup><duration>16</duration></backup>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><voice>2</voice></note>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration><voice>2</voice></note>
      <note><grace/><pitch><step>F</step><octave>4</octave></pitch><voice>2</voice></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>8</duration><voice>2</voice></note>
    </measure>
  </part>
</score-partwise>
)";
    // With 4 divisions the notes start at 0 (C), 1 (E) and 2 (G). G7 at 1.75 is nearest to G, a
    // quarter of a beat later, so its offset is -1. A7 at 3 would be nearest to G too, but G is
    // taken, and so is C; it goes to E, 2 quarters earlier, with offset 8.
    const std::string annotated = annotate(
        document, {drive(Rational(0), "C"), drive(Rational(7, 4), "G7"), drive(Rational(3), "A7")});
    struct Case {
        std::string harmony;
        const char* before;
    };
    const Case cases[] = {
        {harmony_element("C", "", std::nullopt, std::nullopt), "<note><pitch><step>C</step>"},
        {harmony_element("G", "7", std::nullopt, Rational(-1)), "<note><pitch><step>G</step>"},
        {harmony_element("A", "7", std::nullopt, Rational(8)), "<note><pitch><step>E</step>"},
    };
    std::vector<std::string> inserted;
    for (const Case& c : cases) {
        EXPECT_NE(annotated.find(c.harmony + "\n      " + c.before), std::string::npos)
            << c.harmony << " before " << c.before << " in\n"
            << annotated;
        inserted.push_back(c.harmony);
    }
    // The rest, the backup and the grace note must come through untouched as well, which the
    // searches above do not show.
    EXPECT_EQ(without_lines_holding(annotated, inserted), document);
}

TEST(ScoreAnnotation, ExtrasAndAnotherPartOnRequest) {
    // The second mark has an empty chord, which stands for an event without a drive. In the lower
    // part C starts at 0 and D at 1, so both marks find a note of their own and need no offset.
    const std::vector<EventMark> marks = {drive(Rational(0), "C"),
                                          EventMark{Rational(1), "", 0, 0, std::nullopt}};
    // By default an event without a drive leaves no trace.
    const std::string plain = annotate(TWO_PARTS, marks);
    EXPECT_EQ(plain.find("<direction"), std::string::npos);

    AnnotationOptions options;
    options.part_id = "P2";
    options.show_strength = true;
    options.mark_non_drive_events = true;
    const std::string annotated = annotate(TWO_PARTS, marks, options);
    const std::string strength = words_direction("100 (50%)", true, std::nullopt);
    // The dash is an en dash, given as an escape so that the test does not depend on how the
    // source file is saved.
    const std::string dash = words_direction("\u2013", false, std::nullopt);
    const std::string c = harmony_element("C", "", std::nullopt, std::nullopt);
    const std::string low_c = "<note><pitch><step>C</step><octave>3</octave>";
    const std::string low_d = "<note><pitch><step>D</step><octave>3</octave>";
    // On one note the chord symbol comes first and its strength words second, each on a line of
    // its own.
    EXPECT_NE(annotated.find(c + "\n      " + strength + "\n      " + low_c), std::string::npos)
        << annotated;
    EXPECT_NE(annotated.find(dash + "\n      " + low_d), std::string::npos) << annotated;
    EXPECT_EQ(without_lines_holding(annotated, {c, strength, dash}), TWO_PARTS);
}

TEST(ScoreAnnotation, ATimewiseScoreIsAnnotatedInItsParts) {
    const std::string timewise = R"(<?xml version="1.0"?>
<score-timewise>
  <part-list><score-part id="A"/><score-part id="B"/></part-list>
  <measure number="1">
    <part id="A">
      <attributes><divisions>1</divisions></attributes>
      <note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration></note>
    </part>
    <part id="B">
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration></note>
    </part>
  </measure>
  <measure number="2">
    <part id="A">
      <note><pitch><step>F</step><octave>4</octave></pitch><duration>4</duration></note>
    </part>
    <part id="B">
      <note><pitch><step>D</step><octave>3</octave></pitch><duration>4</duration></note>
    </part>
  </measure>
</score-timewise>
)";
    // Here the measures enclose the parts, so a part's time has to be carried from one measure
    // element to the next. Onset 4 is where both parts begin measure 2; with no part asked for,
    // the harmony goes to the first one, before F.
    const std::string annotated = annotate(timewise, {drive(Rational(4), "Dm")});
    EXPECT_NE(annotated.find(harmony_element("D", "m", std::nullopt, std::nullopt) +
                             "\n      <note><pitch><step>F</step>"),
              std::string::npos)
        << annotated;
}

TEST(ScoreAnnotation, WhatCannotBePlacedIsRefusedByName) {
    const std::string head = R"(<?xml version="1.0"?><score-partwise><part-list>
<score-part id="P1"/><score-part id="P2"/></part-list>)";
    const std::string measure = "<measure><note><rest/><duration>4</duration></note></measure>";
    struct Case {
        std::string document;
        std::optional<std::string> part;
        const char* message;
    };
    // The third document lists P1 and P2 but has content for P1 alone, and the message names P1
    // only: the parts offered are those with measures to write in, not those announced in the part
    // list.
    const Case cases[] = {
        {head + "<part id=\"P1\"></part><part id=\"P2\"></part></score-partwise>", std::nullopt,
         "part \"P1\" has no measures"},
        {head + "<part id=\"P1\">" + measure + measure + "</part><part id=\"P2\">" + measure +
             "</part></score-partwise>",
         std::nullopt, "different numbers of measures (\"P1\": 2, \"P2\": 1)"},
        {head + "<part id=\"P1\">" + measure + "</part></score-partwise>", std::string("P9"),
         "no part \"P9\" (its parts: \"P1\")"},
        {"<opus/>", std::nullopt, "not a MusicXML score"},
    };
    for (const Case& c : cases) {
        AnnotationOptions options;
        options.part_id = c.part;
        // The exception is caught by hand because its text is checked, not just its type. Getting
        // past the call is a failure in itself, and an exception of another type is not caught
        // here and fails the test.
        try {
            // The score passed is empty, so the refusal has to come from the document itself.
            annotate_score_file(c.document, Score{}, {drive(Rational(0), "C")}, options);
            ADD_FAILURE() << "annotated: " << c.message;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A document in UTF-16 cannot take UTF-8 insertions.
    std::string utf16 = "\xFF\xFE";
    for (char ch :
         std::string("<score-partwise><part id=\"P1\">") + measure + "</part></score-partwise>") {
        utf16 += ch;
        utf16 += '\0';
    }
    EXPECT_THROW(annotate_score_file(utf16, Score{}, {drive(Rational(0), "C")}, {}), Error);
}

// Whatever the score file is, the annotated file is what its kind asks for, and holds the
// same annotated document.
TEST(ScoreAnnotation, TheFileIsWrittenAsItsKindAsks) {
    const std::vector<EventMark> marks = {drive(Rational(0), "G7", "B")};
    const std::string annotated_document = annotate(TWO_PARTS, marks);
    // Annotating with no marks and asking for an archive packs the score unchanged, as the checks
    // below confirm. The result serves as the zipped input of the cases, so the test stops if it
    // is not a zip.
    const std::string archive = annotate_score_file(TWO_PARTS, parse_score_bytes(TWO_PARTS), {}, {},
                                                    AnnotatedFileKind::Archive);
    ASSERT_TRUE(looks_like_zip(archive));
    EXPECT_EQ(extract_mxl_root(archive).member, "score.musicxml");
    EXPECT_EQ(extract_mxl_root(archive).text, TWO_PARTS);

    struct Case {
        const std::string* score;
        AnnotatedFileKind kind;
        bool archive;
    };
    // AsTheScore keeps the form of the input, zipped or plain, while the other two kinds decide
    // the form whatever the input was.
    const Case cases[] = {
        {&TWO_PARTS, AnnotatedFileKind::AsTheScore, false},
        {&TWO_PARTS, AnnotatedFileKind::Document, false},
        {&TWO_PARTS, AnnotatedFileKind::Archive, true},
        {&archive, AnnotatedFileKind::AsTheScore, true},
        {&archive, AnnotatedFileKind::Document, false},
        {&archive, AnnotatedFileKind::Archive, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(looks_like_zip(*c.score) ? "archive" : "document") + " as kind " +
                     std::to_string(static_cast<int>(c.kind)));
        const std::string written =
            annotate_score_file(*c.score, parse_score_bytes(*c.score), marks, {}, c.kind);
        // This has to stop the test on a mismatch, since the next line unpacks the result as an
        // archive when one is expected.
        ASSERT_EQ(looks_like_zip(written), c.archive);
        // The score inside the archive is compared, not the bytes of the zip, so a change in how
        // it is packed does not matter here.
        EXPECT_EQ(c.archive ? extract_mxl_root(written).text : written, annotated_document);
    }
}

TEST(AnnotatedScorePath, TheNameSaysTheKind) {
    // The extension decides, in upper or lower case alike. An unknown or missing one does not fail
    // but leaves the kind to the score.
    const std::pair<const char*, AnnotatedFileKind> cases[] = {
        {"/m/bach-tonvale.mxl", AnnotatedFileKind::Archive},
        {"bach.MXL", AnnotatedFileKind::Archive},
        {"/m/bach-tonvale.musicxml", AnnotatedFileKind::Document},
        {"b.xml", AnnotatedFileKind::Document},
        {"b.MusicXML", AnnotatedFileKind::Document},
        {"b.txt", AnnotatedFileKind::AsTheScore},
        {"b", AnnotatedFileKind::AsTheScore},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(annotated_file_kind(path), kind) << path;
    }
}

TEST(AnnotatedScorePath, FollowsTheScoresKind) {
    // The suffix goes before the extension, and .xml becomes .musicxml. The names produced end in
    // .mxl or .musicxml, which annotated_file_kind reads back as an archive and a document, so
    // name and content agree.
    EXPECT_EQ(annotated_score_path("/m/bach.mxl"), "/m/bach-tonvale.mxl");
    EXPECT_EQ(annotated_score_path("/m/bach.musicxml"), "/m/bach-tonvale.musicxml");
    EXPECT_EQ(annotated_score_path("b.xml"), "b-tonvale.musicxml");
}

} // namespace
} // namespace tonvale
