// Hostile and broken input through the command line: every case must end in exit
// status 1 with one line on standard error that names the problem, nothing on standard
// output and no output file, within bounded processor time, wall time and memory.
#include "test_support.hpp"
#include "zip_archives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {
namespace {

using testing::CommandResult;
using testing::deflated;
using testing::mxl;
using testing::stored;
using testing::TempDir;
using testing::write_file;
using testing::ZipMember;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

constexpr int MEMORY_LIMIT_MB = 2048;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// tonvale-cli analyze with at most a minute of processor time, two minutes of wall time and
// 2 GB of memory. AddressSanitizer reserves terabytes of address space for its shadow, so
// under it the memory bound is its own resident-size limit instead of an address-space one.
CommandResult analyze_bounded(const std::string& arguments) {
    const std::string memory_limit = ADDRESS_SANITIZER
                                         ? "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                                           "hard_rss_limit_mb=" +
                                               std::to_string(MEMORY_LIMIT_MB) + "\""
                                         : "ulimit -v " + std::to_string(MEMORY_LIMIT_MB * 1024);
    return testing::run_command(memory_limit + " && ulimit -t 60 && exec timeout -s KILL 120 " +
                                quoted(testing::cli_path()) + " analyze " + arguments);
}

// Scores.

std::string score(const std::string& measure, const std::string& doctype = "") {
    return "<?xml version=\"1.0\"?>\n" + doctype +
           "<score-partwise version=\"4.0\"><part-list><score-part id=\"P\"/></part-list>\n"
           "<part id=\"P\"><measure>\n" +
           measure + "\n</measure></part></score-partwise>\n";
}

std::string note(const std::string& step, const std::string& octave, const std::string& duration,
                 bool chord = false) {
    return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step +
           "</step><octave>" + octave + "</octave></pitch><duration>" + duration +
           "</duration></note>\n";
}

const std::string ONE_DIVISION = "<attributes><divisions>1</divisions></attributes>\n";

// A C major triad: one drive, so every score below fails only on what it adds.
const std::string TRIAD =
    note("C", "4", "4") + note("E", "4", "4", true) + note("G", "4", "4", true);

const std::string GOOD_SCORE = score(ONE_DIVISION + TRIAD);

// A raw deflate stream of `count` zero bytes: one block with the fixed codes, a literal
// zero, then copies of 258 bytes from one byte back (13 bits each, about 160 to 1).
std::string deflated_zeros(std::uint64_t count) {
    std::string out;
    unsigned accumulator = 0;
    int filled = 0;
    auto bit = [&](unsigned value) {
        accumulator |= (value & 1) << filled;
        if (++filled == 8) {
            out += static_cast<char>(accumulator);
            accumulator = 0;
            filled = 0;
        }
    };
    // Huffman codes go most significant bit first, header fields least significant first.
    auto code = [&](unsigned value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            bit(value >> i);
        }
    };
    bit(1); // last block
    bit(1); // fixed codes (type 01, low bit first)
    bit(0);
    code(0x30, 8); // literal 0
    std::uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        code(0xC5, 8); // length 258
        code(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        code(0x30, 8);
    }
    code(0, 7); // end of block
    if (filled > 0) {
        out += static_cast<char>(accumulator);
    }
    return out;
}

struct HostileCase {
    std::string what;
    std::string input_name;
    std::string input;
    std::string message_part; // the error line contains this
    std::string preset = "";  // when not empty, passed with --preset
};

