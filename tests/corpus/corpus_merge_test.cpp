#include "base/error.hpp"
#include "corpus/corpus_job.hpp"
#include "corpus/corpus_merge.hpp"
#include "corpus_folders.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::folder_files;
using testing::TempDir;

void run(const std::vector<fs::path>& roots, const fs::path& out, Shard shard = {},
         bool functions = false) {
    CorpusRequest request;
    request.roots = roots;
    request.output_folder = out;
    request.jobs = 2;
    request.shard = shard;
    request.settings.options.functions = functions;
    run_corpus_job(request);
}

// One corpus analysed once whole and once in three shards.
struct ShardedRuns {
    TempDir whole;
    std::vector<std::unique_ptr<TempDir>> shards;

    explicit ShardedRuns(const std::vector<fs::path>& roots, bool functions = false) {
        run(roots, whole.path(), {}, functions);
        for (int k = 1; k <= 3; ++k) {
            shards.push_back(std::make_unique<TempDir>());
            run(roots, shards.back()->path(), {k, 3}, functions);
        }
    }

    std::vector<fs::path> shard_folders() const {
        std::vector<fs::path> folders;
        for (const auto& shard : shards) {
            folders.push_back(shard->path());
        }
        return folders;
    }
};

// Pieces with analyses beside them, some of which cannot be read or placed.
void make_analysed_folder(const fs::path& root) {
    fs::create_directories(root / "piece");
    const std::vector<std::pair<std::string, std::string>> analyses = {
        {"a", "m1 C: I\nm2 V7\nm3 I\n"},    {"b", "m1 C: I b3 V\nm2 V7\nm3 NC\n"},
        {"c", "m1 C: I\nm2 ii\nm3 I\n"},    {"d", "m1 C: I\nm2 Vx\n"},
        {"e", "m1 C: I\nm2 V\nm9 I\n"},     {"f", "m1 C: I\nm2 V7\nm3 IV\n"},
        {"g", "m1 C: vi\nm2 viio7\nm3 i\n"}};
    for (const auto& [stem, analysis] : analyses) {
        testing::write_file(root / (stem + "__score.xml"), testing::cadence_score());
        testing::write_file(root / (stem + "__analysis.txt"), analysis);
    }
    testing::write_file(root / "piece" / "score.xml", testing::cadence_score());
    testing::write_file(root / "piece" / "analysis.txt", "m1 C: I\nm2 V65\nm3 I\n");
}

// Two corpora: the mixed folder and, when present, two folders of the real corpus; and
// the same with analysed pieces added and, when present, the When-in-Rome scores.
class CorpusMerge : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        input_ = new TempDir;
        testing::make_mixed_folder(input_->path() / "mixed");
        make_analysed_folder(input_->path() / "analysed");
        std::vector<fs::path> roots = {input_->path() / "mixed"};
        std::vector<fs::path> analysed_roots = {input_->path()};
        std::vector<fs::path> function_roots = {input_->path() / "analysed"};
        if (!testing::corpus_dir().empty()) {
            roots.push_back(testing::corpus_dir() / "w3c-examples");
            roots.push_back(testing::corpus_dir() / "bach-chorales");
            analysed_roots.push_back(testing::corpus_dir() / "when-in-rome-dev");
            function_roots.push_back(testing::corpus_dir() / "bach-chorales");
        }
        plain_ = new ShardedRuns(roots);
        analysed_ = new ShardedRuns(analysed_roots);
        functions_ = new ShardedRuns(function_roots, true);
    }
    static void TearDownTestSuite() {
        delete functions_;
        delete analysed_;
        delete plain_;
        delete input_;
    }

    static TempDir* input_;
    static ShardedRuns* plain_;
    static ShardedRuns* analysed_;
    static ShardedRuns* functions_;
};

TempDir* CorpusMerge::input_ = nullptr;
ShardedRuns* CorpusMerge::plain_ = nullptr;
ShardedRuns* CorpusMerge::analysed_ = nullptr;
ShardedRuns* CorpusMerge::functions_ = nullptr;

