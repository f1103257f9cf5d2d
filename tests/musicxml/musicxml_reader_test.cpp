/*
 * Checks how MusicXML text and .mxl archives become a Score, mostly by comparing the score
 * rendered as text with literal expected lines. Small string builders compose a document from
 * notes, measures and parts, read_text writes it to a temporary file, and read_score turns that
 * file into the Score under test. The archive tests build real zip files in the same spirit, at
 * times with header fields overwritten, and feed them to the whole-document, streaming and
 * root-keeping entry points. The last tests read a corpus folder and skip themselves when there is
 * none. The tests share no mutable state, only the constant SIMPLE, so they can run in any order.
 */
#include "base/error.hpp"
#include "musicxml/measure_alignment.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include "byte_sources.hpp"
#include "score_text.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

namespace tonvale {
namespace {

using testing::render;
using testing::render_measures;
using testing::render_times;
using testing::TempDir;

// A pitched note such as "C4", "F#4" or "Bb3"; `before` goes ahead of the pitch (grace,
// cue, chord), `after` behind the duration.
std::string note(const std::string& name, const std::string& duration,
                 const std::string& before = "", const std::string& after = "") {
    // Only the second character is tested for an accidental, so the step B in "B4" is not mistaken
    // for a flat. Everything behind the step and accidental is the octave, which may have several
    // characters: "C10" gives octave 10 and "C-2" gives octave -2.
    std::string alter;
    std::size_t octave_at = 1;
    if (name[1] == '#') {
        alter = "<alter>1</alter>";
        octave_at = 2;
    } else if (name[1] == 'b') {
        alter = "<alter>-1</alter>";
        octave_at = 2;
    }
    std::string xml = "<note>" + before + "<pitch><step>" + name.substr(0, 1) + "</step>" + alter +
                      "<octave>" + name.substr(octave_at) + "</octave></pitch>";
    // An empty duration leaves the element out altogether, which is how grace notes are written
    // and how the missing-duration error is provoked.
    if (!duration.empty()) {
        xml += "<duration>" + duration + "</duration>";
    }
    return xml + after + "</note>";
}
// The <chord/> mark goes ahead of the pitch and makes the note share the start of the note written
// before it, so a chord is one plain note followed by these.
std::string chord(const std::string& name, const std::string& duration) {
    return note(name, duration, "<chord/>");
}
std::string grace(const std::string& name) {
    return note(name, "", "<grace/>");
}
std::string rest(const std::string& duration) {
    return "<note><rest/><duration>" + duration + "</duration></note>";
}
// Moves the position back within the measure, counted in the divisions then in force. Tests use it
// to start a second voice at an earlier beat.
std::string backup(const std::string& duration) {
    return "<backup><duration>" + duration + "</duration></backup>";
}
std::string forward(const std::string& duration) {
    return "<forward><duration>" + duration + "</duration></forward>";
}
// Sets how many duration units make one quarter note. It is an <attributes> element of its own, so
// it can stand between two notes and change the unit in mid-measure.
std::string divisions(const std::string& value) {
    return "<attributes><divisions>" + value + "</divisions></attributes>";
}
std::string time(int beats, int beat_type) {
    return "<attributes><time><beats>" + std::to_string(beats) + "</beats><beat-type>" +
           std::to_string(beat_type) + "</beat-type></time></attributes>";
}
std::string measure(const std::string& content) {
    return "<measure>" + content + "</measure>";
}
// The id matches the one score-part that partwise() lists. Tests with two parts write their own
// <part> tags to get distinct ids.
std::string part(const std::string& measures) {
    return "<part id=\"P\">" + measures + "</part>";
}
std::string partwise(const std::string& parts) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">"
           "<part-list><score-part id=\"P\"><part-name/></score-part></part-list>" +
           parts + "</score-partwise>\n";
}

// Reserving the full length first matters for the largest use, a million copies of the
// ten-character "<measure/>", which would otherwise regrow the string many times.
std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// Goes through a real file so that the tests cover read_score itself, with the file name it puts
// in front of error messages. The bytes need not be XML: the archive tests pass zip data here,
// with or without an .mxl name.
Score read_text(const std::string& xml, const std::string& name = "score.musicxml") {
    TempDir dir;
    testing::write_file(dir / name, xml);
    return read_score(dir / name);
}

// The message of the Error that reading `xml` throws, or "" when it reads.
std::string read_error(const std::string& xml) {
    // Only Error is caught. An exception of another type leaves the function and fails the calling
    // test, and the "" of a successful read cannot contain the message a caller searches for.
    try {
        read_text(xml);
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

// Builds a zip archive on disk with libzip and returns its bytes. Members are added in the order
// given, which lets a test put a decoy ahead of the real root file.
std::string zip_bytes(const std::vector<std::pair<std::string, std::string>>& members) {
    TempDir dir;
    std::string path = (dir / "archive.zip").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, content] : members) {
        // The final 0 tells libzip not to take ownership of the buffer. It does not copy the data
        // either, so `members` must stay alive until zip_close has run.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // libzip compresses and writes the members while closing, so the file can be read back only
    // after this call.
    EXPECT_EQ(zip_close(archive), 0);
    return testing::read_file(path);
}

// The path is inserted as given, without escaping or checking, so tests can name parent folders,
// absolute paths or members that do not exist.
std::string container(const std::string& root_path) {
    return "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"" + root_path +
           "\" media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>";
}

// With two units to the quarter, C4 lasts 1 and E4 starts at 1 for 1/2. G4 is written with a
// different duration, 3, to show that a chord takes its length from its first note: the expected
// line is "1 1/2 64,67 chord", not 3/2.
const std::string SIMPLE = partwise(part(
    measure(divisions("2") + time(3, 4) + note("C4", "2") + note("E4", "1") + chord("G4", "3"))));

// A rendered element reads as offset, duration and MIDI pitches, with offset and duration in
// quarter notes and fractions kept exact. A rendered time signature is its offset and the
// signature.
TEST(MusicXmlReader, NotesAndChordsWithExactTimes) {
    Score score = read_text(SIMPLE);
    EXPECT_EQ(render(score), "0 1 60\n1 1/2 64,67 chord\n");
    EXPECT_EQ(render_times(score), "0 3/4\n");
}

// Document order breaks ties between equal offsets: D5 and F4 both start at 2, and D5 is listed
// first because it is written first, though F4 follows E4 in its own voice.
TEST(MusicXmlReader, BackupForwardAndVoicesSortByOffset) {
    // Voice 1 plays two halves; voice 2 (after the backup) a rest, then two quarters,
    // then skips the last beat with <forward>; what follows the measure starts at 4.
    Score score = read_text(
        partwise(part(measure(divisions("1") + note("C5", "2") + note("D5", "2") + backup("4") +
                              rest("1") + note("E4", "1") + note("F4", "1") + forward("1")) +
                      measure(note("G4", "4")))));
    EXPECT_EQ(render(score), "0 2 72\n1 1 64\n2 2 74\n2 1 65\n4 4 67\n");
}

// A change of divisions affects the durations after it and carries over into the next measure. D4
// is 1/3 at 1, E4 is 2/3 at 4/3 and F4 is 6/3 at 2, so the second measure starts at 4. There G4 is
// still counted in thirds, 3/3 = 1, and A4 is 2/4 = 1/2 after the change to four.
TEST(MusicXmlReader, DivisionsChangeWithinAPartAndAMeasure) {
    Score score =
        read_text(partwise(part(measure(divisions("1") + note("C4", "1") + divisions("3") +
                                        note("D4", "1") + note("E4", "2") + note("F4", "6")) +
                                measure(note("G4", "3") + divisions("4") + note("A4", "2")))));
    EXPECT_EQ(render(score), "0 1 60\n1 1/3 62\n4/3 2/3 64\n2 2 65\n4 1 67\n5 1/2 69\n");
}

// Both the divisions and the durations may have decimals, and their quotient is kept as a
// fraction: 1.25 / 2.5 = 1/2 and 0.5 / 2.5 = 1/5. The second value has no exact binary form, so
// arithmetic in floating point would not be exact here.
TEST(MusicXmlReader, DecimalDurationsAreExact) {
    Score score = read_text(
        partwise(part(measure(divisions("2.5") + note("C4", "1.25") + note("D4", "0.5")))));
    EXPECT_EQ(render(score), "0 1/2 60\n1/2 1/5 62\n");
}

TEST(MusicXmlReader, MeasureLengthIsWhatItsContentReaches) {
    // A one-beat pickup in 4/4, a full bar, then an incomplete bar of two beats: each
    // later bar starts where the content before it ended.
    Score score = read_text(partwise(part(measure(divisions("1") + time(4, 4) + note("G4", "1")) +
                                          measure(note("C4", "4")) + measure(note("D4", "2")) +
                                          measure(note("E4", "1")))));
    EXPECT_EQ(render(score), "0 1 67\n1 4 60\n5 2 62\n7 1 64\n");
}

TEST(MusicXmlReader, MeasureWithNothingTimedLastsAFullBar) {
    // A bar holding only a direction (and a grace note) lasts one bar of 3/4; the same
    // without any time signature lasts a bar of 4/4.
    std::string empty = "<direction><direction-type><words>tacet</words></direction-type>"
                        "</direction>" +
                        grace("B4");
    // The grace note takes no time and does not count as timed content. It sits at 3, the start of
    // the empty bar, and the bar still lasts its full 3 quarters, so D4 starts at 6.
    EXPECT_EQ(
        render(read_text(partwise(part(measure(divisions("1") + time(3, 4) + note("C4", "3")) +
                                       measure(empty) + measure(note("D4", "1")))))),
        "0 3 60\n3 0 71\n6 1 62\n");
    EXPECT_EQ(render(read_text(partwise(part(measure(divisions("1")) + measure(note("D4", "1")))))),
              "4 1 62\n");
}

TEST(MusicXmlReader, BackupPastTheMeasureStartStopsThere) {
    // Exports in the wild back up further than the measure holds; the reader treats the
    // measure start as the limit rather than rejecting the score.
    Score score =
        read_text(partwise(part(measure(divisions("1") + note("C4", "1")) +
                                measure(note("D4", "2") + backup("384") + note("E4", "2")))));
    // The second measure starts at 1 and D4 takes the position to 3. Going back 384 would reach
    // -381, so the position stops at 1 and E4 sounds together with D4.
    EXPECT_EQ(render(score), "0 1 60\n1 2 62\n1 2 64\n");
}

TEST(MusicXmlReader, BackupAfterADivisionsChangeStopsAtTheMeasureStartToo) {
    // The change of divisions inside the second measure moves the reader off whole
    // ticks; the overshooting backup must still stop at that measure's start (1), and
    // the bar after it start where the longest voice ended (1 + 3/2).
    Score score =
        read_text(partwise(part(measure(divisions("1") + note("C4", "1")) +
                                measure(note("D4", "1") + divisions("2") + note("E4", "1") +
                                        backup("100") + note("F4", "3")) +
                                measure(note("G4", "1")))));
    // D4 runs from 1 to 2 and E4, now 1/2 long, from 2 to 5/2. The backup of 100 units is 50
    // quarters and is cut off at 1, where F4 lasts 3/2. The last bar starts at 5/2, and its G4
    // still uses two divisions, so it lasts 1/2.
    EXPECT_EQ(render(score), "0 1 60\n1 1 62\n1 3/2 65\n2 1/2 64\n5/2 1/2 67\n");
}

TEST(MusicXmlReader, TiesGraceRestsUnpitchedAndCueNotes) {
    std::string tied_start = "<tie type=\"start\"/>";
    std::string unpitched = "<note><unpitched><display-step>E</display-step>"
                            "<display-octave>4</display-octave></unpitched>"
                            "<duration>1</duration></note>";
    // The positions add up as follows: the tied notes fill 0 to 3, the grace chord stays at 3
    // although its second note states a duration, and then the rest, the unpitched note and the
    // cue note take one quarter each, which puts B4 at 6.
    Score score = read_text(
        partwise(part(measure(divisions("1") + note("C4", "2", "", tied_start) + note("C4", "1") +
                              grace("D4") + note("C4", "1", "<grace/><chord/>") + rest("1") +
                              unpitched + note("A4", "1", "<cue/>") + note("B4", "1")))));
    // Tied notes stay two elements; grace notes (a grace chord too) sit at their place
    // with duration 0; rests, unpitched and cue notes take time but are no elements.
    EXPECT_EQ(render(score), "0 2 60\n2 1 60\n3 0 62,60 chord\n6 1 71\n");
}

// <chord/> alone decides what joins: C5 names another voice than E5 and still belongs to its
// chord, while A4 and F4 start at the same offset and form a second element. Pitches keep the
// order in which they are written, so 76 comes before 72.
TEST(MusicXmlReader, ChordNotesJoinAcrossVoicesButSeparateNotesDoNot) {
    std::string voice2 = "<voice>2</voice>";
    Score score = read_text(partwise(part(
        measure(divisions("1") + note("E5", "1") + note("C5", "1", "<chord/>", voice2) +
                backup("1") + note("A4", "1", "", voice2) + note("F4", "1", "<chord/>", voice2)))));
    EXPECT_EQ(render(score), "0 1 76,72 chord\n0 1 69,65 chord\n");
}

// At offset 0 the first part's C4 (60) comes before the second part's E3 (52), so ties are not
// sorted by pitch. Each part also counts in its own divisions: F3 is one unit of two, hence 1/2.
TEST(MusicXmlReader, EqualOffsetsKeepPartThenDocumentOrder) {
    std::string two_parts =
        "<part id=\"A\">" + measure(divisions("1") + note("C4", "1") + note("D4", "1")) +
        "</part><part id=\"B\">" +
        measure(divisions("2") + note("E3", "2") + note("F3", "1") + note("G3", "1")) + "</part>";
    EXPECT_EQ(render(read_text(partwise(two_parts))),
              "0 1 60\n0 1 52\n1 1 62\n1 1/2 53\n3/2 1/2 55\n");
}

TEST(MusicXmlReader, SoundingPitchOfTransposingParts) {
    // A clarinet in Bb written D4 sounds C4; an octave-down transposition (guitar) and a
    // per-staff transposition apply to their notes only.
    auto transposed = [](const std::string& transpose, const std::string& notes) {
        return render(read_text(
            partwise(part(measure("<attributes><divisions>1</divisions><staves>2</staves>" +
                                  transpose + "</attributes>" + notes)))));
    };
    // Only the chromatic value moves the MIDI pitch: D4 is 62, and 62 - 2 = 60. The diatonic step
    // beside it changes the spelling and must not be added as well.
    EXPECT_EQ(transposed("<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>",
                         note("D4", "1")),
              "0 1 60\n");
    // An octave change counts twelve semitones and is added to the chromatic value: E4 is 64, and
    // 64 + 0 - 12 = 52.
    EXPECT_EQ(transposed("<transpose><chromatic>0</chromatic><octave-change>-1</octave-change>"
                         "</transpose>",
                         note("E4", "1")),
              "0 1 52\n");
    // The transposition is numbered for staff 2, so of two equal G4 notes the one on staff 1 stays
    // at 67 and the one on staff 2 becomes 67 - 7 = 60. The backup makes both start at 0.
    EXPECT_EQ(transposed("<transpose number=\"2\"><chromatic>-7</chromatic></transpose>",
                         note("G4", "1", "", "<staff>1</staff>") + backup("1") +
                             note("G4", "1", "", "<staff>2</staff>")),
              "0 1 67\n0 1 60\n");
}

TEST(MusicXmlReader, ANoteIsWhatComesBeforeItsFirstDuration) {
    // Marks out of MusicXML's order change nothing, whether or not a transposition given
    // per staff has the reader read the whole note for its <staff>.
    const char* const afterwards[] = {"<chord/>", "<grace/>", "<cue/>", "<rest/>",
                                      "<duration>3</duration>"};
    // Each mark is placed behind the duration of the middle note, C4. If it counted, the result
    // would change visibly: <chord/> would join C4 to E4 at offset 0, and a second duration of 3
    // would move D4 from 2 to 4.
    for (const char* after : afterwards) {
        for (const char* transpose :
             {"", "<transpose number=\"2\"><chromatic>-7</chromatic></transpose>"}) {
            // Adds the mark and the transposition to a failure message, since the ten combinations
            // share one expected value.
            SCOPED_TRACE(std::string(after) + transpose);
            const Score score = read_text(partwise(part(measure(
                "<attributes><divisions>1</divisions><staves>2</staves>" + std::string(transpose) +
                "</attributes>" + note("E4", "1") +
                note("C4", "1", "", std::string(after) + "<staff>1</staff>") + note("D4", "1")))));
            EXPECT_EQ(render(score), "0 1 64\n1 1 60\n2 1 62\n");
        }
    }
}

// The alteration is rounded, not the final pitch. With E4 at 64, -0.5 becomes -1 and gives 63,
// whereas rounding 63.5 upward would give 64. A quarter of a semitone rounds to nothing.
TEST(MusicXmlReader, QuarterTonesRoundAwayFromZero) {
    auto with_alter = [](const std::string& alter) {
        return render(read_text(partwise(
            part(measure(divisions("1") + "<note><pitch><step>E</step><alter>" + alter +
                         "</alter><octave>4</octave></pitch><duration>1</duration></note>")))));
    };
    EXPECT_EQ(with_alter("0.5"), "0 1 65\n");
    EXPECT_EQ(with_alter("-0.5"), "0 1 63\n");
    EXPECT_EQ(with_alter("1.5"), "0 1 66\n");
    EXPECT_EQ(with_alter("-1.5"), "0 1 62\n");
    EXPECT_EQ(with_alter("0.25"), "0 1 64\n");
}

TEST(MusicXmlReader, TimeSignatures) {
    auto times = [](const std::string& time_xml) {
        return render_times(
            read_text(partwise(part(measure("<attributes><divisions>1</divisions>" + time_xml +
                                            "</attributes>" + note("C4", "1"))))));
    };
    // A sum in <beats> is added up: 3+2 over 8 is 5/8.
    EXPECT_EQ(times("<time><beats>3+2</beats><beat-type>8</beat-type></time>"), "0 5/8\n");
    // Several beats and beat-type pairs add up over a common beat type: 3/8 + 2/8 + 3/4 is 3/8 +
    // 2/8 + 6/8 = 11/8.
    EXPECT_EQ(times("<time><beats>3</beats><beat-type>8</beat-type><beats>2</beats>"
                    "<beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type></time>"),
              "0 11/8\n");
    // The sum is not reduced: 2/4 + 2/4 stays 4/4 and does not become 1/1 or 2/2.
    EXPECT_EQ(times("<time><beats>2</beats><beat-type>4</beat-type><beats>2</beats>"
                    "<beat-type>4</beat-type></time>"),
              "0 4/4\n");
    // An unmetred signature yields no entry at all, so the rendered text is empty.
    EXPECT_EQ(times("<time><senza-misura/></time>"), "");
    // The beats inside <interchangeable> are an alternative reading and must not be added to the
    // 3/4 in front of them.
    EXPECT_EQ(times("<time><beats>3</beats><beat-type>4</beat-type><interchangeable>"
                    "<beats>6</beats><beat-type>8</beat-type></interchangeable></time>"),
              "0 3/4\n");
    // One per part at a time: a restatement for a second staff is left out.
    EXPECT_EQ(times("<time number=\"1\"><beats>3</beats><beat-type>4</beat-type></time>"
                    "<time number=\"2\"><beats>3</beats><beat-type>4</beat-type></time>"),
              "0 3/4\n");
}

TEST(MusicXmlReader, TimeSignatureOffsetsFollowEachPart) {
    std::string parts =
        "<part id=\"A\">" + measure(divisions("1") + time(2, 4) + note("C4", "2")) +
        measure(time(3, 8) + note("D4", "1") + "<note><rest/><duration>1</duration></note>") +
        "</part><part id=\"B\">" + measure(divisions("1") + time(2, 4) + note("C3", "2")) +
        "</part>";
    // The entries are grouped by part and not sorted across parts, which is why the first part's
    // change at offset 2 stands before the second part's signature at 0.
    EXPECT_EQ(render_times(read_text(partwise(parts))), "0 2/4\n2 3/8\n0 2/4\n");
}

// A timewise document interleaves the parts, so divisions and position must be remembered per part
// from one measure to the next. In measure 2, F3 with 4 units lasts 2 quarters because its part
// counts in two, while D4 with 1 unit lasts 1.
TEST(MusicXmlReader, TimewiseScoreReadsLikeItsPartwiseTwin) {
    std::string timewise =
        "<?xml version=\"1.0\"?><score-timewise version=\"4.0\"><part-list>"
        "<score-part id=\"A\"/><score-part id=\"B\"/></part-list>"
        "<measure number=\"1\"><part id=\"A\">" +
        divisions("1") + time(2, 4) + note("C4", "2") + "</part><part id=\"B\">" + divisions("2") +
        note("E3", "2") + note("G3", "2") + "</part></measure>" +
        "<measure number=\"2\"><part id=\"A\">" + note("D4", "1") + "</part><part id=\"B\">" +
        note("F3", "4") + "</part></measure></score-timewise>";
    std::string partwise_twin =
        partwise("<part id=\"A\">" + measure(divisions("1") + time(2, 4) + note("C4", "2")) +
                 measure(note("D4", "1")) + "</part><part id=\"B\">" +
                 measure(divisions("2") + note("E3", "2") + note("G3", "2")) +
                 measure(note("F3", "4")) + "</part>");
    Score score = read_text(timewise);
    EXPECT_EQ(render(score), render(read_text(partwise_twin)));
    // The literal values are checked as well as the twin, since two equally wrong readings would
    // still agree with each other.
    EXPECT_EQ(render(score), "0 2 60\n0 1 52\n1 1 55\n2 1 62\n2 2 53\n");
    EXPECT_EQ(render_times(score), "0 2/4\n");
}

TEST(MusicXmlReader, MeasureMarksHoldSharedStartsAndPrintedNumbers) {
    // Numbers as written (a pickup's "0", "7a", none at all), from the first part that has
    // the measure: the second part's own numbers count only where it is the first.
    auto numbered = [](const std::string& number, const std::string& content) {
        return "<measure number=\"" + number + "\">" + content + "</measure>";
    };
    std::string parts =
        "<part id=\"A\">" + numbered("0", divisions("1") + time(3, 4) + note("G4", "1")) +
        numbered("1", note("C5", "3")) + numbered("7a", note("D5", "3")) +
        measure(note("E5", "3")) + "</part><part id=\"B\">" +
        numbered("x0", divisions("2") + time(3, 4) + note("G3", "2")) +
        numbered("x1", note("C3", "6")) + numbered("x2", note("D3", "6")) +
        numbered("x3", note("E3", "6")) + numbered("4", note("F3", "6")) + "</part>";
    Score score = read_text(partwise(parts));
    // The fourth measure prints as "" because the first part has it without a number, even though
    // the second part calls it "x3". The fifth exists only in the second part, so its "4" is used.
    EXPECT_EQ(render_measures(score), "0 \"0\"\n1 \"1\"\n4 \"7a\"\n7 \"\"\n10 \"4\"\n");
    EXPECT_EQ(render(score), "0 1 67\n0 1 55\n1 3 72\n1 3 48\n4 3 74\n4 3 50\n7 3 76\n7 3 52\n"
                             "10 3 53\n");
    // The two parts use different divisions but reach the same length in every shared measure, for
    // instance 1/1 and 2/2 in the pickup, so no bar line has to move.
    EXPECT_TRUE(score.realignments.empty());
}

TEST(MusicXmlReader, TimewiseMeasuresAreTheDocumentsMeasures) {
    // Part B sits out the second measure and part A writes its last one short; a
    // <measure> holding no part is no measure. B's third measure still starts with A's.
    std::string timewise =
        "<?xml version=\"1.0\"?><score-timewise version=\"4.0\"><part-list>"
        "<score-part id=\"A\"/><score-part id=\"B\"/></part-list>"
        "<measure number=\"1\"><part id=\"A\">" +
        divisions("1") + time(2, 4) + note("C4", "2") + "</part><part id=\"B\">" + divisions("1") +
        time(2, 4) + note("E3", "2") + "</part></measure>" +
        "<measure number=\"2\"><part id=\"A\">" + note("D4", "2") +
        "</part></measure><measure number=\"2b\"/>" + "<measure number=\"3\"><part id=\"B\">" +
        note("F3", "2") + "</part><part id=\"A\">" + note("E4", "1") +
        "</part></measure></score-timewise>";
    Score score = read_text(timewise);
    // At offset 4 the pitch of part A (64) comes before that of part B (53), although B is written
    // first inside that measure. Ties follow the order of the parts and not their order within one
    // timewise measure.
    EXPECT_EQ(render(score), "0 2 60\n0 2 52\n2 2 62\n4 1 64\n4 2 53\n");
    EXPECT_EQ(render_measures(score), "0 \"1\"\n2 \"2\"\n4 \"3\"\n");
    // B's first measure ends at 2 and its next one starts at 4, which is the gap of 2 quarters
    // reported. A's last measure is a quarter shorter than B's but gives no entry, as no later
    // measure of A has to move.
    EXPECT_EQ(testing::render_realignments(score),
              "part B, measure 1 (1st): 2 quarter notes shorter than the measure; the part's next "
              "measure moved to start with the others\n");
}

// The same document is read once from an archive and once as plain text, and the two scores must
// agree in elements, measures and realignments. The literal line at the end makes sure that the
// measures are there in both.
TEST(MusicXmlReader, CompressedScoreKeepsItsMeasures) {
    const std::string document =
        testing::read_file(testing::fixtures_dir() / "measure_alignment" / "pickup.musicxml");
    TempDir dir;
    testing::write_file(dir / "pickup.mxl",
                        zip_bytes({{"META-INF/container.xml", container("score/pickup.musicxml")},
                                   {"score/pickup.musicxml", document}}));
    Score compressed = read_score(dir / "pickup.mxl");
    Score plain = read_text(document);
    EXPECT_EQ(render(compressed), render(plain));
    EXPECT_EQ(compressed.measures, plain.measures);
    EXPECT_EQ(compressed.realignments, plain.realignments);
    EXPECT_EQ(render_measures(compressed), "0 \"0\"\n1 \"1\"\n4 \"2\"\n");
}

// One row of the error table: `what` labels a failure, `xml` is the complete document, and
// `message` is searched for as a substring, so a row can leave out the line number or insist on
// it.
struct BadInput {
    const char* what;
    std::string xml;
    std::string message; // a part the error must contain
};

// The length rows stay below the limit of 1000000 quarters in each single value. Two rests of
// 600000 make 1200000 in one part. In the two-part row each part is only 600001 long, but with
// measures aligned both bars last 600000, so the sum passes the limit only then.
TEST(MusicXmlReader, BadInputGivesClearErrors) {
    auto in_measure = [](const std::string& content) { return partwise(part(measure(content))); };
    // In the row with too many measures the 1/1024 signature makes an empty bar last 1/256
    // quarter. A million of them come to about 3906 quarters, so the count is what fails and not
    // the length. In the overflow row the three divisions share no factor, so the denominator of
    // the running position is their product: about 10^18 after two notes, which fits 64 bits, and
    // about 10^27 after the third, which does not.
    const std::vector<BadInput> cases = {
        {"empty file", "", "not valid XML"},
        {"not XML", "just some text", "not valid XML"},
        {"broken XML", "<score-partwise>\n<part>\n</score-partwise>", "line 3: not valid XML"},
        {"wrong root", "<?xml version=\"1.0\"?><html/>", "not a MusicXML score"},
        {"no duration", in_measure(divisions("1") + "\n" + note("C4", "")),
         "line 3: a note without a <duration>"},
        {"negative duration", in_measure(note("C4", "-1")), "negative duration"},
        {"text duration", in_measure(note("C4", "long")), "not a decimal number"},
        {"negative backup", in_measure(note("C4", "2") + backup("-1")), "negative duration"},
        {"forward without duration", in_measure("<forward/>"), "no <duration>"},
        {"divisions 0", in_measure(divisions("0")), "<divisions> must be positive"},
        {"negative divisions", in_measure(divisions("-4")), "<divisions> must be positive"},
        {"zero beats", in_measure(time(0, 4)), "at least one beat"},
        {"zero beat type", in_measure(time(4, 0)), "beat type must be from 1"},
        {"beats alone", in_measure("<attributes><time><beats>3</beats></time></attributes>"),
         "beats without a beat type"},
        {"odd beats",
         in_measure("<attributes><time><beats>3.5</beats><beat-type>4</beat-type>"
                    "</time></attributes>"),
         "not a whole number"},
        {"bad step",
         in_measure("<note><pitch><step>H</step><octave>4</octave></pitch>"
                    "<duration>1</duration></note>"),
         "step must be one of A to G"},
        {"no octave",
         in_measure("<note><pitch><step>C</step></pitch><duration>1</duration></note>"),
         "without an octave"},
        {"above MIDI", in_measure(note("C10", "1")), "outside the MIDI range"},
        {"below MIDI", in_measure(note("C-2", "1")), "outside the MIDI range"},
        {"absurd duration", in_measure(note("C4", "9000000000000000000")),
         "more than 1000000 quarter notes"},
        {"score too long",
         partwise(part(measure(divisions("1") + rest("600000")) + measure(rest("600000")))),
         "runs past 1000000 quarter notes"},
        {"score too long once its parts are in step",
         partwise("<part id=\"A\">" + measure(divisions("1") + rest("600000")) +
                  measure(rest("1")) + "</part><part id=\"B\">" +
                  measure(divisions("1") + rest("1")) + measure(rest("600000")) + "</part>"),
         "with its parts in step, the score runs past 1000000 quarter notes"},
        {"too many measures",
         partwise(part(measure(divisions("1") + time(1, 1024)) + repeated("<measure/>", 1000000))),
         "more than 1000000 measures"},
        {"a part twice in one timewise measure",
         "<score-timewise><measure><part id=\"A\">" + divisions("1") + note("C4", "1") +
             "</part>\n<part id=\"A\">" + note("D4", "1") + "</part></measure></score-timewise>",
         "line 2: part \"A\" appears twice in one measure"},
        {"overflow",
         in_measure(divisions("1000000007") + note("C4", "1") + divisions("1000000009") +
                    note("C4", "1") + divisions("998244353") + note("C4", "1") + note("C4", "1")),
         "out of range"},
    };
    for (const BadInput& bad : cases) {
        std::string message = read_error(bad.xml);
        EXPECT_NE(message.find(bad.message), std::string::npos)
            << bad.what << ": got \"" << message << "\"";
        // Each message must also name the file, whichever stage of the reading raised it.
        EXPECT_NE(message.find("score.musicxml: "), std::string::npos) << bad.what;
    }
}

// Numbers written as character references read as their digits; decoding them leaves the
// document as it is, so an error further on still names its own line.
TEST(MusicXmlReader, ReferencesInNumbersAreDecoded) {
    // The references stand for "C", "4" followed by two line breaks, and "2". The octave is
    // therefore read with white space behind it, and the only real line break is the one at the
    // end of the note.
    const std::string referenced =
        "<note><pitch><step>&#67;</step><octave>&#x34;&#10;&#10;</octave></pitch>"
        "<duration>&#50;</duration></note>\n";
    EXPECT_EQ(
        render(read_text(partwise(part(measure(divisions("1") + referenced + note("E4", "1")))))),
        "0 2 60\n2 1 64\n");
    const std::string message =
        read_error(partwise(part(measure(divisions("1") + referenced + note("C4", "-1")))));
    EXPECT_NE(message.find("line 3: a negative duration"), std::string::npos) << message;
}

TEST(MusicXmlReader, MissingFolderAndOversizedFilesAreErrors) {
    TempDir dir;
    EXPECT_THROW(read_score(dir / "missing.xml"), Error);
    // A path that exists but is a folder has to give the same type of error as a missing file.
    EXPECT_THROW(read_score(dir.path()), Error);
    // A sparse file: refused by its size before anything is read.
    std::filesystem::path huge = dir / "huge.musicxml";
    testing::write_file(huge, "");
    // One byte above 256 MB, the smallest size that is refused. Resizing the empty file sets its
    // length without writing the content.
    std::filesystem::resize_file(huge, (256ull << 20) + 1);
    try {
        read_score(huge);
        FAIL() << "no error";
    } catch (const Error& error) {
        // The whole message is compared here, including the full path in front of it, and not just
        // a part of it.
        EXPECT_EQ(std::string(error.what()), huge.string() + ": the file is larger than 256 MB");
    }
}

TEST(MxlArchive, ReadsTheRootFileTheContainerNames) {
    TempDir dir;
    // The decoy stands ahead of the root file and is not XML, so choosing the first document in
    // the archive instead of the one named in the container would end in an error.
    std::string archive = zip_bytes({{"META-INF/container.xml", container("music/score.xml")},
                                     {"music/other.xml", "not this one"},
                                     {"music/score.xml", SIMPLE}});
    // Told apart by content: the archive is read whatever its name, and a plain
    // document named .mxl is read as a plain document.
    testing::write_file(dir / "compressed.xml", archive);
    testing::write_file(dir / "plain.mxl", SIMPLE);
    EXPECT_EQ(render(read_score(dir / "compressed.xml")), render(read_text(SIMPLE)));
    EXPECT_EQ(render(read_score(dir / "plain.mxl")), render(read_text(SIMPLE)));
}

// Works like read_error but saves the bytes under an .mxl name, so callers can expect "score.mxl:
// " in the message. Returns "" when the archive reads without an error.
std::string mxl_error(const std::string& archive) {
    try {
        read_text(archive, "score.mxl");
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

TEST(MxlArchive, HostileArchivesGiveClearErrors) {
    // The first row has the four bytes that mark a zip file and then filler, so it is taken for an
    // archive and fails on opening. Several rows with a bad root path contain no such member, yet
    // expect the complaint about the path, so the path must be checked before the member is looked
    // up. The last row shows that an XML error names the member and its line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("PK\x03\x04", 4) + std::string(200, 'x'), "not a readable .mxl archive"},
        {zip_bytes({{"score.xml", SIMPLE}}), "no member \"META-INF/container.xml\""},
        {zip_bytes({{"META-INF/container.xml", "<container/>"}, {"score.xml", SIMPLE}}),
         "names no root file"},
        {zip_bytes({{"META-INF/container.xml", container("../score.xml")}, {"score.xml", SIMPLE}}),
         "unsafe root path \"../score.xml\""},
        {zip_bytes({{"META-INF/container.xml", container("a/../../score.xml")}}),
         "unsafe root path"},
        {zip_bytes({{"META-INF/container.xml", container("/score.xml")}}), "unsafe root path"},
        {zip_bytes({{"META-INF/container.xml", container("C:/score.xml")}}), "unsafe root path"},
        {zip_bytes({{"META-INF/container.xml", container("missing.xml")}}),
         "no member \"missing.xml\""},
        {zip_bytes({{"META-INF/container.xml", container("score.xml")},
                    {"score.xml", "<score-partwise>"}}),
         "score.xml: line 1: not valid XML"},
    };
    for (const auto& [archive, message] : cases) {
        std::string error = mxl_error(archive);
        EXPECT_NE(error.find(message), std::string::npos) << "got \"" << error << "\"";
        EXPECT_NE(error.find("score.mxl: "), std::string::npos) << error;
    }
}

TEST(MxlArchive, TooManyMembers) {
    std::vector<std::pair<std::string, std::string>> members = {
        {"META-INF/container.xml", container("score.xml")}, {"score.xml", SIMPLE}};
    // Together with the two real members this makes 10002. The archive is otherwise readable, so
    // the number of members is the only reason to refuse it.
    for (int i = 0; i < 10000; ++i) {
        members.push_back({"filler/" + std::to_string(i), ""});
    }
    // The plural matters: the error for an absent file says "no member", which this search does
    // not match.
    EXPECT_NE(mxl_error(zip_bytes(members)).find("members"), std::string::npos);
}

TEST(MxlArchive, InflatingStopsAtTheCap) {
    // 8 MB of zeros compress to a few kilobytes; with a 1 MB cap the read stops after
    // about 1 MB instead of inflating it all.
    std::string archive = zip_bytes({{"META-INF/container.xml", container("score.xml")},
                                     {"score.xml", std::string(8u << 20, '\0')}});
    // Confirms that the archive itself is far smaller than the cap, so the error below can only
    // come from counting inflated bytes.
    EXPECT_LT(archive.size(), 100000u);
    try {
        extract_mxl_root(archive, 1u << 20);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("inflates to more than 1048576 bytes"),
                  std::string::npos)
            << error.what();
    }
    // With a cap of 9 MB the same 8 MB come back in full. The content is zeros and not XML, which
    // is no obstacle because extracting does not parse the root document.
    EXPECT_EQ(extract_mxl_root(archive, 9u << 20).text.size(), 8u << 20);
}

// Read keeping its root document, an archive gives the score parse_score_bytes reads from it
// and the document as inflated, with the room asked for: a document in UTF-16 too, which the
// reader reads from a converted copy.
TEST(MxlArchive, ReadKeepingTheRootGivesTheScoreAndTheDocumentAsRead) {
    // Starts with the UTF-16 little-endian byte order mark. Each character of SIMPLE is ASCII, so
    // its code unit is the character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char ch : SIMPLE) {
        utf16 += ch;
        utf16 += '\0';
    }
    for (const std::string& document : {SIMPLE, utf16}) {
        const std::string archive =
            zip_bytes({{"META-INF/container.xml", container("music/score.xml")},
                       {"music/score.xml", document}});
        for (const ReadDetail detail : {ReadDetail::Timeline, ReadDetail::Sources}) {
            const ArchivedScore read = read_archive_keeping_root(archive, detail, 8);
            const Score score = parse_score_bytes(archive, detail);
            EXPECT_EQ(read.score.elements, score.elements);
            EXPECT_EQ(read.score.sources, score.sources);
            EXPECT_EQ(read.score.report, score.report);
            EXPECT_EQ(read.root.member, "music/score.xml");
            // Compared with the bytes that went into the archive, so a UTF-16 document must come
            // back as UTF-16 and not as the converted copy used for parsing.
            EXPECT_EQ(read.root.text, document);
            // The 8 passed above is a percentage of spare room: a document of 1000 bytes needs a
            // capacity of at least 1000 + 10 * 8 = 1080.
            EXPECT_GE(read.root.text.capacity(), document.size() + document.size() / 100 * 8);
        }
    }
    try {
        // The archive is sound but its document is cut off, so the error comes from parsing and
        // has to name the member.
        read_archive_keeping_root(zip_bytes({{"META-INF/container.xml", container("score.xml")},
                                             {"score.xml", "<score-partwise>"}}),
                                  ReadDetail::Sources, 8);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("score.xml"), std::string::npos) << error.what();
    }
}

