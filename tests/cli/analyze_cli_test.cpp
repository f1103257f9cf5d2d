#include "test_support.hpp"
#include "xml/mxl_archive.hpp"
#include "zip_archives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace tonvale {
namespace {

using testing::CommandResult;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// C E G B-flat, then a lone D: one drive (C7) and nothing else.
const char* const DOMINANT_SCORE = R"(<?xml version="1.0"?>
<score-partwise version="4.0"><part-list><score-part id="P"/></part-list>
<part id="P"><measure><attributes><divisions>1</divisions><time><beats>4</beats>
<beat-type>4</beat-type></time></attributes>
<note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration></note>
<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration></note>
</measure></part></score-partwise>
)";

const char* const SINGLE_NOTE_SCORE = R"(<?xml version="1.0"?>
<score-partwise version="4.0"><part-list><score-part id="P"/></part-list>
<part id="P"><measure><attributes><divisions>1</divisions></attributes>
<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration></note>
</measure></part></score-partwise>
)";

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

CommandResult analyze(const std::string& arguments) {
    return testing::run_command(quoted(testing::cli_path()) + " analyze " + arguments);
}

std::size_t line_count(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

TEST(AnalyzeCommand, ListsTheDrivesOfAScore) {
    TempDir dir;
    write_file(dir / "score.musicxml", DOMINANT_SCORE);
    CommandResult result = analyze(quoted(dir / "score.musicxml"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Bar 1, Beat 1 (4/4): C7✅ (bass = C)\n"
                          "\n"
                          "Legend:\n"
                          "✅ = Clean stack   ² = Root doubled   ³ = Root tripled or more\n");
}

TEST(AnalyzeCommand, OutputsToStandardOutputComeInAFixedOrder) {
    TempDir dir;
    write_file(dir / "score.xml", DOMINANT_SCORE);
    CommandResult result =
        analyze(quoted(dir / "score.xml") + " --events-json - --review - --analysis - --listing -");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto listing = result.out.find("Bar 1, Beat 1 (4/4): C7");
    const auto analysis = result.out.find("1|1|4/4|C7✅|C\n");
    const auto review = result.out.find("Event/Chord");
    const auto events =
        result.out.find(R"({"bar":1,"beat":1,"ts":"4/4","chords":["C7"],"basses":["C"],)"
                        R"("chord_info":{"C7":{"clean_stack":true,"root_count":1}}})");
    ASSERT_NE(events, std::string::npos) << result.out;
    EXPECT_LT(listing, analysis);
    EXPECT_LT(analysis, review);
    EXPECT_LT(review, events);
}

TEST(AnalyzeCommand, FunctionsEndTheLinesAndJoinTheEventsWithoutChangingTheRest) {
    const fs::path cadence = testing::fixtures_dir() / "romantext" / "cadence.musicxml";
    const CommandResult plain = analyze(quoted(cadence) + " --events-json - --listing -");
    const CommandResult read =
        analyze(quoted(cadence) + " --functions --events-json - --listing -");
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.out.find("Bar 1, Beat 3 (4/4): G7✅ (bass = G) | V7 in C\n"), std::string::npos)
        << read.out;
    EXPECT_NE(read.out.find(R"("chord_info":{"G7":{"clean_stack":true,"root_count":1}},)"
                            R"("key":"C","function_chord":"G7","numeral":"V7"})"),
              std::string::npos)
        << read.out;
    // Each line is the plain one with the functions after it.
    std::istringstream plain_lines(plain.out);
    std::istringstream read_lines(read.out);
    std::string plain_line;
    std::string read_line;
    while (std::getline(plain_lines, plain_line)) {
        ASSERT_TRUE(std::getline(read_lines, read_line));
        if (plain_line.ends_with("}}}") || plain_line.ends_with("}},")) {
            plain_line.erase(plain_line.find_last_of('}'));
        }
        EXPECT_TRUE(read_line.starts_with(plain_line)) << read_line << "\n" << plain_line;
    }
    EXPECT_FALSE(std::getline(read_lines, read_line));
    EXPECT_EQ(plain.out.find(R"("key")"), std::string::npos);
    // An analysis file keeps no notes: its events have no key.
    TempDir dir;
    ASSERT_EQ(analyze(quoted(cadence) + " --analysis " + quoted(dir / "cadence.txt")).status, 0);
    const CommandResult from_file =
        analyze(quoted(dir / "cadence.txt") + " --functions --events-json - --listing -");
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_NE(from_file.out.find(R"("key":null,"function_chord":null,"numeral":null})"),
              std::string::npos)
        << from_file.out;
    EXPECT_NE(from_file.out.find("(bass = C) | no key\n"), std::string::npos) << from_file.out;
}

TEST(AnalyzeCommand, AnalysisFileRoundTripsThroughTheCommand) {
    TempDir dir;
    write_file(dir / "score.xml", DOMINANT_SCORE);
    ASSERT_EQ(analyze(quoted(dir / "score.xml") + " --analysis " + quoted(dir / "first.txt") +
                      " --review " + quoted(dir / "first-review.txt"))
                  .status,
              0);
    CommandResult reloaded =
        analyze(quoted(dir / "first.txt") + " --analysis " + quoted(dir / "second.txt") +
                " --review " + quoted(dir / "second-review.txt"));
    ASSERT_EQ(reloaded.status, 0) << reloaded.err;
    EXPECT_EQ(read_file(dir / "first.txt"), read_file(dir / "second.txt"));
    EXPECT_EQ(read_file(dir / "first-review.txt"), read_file(dir / "second-review.txt"));
}

TEST(AnalyzeCommand, AnEmptyAnalysisHasNothingToSaveButWritesTheOtherOutputs) {
    TempDir dir;
    write_file(dir / "score.xml", SINGLE_NOTE_SCORE);
    write_file(dir / "old.txt", "an earlier analysis\n");
    CommandResult result =
        analyze(quoted(dir / "score.xml") + " --listing - --analysis " + quoted(dir / "old.txt") +
                " --review " + quoted(dir / "review.txt"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tonvale-cli: No analysis to save.\n");
    EXPECT_EQ(read_file(dir / "old.txt"), "an earlier analysis\n");
    EXPECT_NE(read_file(dir / "review.txt").find("Average entropy = 0.000 bits"),
              std::string::npos);
}

TEST(AnalyzeCommand, PresetValuesReachTheScoring) {
    TempDir dir;
    write_file(dir / "score.xml", DOMINANT_SCORE);
    write_file(dir / "preset.json",
               R"({"name": "loud", "strength_map": {"7": 90}, "rule_params": {}})");
    CommandResult result =
        analyze(quoted(dir / "score.xml") + " --review - --preset " + quoted(dir / "preset.json"));
    ASSERT_EQ(result.status, 0) << result.err;
    // Base 90 from the preset, clean voicing 10 and bass support 20 (dialog defaults).
    EXPECT_NE(result.out.find("|     90 |  +20 |      |      |      |  +10 |      |      |    120"),
              std::string::npos)
        << result.out;
}

struct FailureCase {
    std::string arguments;
    std::string message_part;
};

TEST(AnalyzeCommand, ErrorsAreOneLineAndStatusOne) {
    TempDir dir;
    write_file(dir / "score.xml", DOMINANT_SCORE);
    write_file(dir / "bad.xml", "<score-partwise><part");
    write_file(dir / "bad.txt", "x|1|4/4|C7|C\n");
    write_file(dir / "bad-preset.json", R"({"strength_map": {"7": 150}, "rule_params": {}})");
    write_file(dir / "array-preset.json", R"({"strength_map": [1, 2], "rule_params": {}})");
    const std::string score = quoted(dir / "score.xml");
    const std::vector<FailureCase> cases = {
        {"", "no INPUT"},
        {score + " --bogus", "unknown option --bogus"},
        {score + " --mode sideways", "--mode"},
        {score + " --sensitivity 4", "--sensitivity"},
        {score + " --pedal 'Sometimes'", "--pedal"},
        {score + " --mode Event", "invalid value for --mode: \"Event\""},
        {score + " --segment-size half-beats", "invalid value for --segment-size: \"half-beats\""},
        {score + " --pedal 'every bar'", "invalid value for --pedal: \"every bar\""},
        {score + " --min-duration -1", "--min-duration"},
        {score + " --min-duration nan", "--min-duration"},
        {score + " --listing", "needs a value"},
        {quoted(dir / "score.pdf"), "unknown kind of input"},
        {quoted(dir / "missing.xml"), "missing.xml"},
        {quoted(dir / "bad.xml"), "bad.xml"},
        // Errors in a file's content name the file.
        {quoted(dir / "bad.txt"), "bad.txt: line 1: bar is not an integer"},
        {score + " --preset " + quoted(dir / "bad-preset.json"), "bad-preset.json: Dominant 7th"},
        {score + " --preset " + quoted(dir / "array-preset.json"), "array-preset.json: "},
        {score + " --listing " + quoted(dir / "no" / "such" / "folder.txt"), "folder.txt"},
    };
    for (const FailureCase& c : cases) {
        CommandResult result = analyze(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(line_count(result.err), 1u) << c.arguments << ": " << result.err;
        EXPECT_NE(result.err.find(c.message_part), std::string::npos)
            << c.arguments << ": " << result.err;
    }
}

// The whole error line: a file is named once, in front of what was found where, or in the
// reader's own words when the file itself could not be read.
TEST(AnalyzeCommand, ErrorsNameTheFileOnce) {
    TempDir dir;
    const fs::path score = dir / "score.xml";
    write_file(score, DOMINANT_SCORE);
    write_file(dir / "bad.txt", "# notes\n1|x|4/4|C7|C\n");
    fs::create_directory(dir / "folder.txt");
    write_file(dir / "bad.mxl",
               testing::mxl("inner/score.xml",
                            testing::stored("inner/score.xml", "<?xml version=\"1.0\"?>\n"
                                                               "<score-partwise>\n<part")));
    write_file(dir / "not-json.json", "{");
    write_file(dir / "bad-values.json",
               R"({"strength_map": {"7": 150, "m7": -1}, "rule_params": {}})");
    write_file(dir / "backwards.xml",
               "<score-partwise><part-list><score-part id=\"P\"/></part-list>\n"
               "<part id=\"P\"><measure><attributes><divisions>1</divisions></attributes>\n"
               "<backup><duration>-4</duration></backup>\n"
               "</measure></part></score-partwise>\n");
    const std::string name = dir.path().string() + "/";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {quoted(dir / "bad.txt"), name + "bad.txt: line 2: beat is not an integer"},
        {quoted(dir / "missing.txt"),
         "cannot read " + name + "missing.txt: No such file or directory"},
        {quoted(dir / "folder.txt"), "cannot read " + name + "folder.txt: Is a directory"},
        {quoted(dir / "missing.xml"),
         name + "missing.xml: cannot open the file (No such file or directory)"},
        {quoted(dir / "bad.mxl"), name + "bad.mxl: inner/score.xml: line 3: not valid XML (the "
                                         "start tag <part> is not closed)"},
        {quoted(dir / "backwards.xml"),
         name + "backwards.xml: line 3: a negative duration: \"-4\""},
        {quoted(score) + " --preset " + quoted(dir / "bad-values.json"),
         name + "bad-values.json: Dominant 7th: must be 0-100 (got 150); Minor 7th: must be 0-100 "
                "(got -1)"},
        {quoted(score) + " --preset " + quoted(dir / "missing.json"),
         "Cannot read " + name + "missing.json: No such file or directory"},
        {quoted(score) + " --preset " + quoted(dir.path()),
         "Cannot read " + dir.path().string() + ": Is a directory"},
        {quoted(score) + " --preset " + quoted(dir / "not-json.json"),
         name + "not-json.json: The file is not valid JSON: parse error at line 1, column 2: "
                "syntax error while parsing object key - unexpected end of input; expected "
                "string literal"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult result = analyze(arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.err, "tonvale-cli: " + message + "\n") << arguments;
    }
}

TEST(AnalyzeCommand, Help) {
    CommandResult result = analyze("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Usage: tonvale-cli analyze INPUT"), std::string::npos);
}

// Every real score of the corpus analyses without error in both modes.
TEST(AnalyzeCommand, RunsOnEveryCorpusScoreInBothModes) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    std::size_t scores = 0;
    for (const auto& entry : fs::recursive_directory_iterator(testing::corpus_dir())) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".xml" && extension != ".musicxml" && extension != ".mxl") {
            continue;
        }
        ++scores;
        for (const char* mode : {"event", "time_segment"}) {
            CommandResult result = analyze(quoted(entry.path()) + " --mode " + mode +
                                           " --listing /dev/null --review /dev/null");
            EXPECT_EQ(result.status, 0) << entry.path() << " " << mode << ": " << result.err;
        }
    }
    EXPECT_GT(scores, 500u);
}

} // namespace
} // namespace tonvale

