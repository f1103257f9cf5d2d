#include "base/error.hpp"
#include "corpus/corpus_job.hpp"
#include "corpus/internal/run_record.hpp"
#include "corpus_folders.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::folder_files;
using testing::table;
using testing::TempDir;

std::vector<std::string> first_column(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& record : table(file)) {
        names.push_back(record.front());
    }
    names.erase(names.begin()); // the header
    return names;
}

CorpusRequest request_for(const std::vector<fs::path>& roots, const fs::path& out,
                          unsigned jobs = 2) {
    CorpusRequest request;
    request.roots = roots;
    request.output_folder = out;
    request.jobs = jobs;
    return request;
}

bool has_temporary_files(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) {
            return true;
        }
    }
    return false;
}

TEST(CorpusJob, EveryGoodScoreIsAnalysedAndEveryBadOneIsOneErrorRow) {
    TempDir input;
    TempDir out;
    const testing::MixedFolder mixed = testing::make_mixed_folder(input.path());
    std::vector<CorpusProgress> reports;
    const CorpusOutcome outcome =
        run_corpus_job(request_for({input.path()}, out.path()),
                       [&](const CorpusProgress& progress) { reports.push_back(progress); });

    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.analysed, mixed.good.size());
    EXPECT_EQ(outcome.failed, mixed.bad.size());
    EXPECT_EQ(first_column(out / "pieces.csv"), mixed.good);
    EXPECT_EQ(first_column(out / "errors.csv"), mixed.bad);
    for (const auto& record : table(out / "errors.csv")) {
        ASSERT_EQ(record.size(), 2u);
        EXPECT_FALSE(record[1].empty()) << record[0];
        EXPECT_EQ(record[1].find(input.path().string()), std::string::npos) << record[1];
    }
    const auto events = table(out / "events.csv");
    ASSERT_GT(events.size(), 1u);
    for (const auto& record : events) {
        EXPECT_EQ(record.size(), 12u);
        EXPECT_TRUE(std::binary_search(mixed.good.begin(), mixed.good.end(), record[0]) ||
                    record[0] == "piece")
            << record[0];
    }
    EXPECT_FALSE(has_temporary_files(out.path()));
    EXPECT_TRUE(fs::exists(out / "root_motion.csv"));
    EXPECT_TRUE(fs::exists(out / "summary.pdf"));
    EXPECT_FALSE(fs::exists(out / "agreement.csv"));

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().done, mixed.good.size() + mixed.bad.size());
    EXPECT_EQ(reports.back().total, reports.back().done);
    EXPECT_EQ(reports.back().failed, mixed.bad.size());
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(),
                               [](const auto& a, const auto& b) { return a.done < b.done; }));
}

TEST(CorpusJob, TablesAreTheSameWhateverTheNumberOfWorkers) {
    TempDir input;
    testing::make_mixed_folder(input.path());
    std::vector<fs::path> roots = {input.path()};
    if (!testing::corpus_dir().empty()) {
        roots.push_back(testing::corpus_dir() / "bach-chorales");
    }
    TempDir one;
    run_corpus_job(request_for(roots, one.path(), 1));
    const auto files = folder_files(one.path());
    EXPECT_EQ(files.size(), 7u);
    for (unsigned jobs : {2u, 3u}) {
        TempDir more;
        run_corpus_job(request_for(roots, more.path(), jobs));
        EXPECT_EQ(files, folder_files(more.path())) << jobs << " workers";
    }
}

TEST(CorpusJob, RootMotionCountsMovesBetweenStrongestDrivesAndTheSummaryShowsTheTotals) {
    TempDir input;
    TempDir out;
    testing::write_file(input / "a.xml", testing::cadence_score());
    testing::write_file(input / "b.xml", testing::cadence_score());
    run_corpus_job(request_for({input.path()}, out.path()));
    const auto summed = table(out / "root_motion.csv");
    ASSERT_EQ(summed.size(), 13u);
    const std::size_t g = 6, c = 7; // columns of G and C after "from"
    for (std::size_t row = 1; row <= 12; ++row) {
        for (std::size_t column = 1; column <= 12; ++column) {
            const bool motion =
                (summed[row][0] == "C" && column == g) || (summed[row][0] == "G" && column == c);
            EXPECT_EQ(summed[row][column], motion ? "2" : "0") << summed[row][0] << column;
        }
    }
    EXPECT_EQ(table(out / "root_motion_pieces.csv"),
              (std::vector<std::vector<std::string>>{{"piece", "from", "to", "count"},
                                                     {"a.xml", "G", "C", "1"},
                                                     {"a.xml", "C", "G", "1"},
                                                     {"b.xml", "G", "C", "1"},
                                                     {"b.xml", "C", "G", "1"}}));

    const testing::CommandResult text =
        testing::run_command("pdftotext -layout '" + (out / "summary.pdf").string() + "' -");
    ASSERT_EQ(text.status, 0) << text.err;
    // The heading names the corpus and the options; C to G and G to C are the motions, a
    // fifth up and a fifth down, each all of its row.
    for (std::string_view shown :
         {"Corpus summary: " + input.path().filename().string(),
          std::string("Options: Event mode \u00b7 Sensitivity: Focus on clear changes"),
          std::string("2 scores analysed, 0 could not be read or analysed; 6 events, 6 with "
                      "drives, 6 drives, 4 root motions."),
          std::string("From: root of a drive event"),
          std::string("To: root of the next drive event"), std::string("Share of the row"),
          std::string("Down a fifth"), std::string("2 (50.0%)"),
          std::string("Interval to the next root"), std::string("Root motions"),
          std::string("Major triad"), std::string("4 (66.7%)"), std::string("Quality"),
          std::string("4 major triads (66.7%)"), std::string("Drive events")}) {
        EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
    }
    EXPECT_EQ(text.out.find("Agreement"), std::string::npos) << text.out;
    // One A4 landscape page, the grid PDF's page.
    const testing::CommandResult info =
        testing::run_command("pdfinfo '" + (out / "summary.pdf").string() + "'");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("841.89 x 595.28 pts"), std::string::npos) << info.out;
}