// Overwrites the stated uncompressed size of `member` in its local and central headers.
void restate_size(std::string& archive, const std::string& member, std::uint32_t size) {
    // Zip header fields are little-endian, so the lowest byte goes first: 100 is stored as 64 00
    // 00 00 in hexadecimal.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) {
            archive[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    };
    // Goes through every occurrence of the name and changes only those that directly follow a
    // header. `member` must be the full name in the archive: a mere ending such as "score.xml" of
    // "music/score.xml" does not start where the header ends, so nothing would be changed.
    for (std::size_t at = archive.find(member); at != std::string::npos;
         at = archive.find(member, at + 1)) {
        // In a local file header the name starts 30 bytes after the signature and the uncompressed
        // size is at 22; in a central directory entry these are 46 and 24. The length tests come
        // first because `at` is unsigned and the subtraction would wrap around near the start of
        // the archive.
        if (at >= 30 && archive.compare(at - 30, 4, "PK\x03\x04", 4) == 0) {
            put(at - 30 + 22);
        } else if (at >= 46 && archive.compare(at - 46, 4, "PK\x01\x02", 4) == 0) {
            put(at - 46 + 24);
        }
    }
}

TEST(MxlArchive, LyingSizesAreNotTrusted) {
    std::string body = SIMPLE + std::string(100000, ' ');
    std::string archive =
        zip_bytes({{"META-INF/container.xml", container("score.xml")}, {"score.xml", body}});
    // One stated size is far below the real length of more than 100000 bytes, the other is close
    // to 4 GB. They cover a buffer that would be too small and one that would be absurdly large.
    for (std::uint32_t stated : {100u, 0xfffffff0u}) {
        std::string lying = archive;
        restate_size(lying, "score.xml", stated);
        // Either an error or the true content; never a crash or a 4 GB allocation.
        try {
            MxlRootDocument root = extract_mxl_root(lying);
            EXPECT_EQ(root.text, body) << stated;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(".mxl"), std::string::npos) << error.what();
        }
    }
}