namespace tonvale {
namespace {

TEST(AnalyzeCommand, AnnotatesTheScoreIntoAnotherFile) {
    TempDir dir;
    write_file(dir / "score.musicxml", DOMINANT_SCORE);
    CommandResult result =
        analyze(quoted(dir / "score.musicxml") + " --annotate " + quoted(dir / "out.musicxml") +
                " --annotate-part P --annotate-strength");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "") << "an annotation alone lists nothing";
    const std::string annotated = read_file(dir / "out.musicxml");
    EXPECT_NE(annotated.find("<harmony print-frame=\"no\"><root><root-step>C</root-step></root>"
                             "<kind text=\"7\">dominant</kind></harmony>\n<direction "
                             "placement=\"below\">"),
              std::string::npos)
        << annotated;
}

// With --functions the annotation is the same file as without; --annotate-numerals adds
// each harmony's numeral and declares MusicXML 4.0.
TEST(AnalyzeCommand, AnnotatesNumeralsWithTheFunctionalReading) {
    TempDir dir;
    const std::string score = quoted(testing::fixtures_dir() / "numerals" / "cadences.musicxml");
    ASSERT_EQ(analyze(score + " --annotate " + quoted(dir / "plain.musicxml")).status, 0);
    ASSERT_EQ(
        analyze(score + " --functions --annotate " + quoted(dir / "functions.musicxml")).status, 0);
    const CommandResult result = analyze(score + " --functions --annotate " +
                                         quoted(dir / "numerals.mxl") + " --annotate-numerals");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_file(dir / "functions.musicxml"), read_file(dir / "plain.musicxml"));
    const std::string numerals = extract_mxl_root(read_file(dir / "numerals.mxl")).text;
    EXPECT_NE(numerals.find("<score-partwise version=\"4.0\">"), std::string::npos);
    EXPECT_NE(numerals.find("<numeral><numeral-root text=\"V7/V\">5</numeral-root><numeral-key>"
                            "<numeral-fifths>1</numeral-fifths><numeral-mode>major</numeral-mode>"
                            "</numeral-key></numeral><kind text=\"7\">dominant</kind>"),
              std::string::npos)
        << numerals;
}

