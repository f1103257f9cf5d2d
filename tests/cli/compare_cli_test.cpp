/*
 * Runs the built tonvale-cli as a separate process and checks what its compare command prints and
 * returns. Each test joins quoted paths and options into an argument string, compare() puts the
 * tool's path in front and run_command gives back status, stdout and stderr. Most tests share one
 * three-bar score and its analysis, so their expected figures come from the same count: 48
 * sixteenth-note frames, 32 in agreement and the 16 of bar 2 in disagreement.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tonvale {
namespace {

using testing::CommandResult;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// C E G C, then G B D F (two half notes); A E A C; G D F B, then C E G C: read by hand as
// I V7 | IV | V7 I, where Tonvale hears the second bar as A minor.
const fs::path SCORE = testing::fixtures_dir() / "romantext" / "cadence.musicxml";
// Doubles as the file that is not a score in the error test, where it is passed in the SCORE
// position.
const fs::path ANALYSIS = testing::fixtures_dir() / "romantext" / "cadence.txt";

// Single quotes keep spaces and shell characters literal, so the path itself must hold no single
// quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The string is spliced in as it stands: callers quote their paths and put a space before each
// option.
CommandResult compare(const std::string& arguments) {
    return testing::run_command(quoted(testing::cli_path()) + " compare " + arguments);
}

TEST(CompareCommand, JsonHoldsTheFiguresAndTheDisagreements) {
    const CommandResult result = compare(quoted(SCORE) + " " + quoted(ANALYSIS) + " --json");
    // Stops the test here on failure, since parsing the output of a failed run would throw and
    // hide the message in err.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Frames: I 8, V7 8, IV 16, V7 8, I 8 (to the end of the notes); the IV's 16 disagree.
    const nlohmann::ordered_json expected = {
        {"frames", 48},
        {"root", 32.0 / 48},
        {"quality", 32.0 / 48},
        {"key", nullptr},
        {"degree", nullptr},
        {"numeral", nullptr},
        {"dom7_recall", 1.0},
        {"dom7_precision", 1.0},
        {"disagreements",
         {{{"measure", "2"}, {"beat", 1.0}, {"tonvale", "Am"}, {"analysis", "C: IV"}}}}};
    // ordered_json compares objects in key order, so this pins the order of the fields as well as
    // their values. Shares are compared exactly, so the printed digits must read back as the same
    // double.
    EXPECT_EQ(nlohmann::ordered_json::parse(result.out), expected) << result.out;
}

// The three figures that are null without --functions become numbers here, and a function object
// is added beside them.
TEST(CompareCommand, FunctionsGiveKeyDegreeNumeralAndTheFunctionalDrivesFigures) {
    const CommandResult json =
        compare(quoted(SCORE) + " " + quoted(ANALYSIS) + " --functions --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::ordered_json figures = nlohmann::ordered_json::parse(json.out);
    // Every frame in C; the A minor bar has neither the IV's degree nor its numeral.
    EXPECT_EQ(figures["key"], 1.0);
    EXPECT_EQ(figures["degree"], 32.0 / 48);
    EXPECT_EQ(figures["numeral"], 32.0 / 48);
    const nlohmann::ordered_json function = {
        {"root", 32.0 / 48}, {"quality", 32.0 / 48}, {"dom7_recall", 1.0}, {"dom7_precision", 1.0}};
    EXPECT_EQ(figures["function"], function);
    const CommandResult text = compare(quoted(SCORE) + " " + quoted(ANALYSIS) + " --functions");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Key: 100.0% (48 of 48)\nDegree: 66.7% (32 of 48)\n"
                            "Numeral: 66.7% (32 of 48)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Functional drive: dominant sevenths found 100.0% (2 of 2), "
                            "dominant drives on one 100.0% (2 of 2)\n"),
              std::string::npos)
        << text.out;
}

// The whole output is compared, so a change to wording, line order or the blank line fails here.
// 32 / 48 = 0.6667 prints as 66.7%, and the figures that JSON gives as null share one "not
// estimated" line.
TEST(CompareCommand, TextGivesTheFiguresThenTheDisagreementsByMeasure) {
    const CommandResult result = compare(quoted(SCORE) + " " + quoted(ANALYSIS));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Frames: 48 (sixteenth notes of the analysed chords)\n"
                          "Root: 66.7% (32 of 48)\n"
                          "Quality: 66.7% (32 of 48)\n"
                          "Key, degree, numeral: not estimated\n"
                          "Dominant sevenths found: 100.0% (2 of 2)\n"
                          "Dominant drives on one: 100.0% (2 of 2)\n"
                          "\n"
                          "Disagreements by measure:\n"
                          "measure 2, beat 1: Tonvale Am, analysis C: IV\n");
}

TEST(CompareCommand, TakesTheAnalysisOptions) {
    // Without triads Tonvale hears no drive in the second bar nor on the last I.
    const CommandResult result =
        compare(quoted(SCORE) + " " + quoted(ANALYSIS) + " --no-triads --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    // Time in which no drive is heard still counts: the total stays 48 while the agreeing frames
    // fall from 32 to 16.
    EXPECT_EQ(json["frames"], 48);
    EXPECT_DOUBLE_EQ(json["root"].get<double>(), 16.0 / 48);
}

TEST(CompareCommand, HelpAndTheCommandList) {
    const CommandResult help = compare("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tonvale-cli compare SCORE ANALYSIS [OPTIONS]"),
              std::string::npos);
    EXPECT_NE(help.out.find("--mode event|time_segment"), std::string::npos);
    const CommandResult list = testing::run_command(quoted(testing::cli_path()) + " --help");
    // The leading spaces and the newline pin the entry as a line that ends after ANALYSIS.
    EXPECT_NE(list.out.find("  compare SCORE ANALYSIS\n"), std::string::npos) << list.out;
}

TEST(CompareCommand, ErrorsAreOneLineNamingTheFile) {
    TempDir dir;
    // The file exists; what is missing is the measure, as m4 lies beyond the score's three bars.
    // It stands on the second line so that the reported line number is tested too.
    write_file(dir / "missing.txt", "m1 C: I\nm4 V\n");
    write_file(dir / "bad.txt", "m1 C: I b3 Vq\n");
    // error leaves out the "tonvale-cli: " prefix and the final newline, which the loop adds.
    struct Case {
        std::string arguments;
        std::string error;
    };
    // In the last case both --bar and its 2 are unexpected, yet one message is wanted, about the
    // option.
    const Case cases[] = {
        {quoted(SCORE) + " " + quoted(dir / "missing.txt"),
         (dir / "missing.txt").string() + ": line 2: m4 is not in the score"},
        {quoted(SCORE) + " " + quoted(dir / "bad.txt"),
         (dir / "bad.txt").string() + ": line 1: unreadable numeral \"Vq\""},
        {quoted(ANALYSIS) + " " + quoted(ANALYSIS),
         ANALYSIS.string() + ": not a MusicXML score (.xml, .musicxml or .mxl)"},
        {quoted(SCORE), "compare needs a SCORE and an ANALYSIS (try tonvale-cli compare --help)"},
        {quoted(SCORE) + " " + quoted(ANALYSIS) + " extra",
         "unexpected argument \"extra\" (compare reads a SCORE and an ANALYSIS)"},
        {quoted(SCORE) + " " + quoted(ANALYSIS) + " --bar 2", "unknown option --bar"},
    };
    for (const Case& c : cases) {
        const CommandResult result = compare(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.out, "");
        // Equality with the full text also rules out a second line on standard error.
        EXPECT_EQ(result.err, "tonvale-cli: " + c.error + "\n");
    }
}

} // namespace
} // namespace tonvale