// Overwrites the stated checksum of `member` in its local and central headers.
void restate_crc(std::string& archive, const std::string& member, std::uint32_t crc) {
    for (std::size_t at = archive.find(member); at != std::string::npos;
         at = archive.find(member, at + 1)) {
        // Stays npos when the occurrence does not follow a header, and the loop below then writes
        // nothing. The checksum is at 14 in a local header and at 16 in a central directory entry.
        std::size_t field = std::string::npos;
        if (at >= 30 && archive.compare(at - 30, 4, "PK\x03\x04", 4) == 0) {
            field = at - 30 + 14;
        } else if (at >= 46 && archive.compare(at - 46, 4, "PK\x01\x02", 4) == 0) {
            field = at - 46 + 16;
        }
        for (int i = 0; field != std::string::npos && i < 4; ++i) {
            archive[field + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
        }
    }
}

TEST(MxlArchive, StreamedRootIsTheWholeDocument) {
    std::string body = SIMPLE;
    // The spaces go in front of the last "<", which opens the closing tag of the root. The
    // document stays well formed and gives the same score, but grows to about 3 MB.
    body.insert(body.rfind('<'), std::string(3'000'000, ' '));
    const std::string archive = zip_bytes(
        {{"META-INF/container.xml", container("music/score.xml")}, {"music/score.xml", body}});
    // The pieces range from single bytes to 4 MB, more than the document holds, so the first read
    // of the last round already asks for more than there is.
    for (std::size_t piece : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 22}) {
        // The second argument is the size below which a document is handed over whole. With 0 no
        // document is small enough, so a stream is returned.
        std::unique_ptr<MxlRootStream> stream = open_mxl_root(archive, 0).stream;
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->member(), "music/score.xml");
        // Looking at the first four bytes must not use them up: the read below still has to return
        // the document from its very beginning.
        EXPECT_EQ(stream->head(), body.substr(0, 4));
        if (piece > 1) {
            EXPECT_EQ(testing::read_all(*stream, piece), body);
        } else {
            EXPECT_EQ(testing::read_all(*stream, 1).substr(0, 100), body.substr(0, 100));
        }
    }
    EXPECT_EQ(render(read_text(archive)), render(read_text(SIMPLE)));
    // The optional is empty when the score could not be read while inflating, so it is checked
    // before the score is compared.
    const std::optional<Score> streamed = read_mxl_as_it_inflates(archive);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(render(*streamed), render(read_text(SIMPLE)));
    // A document smaller than asked for comes whole.
    MxlRoot small = open_mxl_root(archive, body.size() + 1);
    EXPECT_FALSE(small.stream);
    EXPECT_EQ(small.whole.member, "music/score.xml");
    EXPECT_EQ(small.whole.text, body);
    // Past the cap, the stream stops there.
    std::unique_ptr<MxlRootStream> capped = open_mxl_root(archive, 0, 1u << 20).stream;
    // The document is about 3 MB and the cap 1 MB. Opening still succeeds, and the error appears
    // only while reading.
    EXPECT_THROW(testing::read_all(*capped, 4096), Error);
}

