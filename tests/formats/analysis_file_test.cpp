#include "analysis/analysis.hpp"
#include "analysis/analysis_option_rules.hpp"
#include "base/error.hpp"
#include "formats/analysis_file.hpp"

#include "event_record_builder.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <tuple>

namespace tonvale {
namespace {

using testing::make_record;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

const std::string LEGEND_LINE = "Legend: ✅=Clean stack, ²=Root doubled, ³=Root tripled or more\n";

EventMap load_text(std::string_view text) {
    return to_event_map(parse_analysis_text(text));
}

EventMap small_analysis() {
    EventMap events;
    events[{12, 3, "4/4"}] = make_record({{"G7", true, 2}, {"C#7"}}, {"G", "B"});
    events[{13, 1, "4/4"}] = make_record({}, {"C"});
    events[{13, 1, "3/4"}] = make_record({{"Bbm7", false, 7}, {"A7b5", true, 3}}, {"E", "C"});
    return events;
}

const std::string SMALL_ANALYSIS_TEXT = "12|3|4/4|C#7,G7✅²|G+B\n"
                                        "13|1|3/4|A7b5✅³,Bbm7³|E+C\n"
                                        "13|1|4/4||C\n"
                                        "\n" +
                                        LEGEND_LINE;

std::string error_of(std::string_view text) {
    try {
        parse_analysis_text(text);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST(AnalysisFileWriter, WritesOneLinePerEventThenTheLegend) {
    EXPECT_EQ(analysis_file_text(small_analysis()), SMALL_ANALYSIS_TEXT);
}

TEST(AnalysisFileWriter, AChordWithoutEntryHasNoMarks) {
    EventMap events;
    EventRecord record;
    record.chords = {"D7"};
    record.basses = {"D"};
    events[{1, 1, "6/8"}] = record;
    EXPECT_EQ(analysis_file_text(events), "1|1|6/8|D7|D\n\n" + LEGEND_LINE);
}

TEST(AnalysisFileReader, ReadsWhatTheWriterWroteAndWritesItBackUnchanged) {
    const EventMap loaded = load_text(SMALL_ANALYSIS_TEXT);
    ASSERT_EQ(loaded.size(), 3u);
    const EventRecord& first = loaded.at({12, 3, "4/4"});
    EXPECT_EQ(first.chords, (FlatSet<std::string>{"C#7", "G7"}));
    EXPECT_EQ(first.basses, (std::vector<std::string>{"G", "B"}));
    EXPECT_EQ(first.chord_info.at("G7"), (ChordInfo{true, 2}));
    EXPECT_EQ(first.chord_info.at("C#7"), (ChordInfo{false, 1}));
    // A root count above three comes back as three, which writes the same mark.
    EXPECT_EQ(loaded.at({13, 1, "3/4"}).chord_info.at("Bbm7"), (ChordInfo{false, 3}));
    EXPECT_EQ(analysis_file_text(loaded), SMALL_ANALYSIS_TEXT);
}

TEST(AnalysisFileReader, EmptyFieldsGiveOneEmptyBassNameAndAnEntryUnderTheEmptyName) {
    const EventMap loaded = load_text("13|1|4/4||\n");
    const EventRecord& record = loaded.at({13, 1, "4/4"});
    EXPECT_TRUE(record.chords.empty());
    EXPECT_EQ(record.basses, (std::vector<std::string>{""}));
    ASSERT_EQ(record.chord_info.size(), 1u);
    EXPECT_EQ(record.chord_info.at(""), (ChordInfo{false, 1}));
    EXPECT_EQ(analysis_file_text(loaded), "13|1|4/4||\n\n" + LEGEND_LINE);
}

// Found by fuzzing: the neighbour-note search can give a drive event no bass (a foundation
// the scan had no record for). Saved, its bass field is empty, which loads as one empty
// name; everything else of the analysis comes back as it was.
TEST(AnalysisFile, AnEventWithoutBassSavesAnEmptyFieldAndLoadsBackWithOneEmptyName) {
    using Kind = TimelineElement::Kind;
    Score score;
    score.time_signatures = {{Rational(1), 13, 9}, {Rational(6), 7, 1}, {Rational(1, 2), 1, 1}};
    score.elements = {
        {Kind::Chord, Rational(0), Rational(4), {57}},
        {Kind::Chord, Rational(0), Rational(7, 4), {91}},
        {Kind::Chord, Rational(9, 11), Rational(57, 16), {127, 127, 127}},
        {Kind::Chord, Rational(2), Rational(15, 4), {37}},
        {Kind::Note, Rational(4), Rational(11, 5), {35}},
        {Kind::Chord, Rational(6), Rational(11, 6), {49, 49, 49}},
        {Kind::Chord, Rational(111, 16), Rational(27, 7), {113}},
        {Kind::Note, Rational(10), Rational(0), {7}},
    };
    AnalysisOptions options;
    options.include_triads = false;
    options.include_anacrusis = false;
    options.min_duration = 1.0;
    options.arpeggio_block_similarity_threshold = 0.43620985526385925;
    options.include_non_drive_events = false;
    apply_sensitivity_level(options, 2);
    const EventMap events = analyze_score(score, options).events;

    const EventKey bassless{1, 3, "13/9"};
    ASSERT_EQ(events.count(bassless), 1u);
    EXPECT_EQ(events.at(bassless).chords, (FlatSet<std::string>{"A7no5"}));
    EXPECT_TRUE(events.at(bassless).basses.empty());
    const std::string saved = analysis_file_text(events);
    EXPECT_NE(saved.find("1|3|13/9|A7no5✅|\n"), std::string::npos) << saved;

    const EventMap loaded = load_text(saved);
    ASSERT_EQ(loaded.size(), events.size());
    for (const auto& [key, record] : events) {
        SCOPED_TRACE(key.bar);
        ASSERT_EQ(loaded.count(key), 1u);
        EXPECT_EQ(loaded.at(key).chords, record.chords);
        EXPECT_EQ(loaded.at(key).basses,
                  record.basses.empty() ? std::vector<std::string>{""} : record.basses);
    }
}

TEST(AnalysisFileReader, AcceptsHandEditedDrivesAndKeepsBlanksOutsideThem) {
    const EventMap loaded = load_text(" 2 | 1 |4/4 |  C7 , G7²✅ ,D7²³,,E7✅✅| C + E\n");
    ASSERT_EQ(loaded.size(), 1u);
    const auto& [key, record] = *loaded.begin();
    EXPECT_EQ(key, (EventKey{2, 1, "4/4 "}));
    EXPECT_EQ(record.chords, (FlatSet<std::string>{"C7", "D7", "E7", "G7"}));
    EXPECT_EQ(record.chord_info.at("G7"), (ChordInfo{true, 2}));
    EXPECT_EQ(record.chord_info.at("D7"), (ChordInfo{false, 3}));
    EXPECT_EQ(record.chord_info.at("E7"), (ChordInfo{true, 1}));
    EXPECT_EQ(record.chord_info.count(""), 1u);
    EXPECT_EQ(record.basses, (std::vector<std::string>{" C ", " E"}));
}

TEST(AnalysisFileReader, SkipsLinesThatAreNotEventLines) {
    const std::string text = "# a comment\n"
                             "\n"
                             "   \t\n"
                             "1|1|4/4|C7\n"         // four fields
                             "1|2|4/4|C7|C|extra\n" // six fields
                             "Bar 1, Beat 3 (4/4): C7 (bass = C)\n"
                             "Legend: anything|at|all|here|x\n"
                             "#1|1|4/4|C7|C\n"
                             "2|1|4/4|G7|G\n";
    const EventMap loaded = load_text(text);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.begin()->first, (EventKey{2, 1, "4/4"}));
}

TEST(AnalysisFileReader, KeepsTheOrderOfTheFileLines) {
    // A hand-edited file out of key order: a repeated key keeps its first place.
    const EventSequence loaded =
        parse_analysis_text("3|1|4/4|C7|C\n1|1|4/4|G7|G\n3|1|4/4|F7|F\n2|1|4/4|D7|D\n");
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].first, (EventKey{3, 1, "4/4"}));
    EXPECT_EQ(loaded[0].second.chords, (FlatSet<std::string>{"F7"}));
    EXPECT_EQ(loaded[1].first, (EventKey{1, 1, "4/4"}));
    EXPECT_EQ(loaded[2].first, (EventKey{2, 1, "4/4"}));
}

TEST(AnalysisFileReader, ALaterLineWithTheSameKeyReplacesTheEarlierRecord) {
    const EventMap loaded = load_text("1|1|4/4|C7|C\n1|1|4/4|G7|G\n");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at({1, 1, "4/4"}).chords, (FlatSet<std::string>{"G7"}));
}