TEST_F(CorpusMerge, MergedShardsEqualOneRunInAnyOrder) {
    for (const ShardedRuns* runs : {plain_, analysed_, functions_}) {
        const auto expected = folder_files(runs->whole.path());
        ASSERT_EQ(expected.size(), runs == plain_ ? 7u : runs == analysed_ ? 8u : 11u);
        std::vector<fs::path> folders = runs->shard_folders();
        for (int order = 0; order < 2; ++order) {
            TempDir merged;
            merge_corpus_folders(folders, merged.path());
            const auto files = folder_files(merged.path());
            ASSERT_EQ(files.size(), expected.size()) << "order " << order;
            for (const auto& [name, text] : expected) {
                EXPECT_EQ(files.at(name), text) << name << ", order " << order;
            }
            std::reverse(folders.begin(), folders.end());
        }
    }
}

TEST_F(CorpusMerge, EveryShardOfARunWithAnalysesHasTheAgreementTables) {
    const auto whole = testing::table(analysed_->whole / "agreement.csv");
    ASSERT_GE(whole.size(), 9u);
    std::size_t rows = 0;
    for (const fs::path& shard : analysed_->shard_folders()) {
        ASSERT_TRUE(fs::exists(shard / "agreement.csv")) << shard;
        rows += testing::table(shard / "agreement.csv").size() - 1;
        EXPECT_EQ(testing::table(shard / "pieces.csv").front().size(), 24u);
    }
    EXPECT_EQ(rows, whole.size() - 1);
}