// A measure too long to be read as the archive inflates is read with the document whole.
TEST(MxlArchive, MeasureLongerThanTheStreamedWindowReads) {
    std::string body = SIMPLE;
    // The filler is an XML comment just over 64 MB long inside the only measure. '-' + 1 is the
    // character '.', since two hyphens in a row are not allowed within an XML comment.
    body.insert(body.find("</measure>"), "<!--" + std::string((64u << 20) + 1, '-' + 1) + "-->");
    const std::string archive =
        zip_bytes({{"META-INF/container.xml", container("score.xml")}, {"score.xml", body}});
    EXPECT_EQ(render(read_text(archive, "score.mxl")), render(read_text(SIMPLE)));
}

// A score whose archive lies about its document is refused as it inflates, though the
// document reads well, and then with the error a whole read gives.
TEST(MxlArchive, StreamedRootIsCheckedAtItsEnd) {
    const std::string archive =
        zip_bytes({{"META-INF/container.xml", container("score.xml")}, {"score.xml", SIMPLE}});
    // Each of the three copies has one false header field: the checksum, or a size that is one
    // byte too small or too large. The compressed data is the same in all of them.
    std::string wrong_crc = archive;
    restate_crc(wrong_crc, "score.xml", 0x12345678);
    std::string short_size = archive;
    restate_size(short_size, "score.xml", static_cast<std::uint32_t>(SIMPLE.size() - 1));
    std::string long_size = archive;
    restate_size(long_size, "score.xml", static_cast<std::uint32_t>(SIMPLE.size() + 1));
    for (const std::string& lying : {wrong_crc, short_size, long_size}) {
        // Opening succeeds because nothing is wrong with the beginning of the document. The
        // mismatch shows up only when the stream is read to its end.
        std::unique_ptr<MxlRootStream> stream = open_mxl_root(lying, 0).stream;
        ASSERT_TRUE(stream);
        EXPECT_THROW(testing::read_all(*stream, 4096), Error);
        std::string whole_error;
        try {
            extract_mxl_root(lying);
        } catch (const Error& error) {
            whole_error = error.what();
        }
        ASSERT_FALSE(whole_error.empty());
        // Reading while inflating reports the problem as an empty optional and not as an
        // exception. The message the user sees, checked on the next line, is the one from reading
        // the document whole.
        EXPECT_FALSE(read_mxl_as_it_inflates(lying));
        EXPECT_NE(mxl_error(lying).find(whole_error), std::string::npos) << mxl_error(lying);
    }
}

