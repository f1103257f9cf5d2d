// tonvale-cli corpus and corpus-merge as a script sees them: exit status, what goes to
// standard error, and what an interrupted run leaves behind.
#include "corpus/corpus_folders.hpp"
#include "corpus/corpus_scores.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::TempDir;

// The command line is read by a shell, so a path is wrapped in single quotes and must not contain
// one.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The subcommand is part of the arguments, which lets the same helper run corpus, corpus-merge and
// compare.
CommandResult cli(const std::string& arguments) {
    return testing::run_command(quoted(testing::cli_path()) + " " + arguments);
}

// Status 0 means that the scores were all analysed, 2 that the run finished but some could not be.
// Both runs write to the same folder, so the second must replace the tables of the first.
TEST(CorpusCli, ExitStatusSaysWhetherEveryScoreWasAnalysed) {
    TempDir input;
    testing::write_file(input / "good.xml", testing::cadence_score());
    TempDir out;
    CommandResult all = cli("corpus " + quoted(input.path()) + " --out " + quoted(out.path()));
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.err.find("1 / 1 scores"), std::string::npos) << all.err;
    EXPECT_NE(all.err.find("1 scores analysed, 0 could not be"), std::string::npos) << all.err;
    // Progress and summary belong on standard error; standard output stays empty.
    EXPECT_TRUE(all.out.empty());

    // The root element is never closed, so this is not well-formed XML. With --quiet the failure
    // shows in the exit status and in errors.csv alone.
    testing::write_file(input / "bad.xml", "<score-partwise>");
    CommandResult some =
        cli("corpus " + quoted(input.path()) + " --out " + quoted(out.path()) + " --quiet");
    EXPECT_EQ(some.status, 2) << some.err;
    EXPECT_TRUE(some.err.empty()) << some.err;
    EXPECT_NE(testing::read_file(out / "errors.csv").find("bad.xml,"), std::string::npos);
}

// The fields of the second line of a table whose fields hold no commas.
std::map<std::string, std::string> first_record(const fs::path& table) {
    std::istringstream in(testing::read_file(table));
    std::string header;
    std::string record;
    std::getline(in, header);
    std::getline(in, record);
    std::map<std::string, std::string> fields;
    std::istringstream names(header);
    // The added comma keeps an empty last field: "1," would yield just "1" before the stream ends,
    // while "1,," yields "1" and then "".
    std::istringstream values(record + ",");
    // Names and values advance together, and reading stops at the end of the shorter line.
    for (std::string name, value;
         std::getline(names, name, ',') && std::getline(values, value, ',');) {
        fields[name] = value;
    }
    return fields;
}

// Gives a JSON share the form it has in the table: null becomes an empty cell, and 32 / 48 becomes
// 0.666667.
std::string share_cell(const nlohmann::json& share) {
    if (share.is_null()) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", share.get<double>());
    return text;
}

// compare serves as the reference here, so no figures are written down: both commands read the
// same two files with the same options and must agree.
TEST(CorpusCli, ScoreWithAnAnalysisBesideItHasTheFiguresOfCompare) {
    TempDir input;
    const fs::path romantext = testing::fixtures_dir() / "romantext";
    // The copies are renamed to share the stem cadence before __score and __analysis, and the run
    // has to pair them.
    fs::copy_file(romantext / "cadence.musicxml", input / "cadence__score.musicxml");
    fs::copy_file(romantext / "cadence.txt", input / "cadence__analysis.txt");
    // Each option string starts with a space because it is appended directly to both command
    // lines.
    for (const std::string options : {"", " --mode time_segment", " --no-triads"}) {
        TempDir out;
        const CommandResult run =
            cli("corpus " + quoted(input.path()) + " --out " + quoted(out.path()) + options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("1 scores analysed, 0 could not be read or analysed; 1 with an "
                               "analysis beside them, of which 0 could not be read or placed"),
                  std::string::npos)
            << run.err;
        const CommandResult compared =
            cli("compare " + quoted(input / "cadence__score.musicxml") + " " +
                quoted(input / "cadence__analysis.txt") + " --json" + options);
        ASSERT_EQ(compared.status, 0) << compared.err;
        const nlohmann::json figures = nlohmann::json::parse(compared.out);
        std::map<std::string, std::string> row = first_record(out / "agreement.csv");
        EXPECT_EQ(row["piece"], "cadence__score.musicxml");
        EXPECT_EQ(row["analysis"], "cadence__analysis.txt");
        EXPECT_EQ(row["frames"], std::to_string(figures["frames"].get<int>())) << options;
        // With the default options compare gives null for key, degree and numeral, so those cells
        // must be empty.
        for (const std::string figure :
             {"root", "quality", "key", "degree", "numeral", "dom7_recall", "dom7_precision"}) {
            EXPECT_EQ(row[figure], share_cell(figures[figure])) << figure << options;
        }
        EXPECT_EQ(row["error"], "");
    }
}

