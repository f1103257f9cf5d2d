#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tonvale {
namespace {

using testing::run_command;
using testing::TempDir;
namespace fs = std::filesystem;

// C E G B-flat, then F A C: C7 resolving to F.
const char* const RESOLVING_SCORE = R"(<?xml version="1.0"?>
<score-partwise version="4.0"><part-list><score-part id="P"/></part-list>
<part id="P"><measure><attributes><divisions>1</divisions><time><beats>4</beats>
<beat-type>4</beat-type></time></attributes>
<note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration></note>
<note><pitch><step>F</step><octave>3</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>A</step><octave>4</octave></pitch><duration>2</duration></note>
<note><chord/><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration></note>
</measure></part></score-partwise>
)";

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(GridPdfCli, WritesTheGridOfTheListedEventsNamingTheScore) {
    TempDir dir;
    const fs::path score = dir / "resolving.musicxml";
    testing::write_file(score, RESOLVING_SCORE);
    const fs::path pdf = dir / "grid.pdf";
    const auto result = run_command(quoted(testing::cli_path()) + " analyze " + quoted(score) +
                                    " --pdf " + quoted(pdf) + " --resolutions --entropy");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out; // no listing unless asked for
    const auto text = run_command("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
    EXPECT_NE(text.out.find("resolving.musicxml"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 1 of 1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1.1"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("1.3"), std::string::npos) << text.out;
}

TEST(GridPdfCli, AnAnalysisFileGivesNoFileNameInTheFooter) {
    TempDir dir;
    const fs::path score = dir / "resolving.musicxml";
    testing::write_file(score, RESOLVING_SCORE);
    const fs::path analysis = dir / "resolving.txt";
    ASSERT_EQ(run_command(quoted(testing::cli_path()) + " analyze " + quoted(score) +
                          " --analysis " + quoted(analysis))
                  .status,
              0);
    const fs::path pdf = dir / "grid.pdf";
    const auto result = run_command(quoted(testing::cli_path()) + " analyze " + quoted(analysis) +
                                    " --pdf " + quoted(pdf) + " --no-color");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto text = run_command("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
    EXPECT_NE(text.out.find("Page 1 of 1"), std::string::npos);
    EXPECT_EQ(text.out.find("resolving"), std::string::npos);
}

} // namespace
} // namespace tonvale