// The feature-suite scores, checked against values worked out by hand from the files.
class FeatureSuite : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so the tests below can open their files
    // without checking for the folder themselves.
    void SetUp() override {
        if (testing::corpus_dir().empty()) {
            GTEST_SKIP() << "no corpus beside the checkout";
        }
    }
    Score read(const std::string& name) {
        return read_score(testing::corpus_dir() / "feature-suite" / name);
    }
};

TEST_F(FeatureSuite, BackupAndDivisionChange) {
    EXPECT_EQ(render(read("03b-Rhythm-Backup.xml")), "0 1 60\n1 1 60\n1 1 57\n2 1 57\n");
    EXPECT_EQ(render(read("03c-Rhythm-DivisionChange.xml")),
              "0 1 72\n1 1 72\n2 1 72\n3 1 72\n4 2 72\n6 2 72\n");
}

TEST_F(FeatureSuite, PickupChordsAndChordAcrossVoices) {
    EXPECT_EQ(render(read("21e-Chords-PickupMeasures.xml")),
              "0 1 72\n1 1 72,69,65 chord\n2 1 72,69 chord\n");
    // Four notes spread over different voices come out as one element, with the pitches in written
    // order.
    EXPECT_EQ(render(read("21i-Chord-DifferentVoices.xml")), "0 1 76,72,69,65 chord\n");
}