// File names and contents must not depend on how the work was divided: one run with two workers is
// set against three shards of one worker each, merged.
TEST(CorpusCli, ShardsMergedGiveTheFolderOfOneRun) {
    TempDir input;
    testing::make_mixed_folder(input / "mixed");
    fs::create_directories(input / "other");
    testing::write_file(input / "other" / "cadence.xml", testing::cadence_score("Other"));
    // Names that are not UTF-8 sort as the tables write them: "\xF5" as U+FFFD (EF BF BD),
    // before the U+1F3B5 (F0 9F 8E B5) that its raw byte would follow.
    testing::write_file(input / "other" / "\xF5.xml", testing::cadence_score());
    testing::write_file(input / "other" / "\xF0\x9F\x8E\xB5.xml", testing::cadence_score());
    const std::string paths = quoted(input / "mixed") + " " + quoted(input / "other");
    TempDir work;
    const CommandResult whole =
        cli("corpus " + paths + " --out " + quoted(work / "whole") + " --quiet --jobs 2");
    // Status 2 is required, so the input includes scores that fail and the merge has to carry
    // their errors too.
    ASSERT_EQ(whole.status, 2) << whole.err;
    std::string shards;
    // Shards are numbered from 1, as in 1/3, 2/3 and 3/3.
    for (int k = 1; k <= 3; ++k) {
        const fs::path shard = work / ("shard" + std::to_string(k));
        const CommandResult run = cli("corpus " + paths + " --out " + quoted(shard) +
                                      " --quiet --jobs 1 --shard " + std::to_string(k) + "/3");
        // Whether a shard meets a failing score depends on its part of the input, so 0 and 2 are
        // both accepted; 1 would mean that the run itself failed.
        EXPECT_TRUE(run.status == 0 || run.status == 2) << run.err;
        shards += " " + quoted(shard);
    }
    const fs::path merged = work / "merged";
    const CommandResult merge = cli("corpus-merge" + shards + " --out " + quoted(merged));
    ASSERT_EQ(merge.status, 0) << merge.err;
    EXPECT_TRUE(merge.err.empty()) << merge.err;
    const auto expected = testing::folder_files(work / "whole");
    EXPECT_EQ(testing::folder_files(merged), expected);
    // Merging a single finished folder must reproduce it unchanged.
    const CommandResult alone =
        cli("corpus-merge " + quoted(work / "whole") + " --out " + quoted(work / "alone"));
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(testing::folder_files(work / "alone"), expected);
    EXPECT_LT(expected.at("pieces.csv").find("other/\xEF\xBF\xBD.xml"),
              expected.at("pieces.csv").find("other/\xF0\x9F\x8E\xB5.xml"));
    // The two PATHs both hold a cadence.xml: each row is named by its PATH.
    EXPECT_NE(expected.at("pieces.csv").find("\nother/cadence.xml,"), std::string::npos);
    // The newline in the pattern ties the match to the start of a row.
    EXPECT_NE(expected.at("pieces.csv").find("\nmixed/cadence.xml,"), std::string::npos);

    // A shard whose run failed, as a merge after all of an array job's tasks finds it.
    fs::remove_all(work / "shard2");
    // The folder exists but has no run.json, whose absence the merge reports as a run that did not
    // finish.
    fs::create_directories(work / "shard2");
    const CommandResult failed = cli("corpus-merge" + shards + " --out " + quoted(merged));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "tonvale-cli: " + (work / "shard2" / "run.json").string() +
                              ": missing: the corpus run into " + (work / "shard2").string() +
                              " did not finish, or it is no corpus folder\n");
    // The failed merge was aimed at the folder of the earlier good one, which must survive intact:
    // the shards have to be checked before anything there is replaced.
    EXPECT_EQ(testing::folder_files(merged), expected);
}