TEST(AnalysisFileReader, AcceptsEveryLineEnd) {
    const EventMap lf = load_text("1|1|4/4|C7|C\n2|1|4/4|G7|G");
    EXPECT_EQ(load_text("1|1|4/4|C7|C\r\n2|1|4/4|G7|G\r\n"), lf);
    EXPECT_EQ(load_text("1|1|4/4|C7|C\r2|1|4/4|G7|G\r"), lf);
    EXPECT_EQ(lf.size(), 2u);
}

TEST(AnalysisFileReader, SkipsAByteOrderMarkAtTheStart) {
    const EventMap loaded = load_text("\xEF\xBB\xBF"
                                      "1|1|4/4|C7|C\n");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.begin()->first, (EventKey{1, 1, "4/4"}));
}

TEST(AnalysisFileReader, ReportsMalformedLinesByNumber) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x|1|4/4|C7|C", "line 1: bar is not an integer"},
        {"1|y|4/4|C7|C", "line 1: beat is not an integer"},
        {"1|1|4/4|C7|C\n\n1.5|1|4/4||C", "line 3: bar is not an integer"},
        {"1|1|4/4|C7|C\r\n2| |4/4||C", "line 2: beat is not an integer"},
        {"|1|4/4||", "line 1: bar is not an integer"},
        {"+|1|4/4||", "line 1: bar is not an integer"},
        {"1 2|1|4/4||", "line 1: bar is not an integer"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "1|1|4/4||C",
         "line 1: bar is not an integer"},
        {"1000000001|1|4/4||C", "line 1: bar is out of range"},
        {"1|-99999999999999999999999|4/4||C", "line 1: beat is out of range"},
        {"1|1|4/4|C7|\xFF", "line 1: the text is not valid UTF-8"},
        {"# ok\n1|1|4/4|C7|\xC0\xAF", "line 2: the text is not valid UTF-8"},   // overlong
        {"1|1|4/4|C7|\xED\xA0\x80", "line 1: the text is not valid UTF-8"},     // surrogate
        {"1|1|4/4|C7|\xF4\x90\x80\x80", "line 1: the text is not valid UTF-8"}, // > U+10FFFF
        {"1|1|4/4|C7\xE2\x9C|C", "line 1: the text is not valid UTF-8"},        // truncated
        {"# \xE2\x9C", "line 1: the text is not valid UTF-8"},                  // also in comments
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(error_of(text), message) << text;
    }
}