TEST_F(FeatureSuite, GraceNotes) {
    // Grace notes have duration 0 and stand before the main note at the same offset, in written
    // order. The last line, "11 0 74", is a grace note with no main note after it, which is kept
    // as well.
    EXPECT_EQ(render(read("24a-GraceNotes.xml")),
              "0 0 74\n0 1 72\n1 0 76\n1 0 74\n1 1 72\n2 0 74\n2 1 72\n3 0 74\n3 1 72\n"
              "4 0 74\n4 1 72\n5 0 76\n5 0 74\n5 1 72\n6 0 74\n6 1 72\n7 1 72\n8 0 76\n"
              "8 1 65,72 chord\n9 0 75\n9 1 72\n10 0 73\n10 0 68\n10 1 72\n11 0 74\n");
}

TEST_F(FeatureSuite, ComplexAndMissingTimeSignatures) {
    // Only the first six characters are compared, which is exactly the first line, "0 5/8" with
    // its line break.
    EXPECT_EQ(render_times(read("11c-TimeSignatures-Complex.xml")).substr(0, 6), "0 5/8\n");
    // The second signature is at 11/2 because a bar of 11/8 lasts 11 * 4/8 quarters.
    EXPECT_EQ(render_times(read("11d-TimeSignatures-ComplexMultiple.xml")), "0 11/8\n11/2 21/8\n");
    Score senza = read("11h-TimeSignatures-SenzaMisura.xml");
    EXPECT_EQ(render_times(senza), "");
    // Unmetred bars last what their notes take: 1.5, a 3-quarter rest, then 2.
    EXPECT_EQ(senza.elements[3].offset, Rational(9, 2));
    EXPECT_EQ(senza.elements.back().offset, Rational(17, 2));
}