TEST(CorpusJob, ScoresWithAnAnalysisBesideThemAreComparedWithIt) {
    TempDir input;
    TempDir out;
    testing::write_file(input / "a__score.xml", testing::cadence_score());
    testing::write_file(input / "a__analysis.txt", "m1 C: I\nm2 V7\nm3 I\n");
    testing::write_file(input / "b__score.xml", testing::cadence_score());
    testing::write_file(input / "b__analysis.txt", "m1 C: I\nm2 Vx\n");
    testing::write_file(input / "broken__score.xml", "<score-partwise>");
    testing::write_file(input / "broken__analysis.txt", "m1 C: I\n");
    testing::write_file(input / "plain.xml", testing::cadence_score());
    const CorpusOutcome outcome = run_corpus_job(request_for({input.path()}, out.path()));
    EXPECT_EQ(outcome.analysed, 3u);
    EXPECT_EQ(outcome.failed, 1u);
    EXPECT_EQ(outcome.with_analysis, 2u);
    EXPECT_EQ(outcome.analysis_failures, 1u);

    // A failed analysis keeps its piece analysed: its row says why, on the line it names.
    const auto agreement = table(out / "agreement.csv");
    ASSERT_EQ(agreement.size(), 3u);
    const std::vector<std::string> compared = {"a__score.xml",
                                               "a__analysis.txt",
                                               "3",
                                               "3",
                                               "48",
                                               "48",
                                               "1.000000",
                                               "48",
                                               "1.000000",
                                               "",
                                               "",
                                               "",
                                               "1",
                                               "1",
                                               "1.000000",
                                               "1",
                                               "1",
                                               "1.000000",
                                               ""};
    EXPECT_EQ(testing::read_file(out / "agreement.csv").substr(0, AGREEMENT_HEADER.size()),
              AGREEMENT_HEADER);
    EXPECT_EQ(agreement[1], compared);
    ASSERT_EQ(agreement[2].size(), compared.size());
    EXPECT_EQ(agreement[2][0], "b__score.xml");
    EXPECT_EQ(agreement[2][1], "b__analysis.txt");
    EXPECT_EQ(std::count(agreement[2].begin(), agreement[2].end() - 1, ""), 16);
    EXPECT_TRUE(agreement[2].back().starts_with("line 2: ")) << agreement[2].back();

    const auto pieces = table(out / "pieces.csv");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(testing::read_file(out / "pieces.csv").substr(0, PIECES_AGREEMENT_HEADER.size()),
              PIECES_AGREEMENT_HEADER);
    const auto agreement_columns = [&](std::size_t row) {
        return std::vector<std::string>(pieces[row].begin() + 15, pieces[row].end() - 1);
    };
    EXPECT_EQ(agreement_columns(1),
              (std::vector<std::string>{"a__analysis.txt", "1.000000", "1.000000", "", "", "",
                                        "1.000000", "1.000000"}));
    EXPECT_EQ(agreement_columns(2),
              (std::vector<std::string>{"b__analysis.txt", "", "", "", "", "", "", ""}));
    EXPECT_EQ(pieces[3][0], "plain.xml");
    EXPECT_EQ(agreement_columns(3), std::vector<std::string>(8));
    EXPECT_EQ(first_column(out / "errors.csv"), std::vector<std::string>{"broken__score.xml"});

    const testing::CommandResult text =
        testing::run_command("pdftotext -layout '" + (out / "summary.pdf").string() + "' -");
    ASSERT_EQ(text.status, 0) << text.err;
    for (std::string_view shown :
         {"Agreement with the analyses beside the scores", "Root: 100.0% (48 of 48)",
          "Dominant sevenths found: 100.0% (1 of 1)",
          "2 scores have a RomanText analysis beside them; 1 could not be read or placed"}) {
        EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
    }

    // A later run without analyses into the folder leaves the tables of that run alone.
    fs::remove(input / "a__analysis.txt");
    fs::remove(input / "b__analysis.txt");
    fs::remove(input / "broken__analysis.txt");
    run_corpus_job(request_for({input.path()}, out.path()));
    EXPECT_FALSE(fs::exists(out / "agreement.csv"));
    EXPECT_EQ(testing::read_file(out / "pieces.csv").substr(0, PIECES_HEADER.size()),
              PIECES_HEADER);
}