TEST(CorpusCli, BadArgumentsAreOneLineAndStatusOne) {
    TempDir out;
    // Appended to the cases that are not about a missing --out, so that each has one thing wrong
    // with it.
    const std::string to = " --out " + quoted(out.path());
    struct Case {
        std::string arguments;
        std::string message;
    };
    // A shard needs both numbers, and the first may not exceed the second: "1" lacks the total and
    // 4/3 is out of range.
    const std::vector<Case> cases = {
        {"corpus" + to, "no PATH given"},
        {"corpus .", "no --out DIR given"},
        {"corpus . --jobs 0" + to, "invalid value for --jobs"},
        {"corpus . --shard 4/3" + to, "invalid value for --shard"},
        {"corpus . --shard 1" + to, "invalid value for --shard"},
        {"corpus . --mode fast" + to, "invalid value for --mode"},
        {"corpus . --listing x" + to, "unknown option --listing"},
        {"corpus /no/such/folder" + to, "/no/such/folder: no such file or folder"},
        {"corpus-merge" + to, "no DIR to merge given"},
        {"corpus-merge " + quoted(out.path() / "missing") + to, "cannot be read"},
    };
    for (const Case& c : cases) {
        const CommandResult result = cli(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << c.arguments << ": " << result.err;
        // Exactly one newline means that neither a usage text nor a second error follows the
        // message.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // Checked after the whole loop, so none of the rejected commands may have written to the
    // folder it was given.
    EXPECT_TRUE(fs::is_empty(out.path()));
    EXPECT_EQ(cli("corpus --help").status, 0);
    EXPECT_EQ(cli("corpus-merge --help").status, 0);
}

// The same output folder serves both signals, so the second round also shows that the first left
// nothing behind.
TEST(CorpusCli, InterruptedRunSaysSoAndLeavesTheFolderAsItWas) {
    // Many copies of a long score keep one worker busy for far longer than the test waits.
    TempDir input;
    // Two chords alternate over 400 bars, so that neighbouring bars differ.
    std::vector<std::vector<int>> bars;
    for (int bar = 0; bar < 400; ++bar) {
        bars.push_back(bar % 2 == 0 ? std::vector<int>{48, 60, 64, 67}
                                    : std::vector<int>{43, 59, 62, 65});
    }
    testing::write_file(input / "long.xml", testing::chord_score(bars));
    for (int i = 0; i < 3000; ++i) {
        // Links give the run 3001 scores to read while the long file is written once.
        fs::create_symlink(input / "long.xml", input / ("copy" + std::to_string(i) + ".xml"));
    }
    TempDir out;
    // Stands for the table of an earlier run, which an interrupted one must not touch.
    testing::write_file(out / "pieces.csv", "earlier\n");
    for (int signal_number : {SIGINT, SIGTERM}) {
        const auto started = std::chrono::steady_clock::now();
        // The tool runs in the background so that the shell can signal it by $! after half a
        // second. The closing wait makes its status that of the whole command. A shell without job
        // control starts background commands with SIGINT ignored, so the tool has to install its
        // own handler for the first round to work.
        const CommandResult result = testing::run_command(
            "(" + quoted(testing::cli_path()) + " corpus " + quoted(input.path()) + " --out " +
            quoted(out.path()) + " --jobs 1 & sleep 0.5; kill -" + std::to_string(signal_number) +
            " $!; wait $!)");
        // The bound shows that the signal cuts the run short rather than waiting for the remaining
        // scores.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        // Follows the shell convention for a command ended by a signal: 130 for SIGINT (2) and 143
        // for SIGTERM (15).
        EXPECT_EQ(result.status, 128 + signal_number) << result.err;
        EXPECT_NE(result.err.find("interrupted; no tables were written"), std::string::npos)
            << result.err;
        EXPECT_EQ(testing::read_file(out / "pieces.csv"), "earlier\n");
        // One entry is the earlier pieces.csv itself, so no temporary or partly written file may
        // remain beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace tonvale