TEST_F(FeatureSuite, TransposingInstrumentsSoundTheSameScale) {
    // Trumpet in Bb, horn in Eb and piano all sound the C major scale from C4.
    Score score = read("72a-TransposingInstruments.xml");
    const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    // Three parts with eight notes each. The check stops the test on another count, which also
    // keeps i / 3 within the eight values of `scale`.
    ASSERT_EQ(score.elements.size(), 24u);
    for (std::size_t i = 0; i < score.elements.size(); ++i) {
        // The parts play in step and equal offsets keep part order, so three neighbouring elements
        // belong to one scale step: elements 6, 7 and 8 are all 64 at offset 2.
        EXPECT_EQ(score.elements[i].pitches, PitchList{scale[i / 3]}) << i;
        EXPECT_EQ(score.elements[i].offset, Rational(static_cast<std::int64_t>(i / 3))) << i;
    }
}

TEST_F(FeatureSuite, CompressedScore) {
    Score score = read("90a-Compressed-MusicXML.mxl");
    EXPECT_FALSE(score.empty());
    EXPECT_EQ(render_times(score).substr(0, 6), "0 2/2\n");
}

TEST(Corpus, EveryScoreReads) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    int scores = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testing::corpus_dir())) {
        std::string ext = entry.path().extension().string();
        if (ext != ".xml" && ext != ".musicxml" && ext != ".mxl") {
            continue;
        }
        ++scores;
        try {
            Score score = read_score(entry.path());
            // Starting at 1 compares each element with the one before it and does nothing for an
            // empty score or a single element. Equal offsets are allowed, as chords and parts
            // often start together.
            for (std::size_t i = 1; i < score.elements.size(); ++i) {
                ASSERT_LE(score.elements[i - 1].offset, score.elements[i].offset) << entry.path();
            }
            // A score with elements must have at least one measure to hold them, while a score
            // with no elements may have none.
            ASSERT_TRUE(score.elements.empty() || !score.measures.empty()) << entry.path();
            for (std::size_t i = 1; i < score.measures.size(); ++i) {
                ASSERT_LE(score.measures[i - 1].offset, score.measures[i].offset) << entry.path();
            }
            // Every corpus score already has its parts in step as written, so the reader
            // moves no bar line and reads each exactly as it did with a clock per part.
            EXPECT_TRUE(score.realignments.empty())
                << entry.path() << ": " << describe_realignment(score.realignments.front());
        } catch (const Error& error) {
            // A score that cannot be read is recorded as a failure and the loop goes on, so one
            // run lists every unreadable file. The ASSERT checks above end the test at once.
            ADD_FAILURE() << error.what();
        }
    }
    // Keeps the test from passing without having read anything, for instance when the folder
    // exists but holds no file with one of the three extensions.
    EXPECT_GT(scores, 0);
}

} // namespace
} // namespace tonvale