TEST(CorpusJob, RootMotionTablesSpellRootsAsTheDrivesDo) {
    TempDir input;
    TempDir out;
    // A#7 (A#, D, F, G#) resolving to D# (D#, G, A#).
    testing::write_file(input / "flat.xml",
                        testing::chord_score({{46, 62, 65, 68}, {51, 63, 67, 70}}));
    run_corpus_job(request_for({input.path()}, out.path()));
    const auto events = table(out / "events.csv");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1][9], "A#7");
    EXPECT_EQ(events[2][9], "D#");
    EXPECT_EQ(table(out / "root_motion_pieces.csv").back(),
              (std::vector<std::string>{"flat.xml", "A#", "D#", "1"}));
    const std::vector<std::string> roots = {"from", "F#", "B",  "E",  "A",  "D", "G",
                                            "C",    "F",  "A#", "D#", "G#", "C#"};
    const auto summed = table(out / "root_motion.csv");
    EXPECT_EQ(summed.front(), roots);
    for (std::size_t row = 1; row < summed.size(); ++row) {
        EXPECT_EQ(summed[row][0], roots[row]);
    }
    EXPECT_EQ(summed[9][10], "1"); // from A# to D#
}

TEST(CorpusJob, RunRecordSaysHowTheTablesWereMade) {
    TempDir input;
    testing::write_file(input / "a.xml", testing::cadence_score());
    testing::write_file(input / "b.xml", testing::cadence_score());
    testing::write_file(input / "c.xml", "");
    struct Case {
        Shard shard;
        bool triads;
    };
    for (const Case& c : {Case{{1, 1}, true}, Case{{2, 2}, false}}) {
        TempDir out;
        CorpusRequest request = request_for({input.path(), input / "a.xml"}, out.path());
        request.shard = c.shard;
        request.settings.options.include_triads = c.triads;
        const std::string before = utc_timestamp();
        const CorpusOutcome outcome = run_corpus_job(request);
        const auto record = nlohmann::json::parse(testing::read_file(out / "run.json"));
        EXPECT_EQ("tonvale-cli " + record["version"].get<std::string>() + "\n",
                  testing::run_command("'" + testing::cli_path().string() + "' --version").out);
        EXPECT_EQ(record["paths"],
                  (nlohmann::json{input.path().string(), (input / "a.xml").string()}));
        if (c.shard.count == 1) {
            EXPECT_TRUE(record["shard"].is_null());
        } else {
            EXPECT_EQ(record["shard"], (nlohmann::json{{"index", 2}, {"count", 2}}));
        }
        const auto& settings = record["settings"];
        EXPECT_EQ(settings["mode"], "event");
        EXPECT_EQ(settings["include_triads"], c.triads);
        EXPECT_EQ(settings["pedal"], "Off");
        EXPECT_EQ(settings["sensitivity"], 3);
        EXPECT_EQ(settings["strength_map"]["7"], 100.0);
        EXPECT_EQ(settings["rule_params"]["rule2_selected_tonic"], "No Tonic");
        EXPECT_EQ(settings.size(), 20u);
        EXPECT_EQ(record["counts"], (nlohmann::json{{"scores", outcome.analysed + outcome.failed},
                                                    {"analysed", outcome.analysed},
                                                    {"failed", outcome.failed},
                                                    {"with_analysis", 0},
                                                    {"analysis_failures", 0}}));
        if (c.shard.count == 1) {
            EXPECT_EQ(record["counts"]["scores"], 4); // a.xml named twice, as two PATHs
        }
        const std::regex iso("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
        const std::string started = record["started"];
        const std::string ended = record["ended"];
        EXPECT_TRUE(std::regex_match(started, iso)) << started;
        EXPECT_TRUE(std::regex_match(ended, iso)) << ended;
        EXPECT_LE(before, started);
        EXPECT_LE(started, ended);
        EXPECT_LE(ended, utc_timestamp());
    }
}

TEST(CorpusJob, EverySpecialFileIsOneErrorRow) {
    TempDir input;
    testing::write_file(input / "good.xml", testing::cadence_score());
    fs::create_directories(input / "folder");
    ASSERT_EQ(mkfifo((input / "pipe.xml").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((input / "folder" / "pipe").c_str(), 0600), 0);
    fs::create_symlink("loop-b", input / "loop-a.mxl");
    fs::create_symlink("loop-a.mxl", input / "loop-b");
    fs::create_symlink("missing.xml", input / "dangling.xml");
    fs::create_symlink("/dev/null", input / "device.musicxml");
    fs::create_symlink("good.xml", input / "linked.xml");
    fs::create_symlink("folder", input / "linked-folder");
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (input / "socket.xml").string();
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TempDir out;
    const CorpusOutcome outcome = run_corpus_job(request_for({input.path()}, out.path()));
    close(socket_fd);
    EXPECT_EQ(table(out / "errors.csv"),
              (std::vector<std::vector<std::string>>{
                  {"path", "error"},
                  {"dangling.xml", "a symbolic link to a file that does not exist, not a score"},
                  {"device.musicxml", "a device, not a score"},
                  {"folder/pipe", "a named pipe (FIFO), not a score"},
                  {"loop-a.mxl", "a symbolic link that leads round in a loop, not a score"},
                  {"loop-b", "a symbolic link that leads round in a loop, not a score"},
                  {"pipe.xml", "a named pipe (FIFO), not a score"},
                  {"socket.xml", "a socket, not a score"}}));
    EXPECT_EQ(first_column(out / "pieces.csv"),
              (std::vector<std::string>{"good.xml", "linked.xml"}));
    EXPECT_EQ(outcome.failed, 7u);

    // Named as PATHs, they are rows too; a FIFO is never opened, which would wait for a writer.
    TempDir named;
    run_corpus_job(
        request_for({input / "pipe.xml", input / "loop-a.mxl", input / "good.xml"}, named.path()));
    EXPECT_EQ(first_column(named / "errors.csv"),
              (std::vector<std::string>{"loop-a.mxl", "pipe.xml"}));
}

TEST(CorpusJob, ShardsShareOutEveryScoreOnce) {
    TempDir input;
    for (int i = 0; i < 40; ++i) {
        testing::write_file(input / ("score" + std::to_string(i) + ".xml"), "");
    }
    std::vector<std::string> seen;
    for (int k = 1; k <= 3; ++k) {
        TempDir out;
        CorpusRequest request = request_for({input.path()}, out.path());
        request.shard = {k, 3};
        const CorpusOutcome outcome = run_corpus_job(request);
        const auto names = first_column(out / "errors.csv");
        EXPECT_EQ(outcome.failed, names.size());
        EXPECT_GT(names.size(), 5u) << "shard " << k;
        seen.insert(seen.end(), names.begin(), names.end());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), 40u);
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

TEST(CorpusJob, CancelledRunWritesNothingAndKeepsEarlierTables) {
    TempDir input;
    TempDir out;
    for (int i = 0; i < 50; ++i) {
        testing::write_file(input / ("s" + std::to_string(i) + ".xml"), testing::cadence_score());
    }
    testing::write_file(out / "pieces.csv", "earlier\n");
    std::atomic<bool> cancel{false};
    const CorpusOutcome outcome = run_corpus_job(
        request_for({input.path()}, out.path()), [&](const CorpusProgress&) { cancel = true; },
        &cancel);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(testing::read_file(out / "pieces.csv"), "earlier\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

TEST(CorpusJob, EmptyCorpusGivesHeadersAndMissingRootIsAnError) {
    TempDir input;
    TempDir out;
    const CorpusOutcome outcome = run_corpus_job(request_for({input.path()}, out.path()));
    EXPECT_EQ(outcome.analysed + outcome.failed, 0u);
    EXPECT_EQ(testing::read_file(out / "pieces.csv"), PIECES_HEADER);
    EXPECT_EQ(testing::read_file(out / "errors.csv"), ERRORS_HEADER);

    TempDir untouched;
    EXPECT_THROW(run_corpus_job(request_for({input / "missing"}, untouched.path())), FileError);
    EXPECT_TRUE(fs::is_empty(untouched.path()));
}

TEST(CorpusJob, UnwritableFolderIsAnErrorAndLeavesNoFiles) {
    TempDir input;
    testing::write_file(input / "a.xml", testing::cadence_score());
    for (const auto& failure : testing::write_failures()) {
        TempDir out;
        const auto outcome = failure.run(
            [&] { run_corpus_job(request_for({input.path()}, out.path())); }, out.path());
        EXPECT_EQ(outcome, testing::WriteOutcome::ReportedError) << failure.what;
        EXPECT_TRUE(fs::is_empty(out.path())) << failure.what;
    }
}

} // namespace
} // namespace tonvale