TEST(AnalysisFileReader, AcceptsSignedNumbersAndWhiteSpaceAroundThem) {
    const EventMap loaded = load_text("\u00a0+3\t|-2 |4/4|C7|C\n1000000000|1|4/4||C\n");
    EXPECT_EQ(loaded.count({3, -2, "4/4"}), 1u);
    EXPECT_EQ(loaded.count({1'000'000'000, 1, "4/4"}), 1u);
}

TEST(AnalysisFileReader, CapsTheLineLength) {
    const std::string longest(MAX_ANALYSIS_LINE_BYTES - 1, 'x');
    EXPECT_TRUE(parse_analysis_text("#" + longest + "\n1|1|4/4|C7|C\n").size() == 1u);
    EXPECT_EQ(error_of("1|1|4/4|C7|C\n#" + longest + "x\n"),
              "line 2: the line is longer than 1048576 bytes");
}

TEST(AnalysisFileReader, LoadsNoEventsFromTextWithoutEventLines) {
    EXPECT_TRUE(parse_analysis_text("").empty());
    EXPECT_TRUE(parse_analysis_text("\n" + LEGEND_LINE).empty());
}

TEST(AnalysisFileReader, HandEditedTextEitherLoadsStablyOrFailsWithAnError) {
    // Lines of roughly the right shape with odd numbers, blanks, marks, empty pieces,
    // stray bytes and every kind of line end.
    const std::vector<std::string> numbers = {"1", "12", " 3",          "-2",
                                              "x", "",   "99999999999", "\u00a0 7"};
    const std::vector<std::string> signatures = {"4/4", " 3/4", "6/8 ", ""};
    const std::vector<std::string> drives = {"C7", "G7✅²", "²D7³", " Bb7 ", "", "✅", "A\xFF"};
    const std::vector<std::string> basses = {"C", "G ", " E", "", "F#"};
    const std::vector<std::string> line_ends = {"\n", "\r\n", "\r"};
    std::mt19937 random(42);
    auto pick = [&](const std::vector<std::string>& choices) {
        return choices[random() % choices.size()];
    };
    auto joined_picks = [&](const std::vector<std::string>& choices, const std::string& separator) {
        std::string text = pick(choices);
        for (std::size_t more = random() % 3; more > 0; --more) {
            text += separator + pick(choices);
        }
        return text;
    };
    int texts_with_events = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = random() % 10 == 0 ? "\xEF\xBB\xBF" : "";
        for (std::size_t lines = random() % 6; lines > 0; --lines) {
            std::vector<std::string> fields = {pick(numbers), pick(numbers), pick(signatures),
                                               joined_picks(drives, ","),
                                               joined_picks(basses, "+")};
            const std::size_t field_counts[] = {4, 5, 5, 5, 6}; // mostly event lines
            fields.resize(field_counts[random() % 5], "C");
            for (std::size_t k = 0; k < fields.size(); ++k) {
                text += (k > 0 ? "|" : "") + fields[k];
            }
            text += pick(line_ends);
        }
        EventMap loaded;
        try {
            loaded = load_text(text);
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("line ", 0), 0u) << error.what();
            continue;
        }
        texts_with_events += loaded.empty() ? 0 : 1;
        // What was loaded saves to a text that loads back to the same events.
        const std::string saved = analysis_file_text(loaded);
        ASSERT_EQ(analysis_file_text(load_text(saved)), saved) << text;
    }
    EXPECT_GT(texts_with_events, 150);
}

TEST(AnalysisFile, SavedFileLoadsBackToTheSameText) {
    TempDir dir;
    write_analysis_file(dir / "analysis.txt", small_analysis());
    EXPECT_EQ(read_file(dir / "analysis.txt"), SMALL_ANALYSIS_TEXT);
    const EventMap loaded = to_event_map(read_analysis_file(dir / "analysis.txt"));
    EXPECT_EQ(loaded.at({12, 3, "4/4"}), small_analysis().at({12, 3, "4/4"}));
    write_analysis_file(dir / "again.txt", loaded);
    EXPECT_EQ(read_file(dir / "again.txt"), SMALL_ANALYSIS_TEXT);
}

TEST(AnalysisFile, SavingAnEmptyAnalysisIsRefusedAndWritesNothing) {
    TempDir dir;
    write_file(dir / "analysis.txt", "earlier");
    try {
        write_analysis_file(dir / "analysis.txt", EventMap{});
        FAIL() << "expected an error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "No analysis to save.");
    }
    EXPECT_EQ(read_file(dir / "analysis.txt"), "earlier");
}

TEST(AnalysisFile, AFailedSaveLeavesTheEarlierFileIntact) {
    const std::string earlier = "1|1|4/4|C7|C\n\n" + LEGEND_LINE;
    EventMap events;
    for (int bar = 1; bar <= 50; ++bar) {
        events[{bar, 1, "4/4"}] = make_record({{"G7", true, 2}}, {"G", "B"});
    }
    for (const auto& [what, run] : testing::write_failures()) {
        TempDir dir;
        write_file(dir / "analysis.txt", earlier);
        EXPECT_EQ(run([&] { write_analysis_file(dir / "analysis.txt", events); }, dir.path()),
                  testing::WriteOutcome::ReportedError)
            << what << ": the failed save must be reported";
        EXPECT_EQ(read_file(dir / "analysis.txt"), earlier) << what;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << what;
    }
}

TEST(AnalysisFile, UnreadableFilesAreReportedWithTheirPath) {
    TempDir dir;
    const fs::path huge = dir / "huge.txt";
    write_file(huge, "");
    fs::resize_file(huge, MAX_ANALYSIS_FILE_BYTES + 1);
    // The system's error stays with the message, none where the program's limit refused.
    const std::vector<std::tuple<fs::path, std::string, int>> cases = {
        {dir / "missing.txt", ": No such file or directory", ENOENT},
        {dir.path(), ": Is a directory", EISDIR},
        {huge, ": the file is larger than 256 MB", 0},
    };
    for (const auto& [path, reason, error_number] : cases) {
        try {
            read_analysis_file(path);
            ADD_FAILURE() << "expected an error for " << path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.what(), "cannot read " + path.string() + reason);
            EXPECT_EQ(error.context().file, path.string());
            EXPECT_EQ(error.cause().value(), error_number) << path;
        }
    }
}

// The line of a problem is the error's context, so that a caller can name the file in front.
TEST(AnalysisFile, ProblemsInTheTextCarryTheirLine) {
    TempDir dir;
    write_file(dir / "bad.txt", "# notes\n\n1|1|4/4|C7|C\n2|x|4/4|C7|C\n");
    try {
        read_analysis_file(dir / "bad.txt");
        FAIL() << "a line with a bad beat was read";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "line 4: beat is not an integer");
        EXPECT_EQ(error.message(), "beat is not an integer");
        EXPECT_EQ(error.context().line, 4u);
        EXPECT_FALSE(error.context().file);
    }
}

TEST(AnalysisFile, ReadsAFileWithAByteOrderMarkAndWindowsLineEnds) {
    TempDir dir;
    write_file(dir / "edited.txt", "\xEF\xBB\xBF"
                                   "12|3|4/4|C#7,G7✅²|G+B\r\n\r\n"
                                   "Legend: x\r\n");
    const EventMap loaded = to_event_map(read_analysis_file(dir / "edited.txt"));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at({12, 3, "4/4"}), small_analysis().at({12, 3, "4/4"}));
}

} // namespace
} // namespace tonvale
