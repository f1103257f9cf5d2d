#include "base/error.hpp"
#include "corpus/corpus_job.hpp"
#include "corpus/corpus_merge.hpp"
#include "corpus_folders.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::folder_files;
using testing::TempDir;

void run(const std::vector<fs::path>& roots, const fs::path& out, Shard shard = {}) {
    CorpusRequest request;
    request.roots = roots;
    request.output_folder = out;
    request.jobs = 2;
    request.shard = shard;
    run_corpus_job(request);
}

// One corpus analysed once whole and once in three shards.
struct ShardedRuns {
    TempDir whole;
    std::vector<std::unique_ptr<TempDir>> shards;

    explicit ShardedRuns(const std::vector<fs::path>& roots) {
        run(roots, whole.path());
        for (int k = 1; k <= 3; ++k) {
            shards.push_back(std::make_unique<TempDir>());
            run(roots, shards.back()->path(), {k, 3});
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
        if (!testing::corpus_dir().empty()) {
            roots.push_back(testing::corpus_dir() / "w3c-examples");
            roots.push_back(testing::corpus_dir() / "bach-chorales");
            analysed_roots.push_back(testing::corpus_dir() / "when-in-rome-dev");
        }
        plain_ = new ShardedRuns(roots);
        analysed_ = new ShardedRuns(analysed_roots);
    }
    static void TearDownTestSuite() {
        delete analysed_;
        delete plain_;
        delete input_;
    }

    static TempDir* input_;
    static ShardedRuns* plain_;
    static ShardedRuns* analysed_;
};

TempDir* CorpusMerge::input_ = nullptr;
ShardedRuns* CorpusMerge::plain_ = nullptr;
ShardedRuns* CorpusMerge::analysed_ = nullptr;

TEST_F(CorpusMerge, MergedShardsEqualOneRunInAnyOrder) {
    for (const ShardedRuns* runs : {plain_, analysed_}) {
        const auto expected = folder_files(runs->whole.path());
        ASSERT_EQ(expected.size(), runs == analysed_ ? 8u : 7u);
        std::vector<fs::path> folders = runs->shard_folders();
        for (int order = 0; order < 2; ++order) {
            TempDir merged;
            merge_corpus_folders(folders, merged.path());
            EXPECT_EQ(folder_files(merged.path()), expected) << "order " << order;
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

    EXPECT_THROW(merge_corpus_folders({folders[0]}, folders[0]), Error);
    EXPECT_EQ(testing::read_file(out / "pieces.csv"), "earlier\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace tonvale
