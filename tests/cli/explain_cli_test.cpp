#include "test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace tonvale {
namespace {

using testing::CommandResult;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Measure "5" (the listing's bar 1): a B-flat clarinet writes D5 (sounding C5) over a piano
// C7 chord; then the piano's D4 tied over into measure "6", where the clarinet has an E5.
const char* const CLARINET_AND_PIANO = R"(<?xml version="1.0"?>
<score-partwise version="4.0"><part-list>
<score-part id="P1"><part-name>Clarinet in B♭</part-name></score-part>
<score-part id="P2"><part-name>Piano</part-name></score-part></part-list>
<part id="P1"><measure number="5"><attributes><divisions>1</divisions><time><beats>4</beats>
<beat-type>4</beat-type></time><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic>
</transpose></attributes>
<note><pitch><step>D</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><rest/><duration>2</duration><voice>1</voice></note></measure>
<measure number="6"><note><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch>
<duration>4</duration><voice>1</voice></note></measure></part>
<part id="P2"><measure number="5"><attributes><divisions>1</divisions><time><beats>4</beats>
<beat-type>4</beat-type></time></attributes>
<note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>G</step><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><chord/><pitch><step>B</step><alter>-1</alter><octave>4</octave></pitch><duration>2</duration><voice>1</voice></note>
<note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><tie type="start"/><voice>1</voice></note></measure>
<measure number="6"><note><pitch><step>D</step><octave>4</octave></pitch><duration>2</duration><tie type="stop"/><voice>1</voice></note>
<note><pitch><step>G</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice></note>
</measure></part></score-partwise>
)";

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

CommandResult cli(const std::string& arguments) {
    return testing::run_command(quoted(testing::cli_path()) + " " + arguments);
}

class ExplainCommand : public ::testing::Test {
protected:
    void SetUp() override { write_file(score, CLARINET_AND_PIANO); }
    TempDir dir;
    fs::path score = dir / "duet.musicxml";
};

TEST_F(ExplainCommand, NamesTheNotesOfAnEventAsTheScoreWritesThem) {
    const CommandResult result = cli("explain " + quoted(score) + " --bar 1 --beat 1");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Bar 1, Beat 1 (4/4): printed measure 5, beat 1"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Notes (5):\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("  C5 (written D5), onset: part P1 (Clarinet in B♭), voice 1, "
                              "measure 5, beat 1 (+0), lasting 2\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  C3, onset: part P2 (Piano), voice 1, measure 5, beat 1 (+0), "
                              "lasting 2\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("C7: base "), std::string::npos) << result.out;
}

TEST_F(ExplainCommand, JsonCarriesTheSameDetails) {
    const CommandResult result = cli("explain " + quoted(score) + " --bar 1 --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json events = nlohmann::json::parse(result.out);
    ASSERT_TRUE(events.is_array());
    ASSERT_FALSE(events.empty());
    const nlohmann::json& first = events.front();
    EXPECT_EQ(first["bar"], 1);
    EXPECT_EQ(first["printed"]["measure"], "5");
    ASSERT_EQ(first["notes"].size(), 5u);
    bool clarinet = false;
    for (const nlohmann::json& note : first["notes"]) {
        if (note["part_id"] == "P1") {
            clarinet = true;
            EXPECT_EQ(note["sounding_pitch"], 72);
            EXPECT_EQ(note["written_pitch"], 74);
            EXPECT_EQ(note["found_by"], "onset");
        }
    }
    EXPECT_TRUE(clarinet);
    EXPECT_EQ(first["drives"].front()["chord"], "C7");
}

TEST_F(ExplainCommand, APlaceWithoutAnEventNamesTheNearestOnes) {
    const CommandResult result = cli("explain " + quoted(score) + " --bar 1 --beat 4");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("no event at bar 1, beat 4; the nearest events are at bar 1, "
                              "beat 1 (4/4)"),
              std::string::npos)
        << result.err;
    EXPECT_NE(cli("explain " + quoted(score)).err.find("needs --bar"), std::string::npos);
    EXPECT_NE(cli("explain " + quoted(score) + " --bar x").err.find("whole number"),
              std::string::npos);
}

TEST_F(ExplainCommand, AnAnalysisFileHasNoNotesToShow) {
    const fs::path analysis = dir / "duet.txt";
    ASSERT_EQ(cli("analyze " + quoted(score) + " --analysis " + quoted(analysis)).status, 0);
    const CommandResult result = cli("explain " + quoted(analysis) + " --bar 1 --beat 1");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Notes: not known"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("C7: base "), std::string::npos) << result.out;
    const CommandResult json = cli("explain " + quoted(analysis) + " --bar 1 --beat 1 --json");
    EXPECT_TRUE(nlohmann::json::parse(json.out).front()["notes"].is_null());
}

TEST_F(ExplainCommand, ProvenanceOnlyAddsMembersToTheEventsJson) {
    const fs::path plain = dir / "plain.json";
    const fs::path explained = dir / "explained.json";
    ASSERT_EQ(cli("analyze " + quoted(score) + " --events-json " + quoted(plain)).status, 0);
    ASSERT_EQ(
        cli("analyze " + quoted(score) + " --events-json " + quoted(explained) + " --provenance")
            .status,
        0);
    nlohmann::ordered_json events = nlohmann::ordered_json::parse(testing::read_file(explained));
    ASSERT_FALSE(events.empty());
    for (nlohmann::ordered_json& event : events) {
        EXPECT_TRUE(event.contains("notes"));
        for (const char* added :
             {"onset", "printed", "notes", "drives", "review_entropy", "grid_entropy"}) {
            event.erase(added);
        }
    }
    EXPECT_EQ(events, nlohmann::ordered_json::parse(testing::read_file(plain)));
    EXPECT_NE(cli("analyze " + quoted(score) + " --provenance").err.find("--events-json"),
              std::string::npos);
}

// After the change to 2/4 the metre alone counts Beethoven's bars one short of the score:
// the event of the listing's bar 30 in 2/4 sits in the printed measure 31, and every note
// behind it names its part, its measure and how it was found.
TEST(ExplainCommandOnTheCorpus, NamesThePrintedMeasureAndEveryNotesPart) {
    const fs::path score = testing::corpus_dir() / "large" / "Beethoven_Op.125_4.mxl";
    if (!fs::exists(score)) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    const CommandResult result = cli("explain " + quoted(score) + " --bar 30 --beat 1 --json");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json events = nlohmann::json::parse(result.out);
    ASSERT_EQ(events.size(), 2u); // one in 2/4, one in 3/4
    const nlohmann::json& two_four = events[0]["ts"] == "2/4" ? events[0] : events[1];
    ASSERT_EQ(two_four["ts"], "2/4");
    EXPECT_EQ(two_four["printed"]["measure"], "31");
    ASSERT_FALSE(two_four["notes"].empty());
    for (const nlohmann::json& note : two_four["notes"]) {
        EXPECT_TRUE(note["part_id"].is_string()) << note;
        EXPECT_EQ(note["printed"]["measure"], "31") << note;
        EXPECT_EQ(note["found_by"], "onset") << note;
    }
}

TEST(ExplainFunctions, GiveTheKeyAndEachDrivesEvidence) {
    // I V7 | vi | V7 I in C: the last V7 resolves, the first does not.
    const fs::path cadence = testing::fixtures_dir() / "romantext" / "cadence.musicxml";
    const CommandResult text = cli("explain " + quoted(cadence) + " --bar 3 --functions");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Function: V7 in C (the drive G7)\nKey C major: fit "),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  G7: key fit 1.00, resolution 1.00, bass 1.00, coverage 1.00"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(cli("explain " + quoted(cadence) + " --bar 3").out.find("Function:"),
              std::string::npos);
    const CommandResult json =
        cli("explain " + quoted(cadence) + " --bar 3 --beat 1 --functions --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::ordered_json function = nlohmann::ordered_json::parse(json.out)[0]["function"];
    EXPECT_EQ(function["key"], "C");
    EXPECT_EQ(function["function_chord"], "G7");
    EXPECT_EQ(function["numeral"], "V7");
    EXPECT_EQ(function["applied_key"], nullptr);
    EXPECT_EQ(function["key_evidence"]["cadence"], true);
    ASSERT_EQ(function["drives"].size(), 1u);
    EXPECT_EQ(function["drives"][0]["resolution"], 1.0);
}

} // namespace
} // namespace tonvale