std::size_t line_count(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

TEST(HostileInput, IsRefusedWithOneLineAndNoOutput) {
    TempDir dir;
    // What an external entity would pull in: a valid octave, so that a reader that
    // fetched and expanded it would accept the score.
    write_file(dir / "octave.txt", "4");

    std::string entity_bomb = "<!DOCTYPE score-partwise [\n<!ENTITY lol0 \"C\">\n";
    for (int level = 1; level <= 9; ++level) {
        entity_bomb += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) {
            entity_bomb += "&lol" + std::to_string(level - 1) + ";";
        }
        entity_bomb += "\">\n";
    }
    entity_bomb += "]>\n";

    const int depth = 100000;
    std::string nested;
    for (int level = 0; level < depth; ++level) {
        nested += "<a>";
    }
    for (int level = 0; level < depth; ++level) {
        nested += "</a>";
    }

    ZipMember overstated = deflated("score.xml", GOOD_SCORE);
    overstated.stated_size = 0xFFFFFFF0;
    ZipMember understated = deflated("score.xml", GOOD_SCORE);
    understated.stated_size = 100;
    ZipMember miscounted = deflated("score.xml", GOOD_SCORE);
    miscounted.stated_crc ^= 1;
    // A block of the reserved type 3.
    const ZipMember damaged{"score.xml", "\x07\x00\x00\x00", 8,
                            static_cast<std::uint32_t>(GOOD_SCORE.size()), 0};
    const std::uint64_t bomb_size = (513ull << 20);
    // The checksum is never reached: reading stops at the cap, long before the end.
    const ZipMember bomb{"score.xml", deflated_zeros(bomb_size), 8,
                         static_cast<std::uint32_t>(bomb_size), 0};
    const std::string good_mxl = mxl("score.xml", stored("score.xml", GOOD_SCORE));

    const std::vector<HostileCase> cases = {
        {"not XML", "score.musicxml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "not valid XML"},
        {"truncated XML", "score.xml", GOOD_SCORE.substr(0, GOOD_SCORE.size() / 2),
         "not valid XML"},
        {"an external entity", "score.xml",
         score(ONE_DIVISION + note("C", "&xxe;", "4"),
               "<!DOCTYPE score-partwise [\n<!ENTITY xxe SYSTEM \"file://" +
                   (dir / "octave.txt").string() + "\">\n]>\n"),
         "&xxe;"},
        {"an entity-expansion bomb", "score.xml",
         score(ONE_DIVISION + note("&lol9;", "4", "4"), entity_bomb), "&lol9;"},
        // The reader's nesting-depth limit: pugixml itself would take any depth.
        {"deeply nested elements", "score.xml",
         score(ONE_DIVISION + TRIAD + "<direction>" + nested + "</direction>"), "nesting depth"},
        {"a zip bomb", "score.mxl", mxl("score.xml", bomb), "inflates to more than"},
        {"a zip that states a larger size than its member has", "score.mxl",
         mxl("score.xml", overstated), "header"},
        {"a zip that states a smaller size than its member has", "score.mxl",
         mxl("score.xml", understated), "header"},
        {"a zip member that does not match its checksum", "score.mxl", mxl("score.xml", miscounted),
         "checksum"},
        {"a zip member whose deflate stream is damaged", "score.mxl", mxl("score.xml", damaged),
         "damaged"},
        {"a truncated zip", "score.mxl", good_mxl.substr(0, good_mxl.size() - 30),
         "not a readable .mxl archive"},
        {"a container naming a missing member", "score.mxl",
         mxl("elsewhere.xml", stored("score.xml", GOOD_SCORE)), "no member \"elsewhere.xml\""},
        {"a container naming an absolute path", "score.mxl",
         mxl((dir / "octave.txt").string(), stored("score.xml", GOOD_SCORE)), "unsafe root path"},
        {"a container naming a path out of the archive", "score.mxl",
         mxl("../score.xml", stored("../score.xml", GOOD_SCORE)), "unsafe root path"},
        {"durations that overflow exact arithmetic", "score.xml",
         score("<attributes><divisions>9223372036854775783</divisions></attributes>" +
               note("C", "4", "1") +
               "<attributes><divisions>9223372036854775643</divisions></attributes>" +
               note("E", "4", "1")),
         "time value out of range"},
        {"a duration beyond 64 bits", "score.xml",
         score(ONE_DIVISION + note("C", "4", "99999999999999999999")), "number out of range"},
        {"divisions of 0", "score.xml",
         score("<attributes><divisions>0</divisions></attributes>" + TRIAD), "<divisions>"},
        {"a backup of a negative duration", "score.xml",
         score(ONE_DIVISION + note("C", "4", "2") + "<backup><duration>-4</duration></backup>" +
               note("E", "4", "2")),
         "negative duration"},
        {"invalid UTF-8 in an analysis file", "analysis.txt", "1|1|4/4|C7\xC3\x28|C\n\nLegend: x\n",
         "not valid UTF-8"},
        {"a preset whose members are arrays", "score.xml", GOOD_SCORE, "\"strength_map\" is array",
         R"({"strength_map": [], "rule_params": []})"},
        {"a preset whose values are arrays", "score.xml", GOOD_SCORE, "is array",
         R"({"strength_map": {"7": [90]}, "rule_params": {"bass_support": [20]}})"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir out;
        const fs::path input = dir / c.input_name;
        write_file(input, c.input);
        std::string arguments = quoted(input) + " --analysis " + quoted(out / "analysis.txt");
        if (!c.preset.empty()) {
            write_file(dir / "preset.json", c.preset);
            arguments += " --preset " + quoted(dir / "preset.json");
        }
        const CommandResult result = analyze_bounded(arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(line_count(result.err), 1u) << result.err;
        EXPECT_TRUE(result.err.starts_with("tonvale-cli: ")) << result.err;
        EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
        EXPECT_TRUE(fs::is_empty(out.path())) << "an output was written";
        fs::remove(input);
    }
}

// The builders above make inputs the program reads, so each case fails on what it adds.
TEST(HostileInput, TheCasesStartFromInputThatIsAccepted) {
    TempDir dir;
    write_file(dir / "score.xml", GOOD_SCORE);
    write_file(dir / "stored.mxl", mxl("score.xml", stored("score.xml", GOOD_SCORE)));
    write_file(dir / "deflated.mxl", mxl("score.xml", deflated("score.xml", GOOD_SCORE)));
    for (const char* name : {"score.xml", "stored.mxl", "deflated.mxl"}) {
        const CommandResult result = analyze_bounded(quoted(dir / name) + " --analysis -");
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "1|1|4/4|C✅|C") << name;
    }
}

} // namespace
} // namespace tonvale