TEST_F(CorpusMerge, FolderMergedTwiceOrMissingATableIsRefused) {
    const std::vector<fs::path> folders = plain_->shard_folders();
    TempDir out;
    testing::write_file(out / "pieces.csv", "earlier\n");
    EXPECT_THROW(merge_corpus_folders({folders[0], folders[1], folders[0]}, out.path()), Error);

    TempDir incomplete;
    fs::copy(folders[1], incomplete.path());
    fs::remove(incomplete / "events.csv");
    EXPECT_THROW(merge_corpus_folders({folders[0], incomplete.path()}, out.path()), Error);

    TempDir foreign;
    fs::copy(folders[1], foreign.path());
    testing::write_file(foreign / "errors.csv", "name,message\n");
    EXPECT_THROW(merge_corpus_folders({folders[0], foreign.path()}, out.path()), Error);

    const std::vector<fs::path> analysed = analysed_->shard_folders();
    TempDir without_agreement;
    fs::copy(analysed[1], without_agreement.path());
    fs::remove(without_agreement / "agreement.csv");
    EXPECT_THROW(merge_corpus_folders({analysed[0], without_agreement.path()}, out.path()), Error);
    try {
        merge_corpus_folders({folders[0], analysed[1]}, out.path());
        ADD_FAILURE() << "runs with and without analyses merged";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("not shards of one run"), std::string::npos)
            << error.what();
    }

    const std::vector<fs::path> with_functions = functions_->shard_folders();
    TempDir without_functions;
    run({input_->path() / "analysed"}, without_functions.path(), {2, 3});
    try {
        merge_corpus_folders({with_functions[0], without_functions.path(), with_functions[2]},
                             out.path());
        ADD_FAILURE() << "runs with and without functions merged";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("with functions"), std::string::npos)
            << error.what();
    }

    EXPECT_THROW(merge_corpus_folders({folders[0]}, folders[0]), Error);
    EXPECT_EQ(testing::read_file(out / "pieces.csv"), "earlier\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

// The lines of a table, header first, without their line ends.
std::vector<std::string> lines_of(const fs::path& table) {
    std::vector<std::string> lines;
    std::istringstream in(testing::read_file(table));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void write_lines(const fs::path& table, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    testing::write_file(table, text);
}

// The first of the folders whose table has at least `records` records.
std::size_t folder_with(const std::vector<fs::path>& folders, std::string_view table,
                        std::size_t records) {
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (lines_of(folders[i] / table).size() > records) {
            return i;
        }
    }
    ADD_FAILURE() << "no shard has " << records << " records in " << table;
    return 0;
}

void edit_run_record(const fs::path& folder,
                     const std::function<void(nlohmann::ordered_json&)>& edit) {
    auto record = nlohmann::ordered_json::parse(testing::read_file(folder / "run.json"));
    edit(record);
    testing::write_file(folder / "run.json", record.dump(2) + "\n");
}

TEST_F(CorpusMerge, HostileShardFoldersAreRefusedNamingFolderAndTable) {
    using Folders = std::vector<fs::path>;
    static constexpr std::size_t NO_FOLDER = SIZE_MAX;
    struct Case {
        std::string what;
        // Spoils copies of the shards; returns the folders to merge and the one to blame
        // (NO_FOLDER for none).
        std::function<std::pair<Folders, std::size_t>(Folders&)> spoil;
        std::string message; // after the blamed folder's path
    };
    const auto cut = [](Folders& f) {
        const std::size_t i = folder_with(f, "events.csv", 1);
        std::string text = testing::read_file(f[i] / "events.csv");
        testing::write_file(f[i] / "events.csv", text.substr(0, text.size() - 3));
        return std::pair{f, i};
    };
    const auto huge_field = [](Folders& f) {
        testing::write_file(f[0] / "events.csv", testing::read_file(f[0] / "events.csv") + "~," +
                                                     std::string(8u << 20, 'x') + "\n");
        return std::pair{f, std::size_t{0}};
    };
    const auto not_utf8 = [](Folders& f) {
        const std::size_t i = folder_with(f, "pieces.csv", 1);
        std::vector<std::string> lines = lines_of(f[i] / "pieces.csv");
        lines[1].insert(lines[1].find(',') + 1, "\xE9");
        write_lines(f[i] / "pieces.csv", lines);
        return std::pair{f, i};
    };
    const auto open_quote = [](Folders& f) {
        testing::write_file(f[2] / "errors.csv",
                            testing::read_file(f[2] / "errors.csv") + "~,\"never closed\n");
        return std::pair{f, std::size_t{2}};
    };
    const auto analysed_and_failed = [](Folders& f) {
        const std::size_t i = folder_with(f, "pieces.csv", 1);
        const std::size_t other = (i + 1) % f.size();
        const std::string name =
            lines_of(f[i] / "pieces.csv")[1].substr(0, lines_of(f[i] / "pieces.csv")[1].find(','));
        std::vector<std::string> lines = lines_of(f[other] / "errors.csv");
        lines.push_back(name + ",cannot be read");
        std::sort(lines.begin() + 1, lines.end());
        write_lines(f[other] / "errors.csv", lines);
        return std::pair{f, other};
    };
    const auto event_lost = [](Folders& f) {
        const std::size_t i = folder_with(f, "events.csv", 1);
        std::vector<std::string> lines = lines_of(f[i] / "events.csv");
        lines.pop_back();
        write_lines(f[i] / "events.csv", lines);
        return std::pair{f, i};
    };
    const auto stray_event = [](Folders& f) {
        std::vector<std::string> lines = lines_of(f[1] / "events.csv");
        lines.push_back("~stray.xml,1,1,4/4,1,0,0.000000,0,,,,");
        write_lines(f[1] / "events.csv", lines);
        return std::pair{f, std::size_t{1}};
    };
    const auto piece_lost = [](Folders& f) {
        edit_run_record(f[1], [](auto& record) {
            record["counts"]["analysed"] = record["counts"]["analysed"].template get<int>() + 1;
            record["counts"]["scores"] = record["counts"]["scores"].template get<int>() + 1;
        });
        return std::pair{f, std::size_t{1}};
    };
    const auto out_of_order = [](Folders& f) {
        const std::size_t i = folder_with(f, "pieces.csv", 2);
        std::vector<std::string> lines = lines_of(f[i] / "pieces.csv");
        std::reverse(lines.begin() + 1, lines.end());
        write_lines(f[i] / "pieces.csv", lines);
        return std::pair{f, i};
    };
    const auto unfinished = [](Folders& f) {
        fs::remove(f[1] / "run.json");
        return std::pair{f, std::size_t{1}};
    };
    const auto other_options = [](Folders& f) {
        edit_run_record(f[2], [](auto& record) { record["settings"]["include_triads"] = false; });
        return std::pair{f, std::size_t{2}};
    };
    const auto other_version = [](Folders& f) {
        edit_run_record(f[1], [](auto& record) { record["version"] = "0.0"; });
        return std::pair{f, std::size_t{1}};
    };
    const auto not_json = [](Folders& f) {
        testing::write_file(f[1] / "run.json", "{\"version\": ");
        return std::pair{f, std::size_t{1}};
    };
    const std::vector<Case> cases = {
        {"cut short", cut, "/events.csv: line "},
        {"a huge field", huge_field, "/events.csv: line "},
        {"not UTF-8", not_utf8, "/pieces.csv: line 2: a record holds bytes that are not UTF-8"},
        {"an open quote", open_quote, "/errors.csv: line "},
        {"analysed and failed", analysed_and_failed, "/errors.csv: \""},
        {"an event lost", event_lost, "/events.csv: \""},
        {"an event of no piece", stray_event,
         "/events.csv: \"~stray.xml\" is not in pieces.csv beside it"},
        {"a piece lost", piece_lost, "/pieces.csv: has "},
        {"out of order", out_of_order, "/pieces.csv: the records are not in name order"},
        {"unfinished", unfinished, "/run.json: missing: the corpus run into "},
        {"other options", other_options, " was analysed with include_triads false and "},
        {"other version", other_version, " was written by version 0.0 and "},
        {"not JSON", not_json, "/run.json: not the run.json of a corpus run"},
        {"a shard missing",
         [](Folders& f) {
             return std::pair{Folders{f[0], f[2]}, NO_FOLDER};
         },
         "shard 2 of 3 is missing"},
        {"a shard twice",
         [](Folders& f) {
             return std::pair{Folders{f[0], f[1], f[2], f[1]}, std::size_t{1}};
         },
         " and "},
    };
    const std::vector<std::string> messages = {"the last record has no line end",
                                               "a field is longer than 1 MiB",
                                               "",
                                               "a quoted field never ends",
                                               "a score is either analysed or failed",
                                               "where pieces.csv says",
                                               "",
                                               "records where run.json counts",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "",
                                               "both hold shard 2 of 3"};
    ASSERT_EQ(messages.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        TempDir copies;
        Folders folders;
        for (const fs::path& shard : plain_->shard_folders()) {
            folders.push_back(copies / ("shard" + std::to_string(folders.size() + 1)));
            fs::copy(shard, folders.back());
        }
        const auto [inputs, blamed] = c.spoil(folders);
        TempDir out;
        testing::write_file(out / "pieces.csv", "earlier\n");
        try {
            merge_corpus_folders(inputs, out.path());
            ADD_FAILURE() << c.what << ": merged";
        } catch (const Error& error) {
            const std::string shown = error.what();
            const std::string folder = blamed == NO_FOLDER ? "" : folders[blamed].string();
            const std::size_t blame = shown.find(folder + c.message);
            EXPECT_NE(blame, std::string::npos) << c.what << ": " << shown;
            EXPECT_NE(shown.find(messages[k]), std::string::npos) << c.what << ": " << shown;
            EXPECT_EQ(shown.find('\n'), std::string::npos) << c.what << ": " << shown;
        }
        EXPECT_EQ(testing::read_file(out / "pieces.csv"), "earlier\n") << c.what;
        EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1)
            << c.what;
    }
}

TEST_F(CorpusMerge, MergedRunRecordIsThatOfOneRunButForItsTimes) {
    TempDir merged;
    merge_corpus_folders(plain_->shard_folders(), merged.path());
    const auto files = folder_files(merged.path());
    EXPECT_EQ(files.at("run.json"), folder_files(plain_->whole.path()).at("run.json"));
    auto record = nlohmann::json::parse(testing::read_file(merged / "run.json"));
    std::string earliest = record["started"];
    std::string latest = record["ended"];
    for (const fs::path& shard : plain_->shard_folders()) {
        const auto part = nlohmann::json::parse(testing::read_file(shard / "run.json"));
        EXPECT_LE(earliest, part["started"].get<std::string>());
        EXPECT_GE(latest, part["ended"].get<std::string>());
    }
    EXPECT_TRUE(record["shard"].is_null());
}

} // namespace
} // namespace tonvale