// A dominant seventh on B flat over its third, written with flats, and the same chord
// written with sharps.
TEST(AnalyzeCommand, AnnotatedRootsAndBassesAreSpelledAsWrittenOrWithSharps) {
    auto score = [](const char* root_step, int root_alter, const char* seventh_step,
                    int seventh_alter) {
        auto note = [](bool chord, const char* step, int alter, int octave) {
            return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step +
                   "</step>" + (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") +
                   "<octave>" + std::to_string(octave) +
                   "</octave></pitch><duration>4</duration></note>";
        };
        return std::string(R"(<?xml version="1.0"?>
<score-partwise version="4.0"><part-list><score-part id="P"/></part-list>
<part id="P"><measure><attributes><divisions>1</divisions><time><beats>4</beats>
<beat-type>4</beat-type></time></attributes>)") +
               note(false, "D", 0, 3) + note(true, root_step, root_alter, 3) +
               note(true, "F", 0, 4) + note(true, seventh_step, seventh_alter, 4) +
               "</measure></part></score-partwise>\n";
    };
    struct Case {
        std::string score;
        const char* options;
        const char* harmony;
    };
    const std::string flats = score("B", -1, "A", -1);
    const std::string sharps = score("A", 1, "G", 1);
    const Case cases[] = {
        {flats, "", "<root><root-step>B</root-step><root-alter>-1</root-alter></root>"},
        {flats, " --annotate-sharps",
         "<root><root-step>A</root-step><root-alter>1</root-alter></root>"},
        {sharps, "", "<root><root-step>A</root-step><root-alter>1</root-alter></root>"},
        {sharps, " --annotate-sharps",
         "<root><root-step>A</root-step><root-alter>1</root-alter></root>"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        write_file(dir / "score.musicxml", c.score);
        const CommandResult result = analyze(quoted(dir / "score.musicxml") + " --annotate " +
                                             quoted(dir / "out.musicxml") + c.options);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string annotated = read_file(dir / "out.musicxml");
        EXPECT_NE(annotated.find(std::string("<harmony print-frame=\"no\">") + c.harmony +
                                 "<kind text=\"7\">dominant</kind><bass><bass-step>D</bass-step>"
                                 "</bass></harmony>"),
                  std::string::npos)
            << c.options << "\n"
            << annotated;
    }
}

TEST(AnalyzeCommand, AnnotationMistakesAreNamedAndWriteNothing) {
    TempDir dir;
    write_file(dir / "score.musicxml", DOMINANT_SCORE);
    write_file(dir / "events.txt", "1|1|4/4|C7|C\n");
    struct Case {
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {quoted(dir / "score.musicxml") + " --annotate " + quoted(dir / "score.musicxml"),
         "is the score itself"},
        {quoted(dir / "score.musicxml") + " --annotate " + quoted(dir / "out.musicxml") +
             " --annotate-part Q",
         "no part \"Q\" (its parts: \"P\")"},
        {quoted(dir / "score.musicxml") + " --annotate-part P", "need --annotate PATH"},
        {quoted(dir / "score.musicxml") + " --annotate-sharps", "need --annotate PATH"},
        {quoted(dir / "score.musicxml") + " --functions --annotate-numerals",
         "need --annotate PATH"},
        {quoted(dir / "score.musicxml") + " --annotate " + quoted(dir / "out.musicxml") +
             " --annotate-numerals",
         "--annotate-numerals needs --functions"},
        {quoted(dir / "events.txt") + " --annotate " + quoted(dir / "out.musicxml"),
         "No analysis of a score to annotate."},
    };
    for (const Case& c : cases) {
        CommandResult result = analyze(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.musicxml"));
    EXPECT_EQ(read_file(dir / "score.musicxml"), DOMINANT_SCORE);
}

} // namespace
} // namespace tonvale
