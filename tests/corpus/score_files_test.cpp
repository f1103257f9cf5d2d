#include "base/error.hpp"
#include "corpus/score_files.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The analysis each score found under the roots has, by the score's name ("" for none).
std::map<std::string, std::string> analyses_found(const std::vector<fs::path>& roots) {
    std::map<std::string, std::string> found;
    for (const ScoreFile& file : find_score_files(roots)) {
        found[file.name] = file.analysis_name;
        EXPECT_EQ(file.analysis.empty(), file.analysis_name.empty()) << file.name;
        if (!file.analysis.empty()) {
            EXPECT_TRUE(fs::is_regular_file(file.analysis)) << file.analysis;
        }
    }
    return found;
}

void write_files(const fs::path& root, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        fs::create_directories((root / name).parent_path());
        testing::write_file(root / name, "");
    }
}

TEST(ScoreFiles, AnalysisBesideAScoreIsFoundByItsExactName) {
    TempDir root;
    write_files(root.path(),
                {// side by side, as the When-in-Rome corpus has its pieces
                 "side/a__score.mxl", "side/a__analysis.txt", "side/b__score.XML",
                 "side/b__analysis.rntxt", "side/c__score.musicxml", "side/c__analysis.txt",
                 "side/c__analysis.rntxt", "side/d__score.mxl", "side/D__Analysis.txt",
                 "side/e.mxl", "side/e__analysis.txt", "side/f__score.mxl", "side/g__analysis.txt",
                 "side/h__score.mxl.txt",
                 // one folder a piece, as the When-in-Rome repository has them
                 "piece/score.mxl", "piece/analysis.txt", "piece/analysis_BPS.txt",
                 "solo/i__score.mxl", "solo/analysis.rntxt", "two/x.mxl", "two/y.xml",
                 "two/analysis.txt", "elsewhere/j__analysis.txt", "sub/j__score.mxl"});
    fs::create_directories(root / "folder" / "k__analysis.txt");
    testing::write_file(root / "folder" / "k__score.mxl", "");
    const std::map<std::string, std::string> expected = {
        {"side/a__score.mxl", "side/a__analysis.txt"},
        {"side/b__score.XML", "side/b__analysis.rntxt"},
        {"side/c__score.musicxml", "side/c__analysis.txt"}, // .txt before .rntxt
        {"side/d__score.mxl", ""},                          // names match case and all
        {"side/e.mxl", ""},                                 // not "<stem>__score"
        {"side/f__score.mxl", ""},                          // another piece's analysis
        {"piece/score.mxl", "piece/analysis.txt"},
        {"solo/i__score.mxl", "solo/analysis.rntxt"},
        {"two/x.mxl", ""}, // analysis.txt of a folder with two scores is neither's
        {"two/y.xml", ""},
        {"sub/j__score.mxl", ""},    // an analysis in another folder
        {"folder/k__score.mxl", ""}, // a folder is not an analysis
    };
    EXPECT_EQ(analyses_found({root.path()}), expected);
}

TEST(ScoreFiles, FileNamedAsRootHasTheAnalysisOfItsFolder) {
    TempDir root;
    write_files(root.path(), {"a__score.mxl", "a__analysis.txt", "b__score.mxl", "only/s.xml",
                              "only/analysis.txt"});
    const std::map<std::string, std::string> expected = {
        {"a__score.mxl", "a__analysis.txt"}, {"b__score.mxl", ""}, {"s.xml", "analysis.txt"}};
    EXPECT_EQ(analyses_found({root / "a__score.mxl", root / "b__score.mxl", root / "only/s.xml"}),
              expected);
    const std::vector<ScoreFile> files = find_score_files({root / "a__score.mxl"});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].analysis, root / "a__analysis.txt");
}

TEST(ScoreFiles, CorpusWithoutAnalysesHasNone) {
    TempDir root;
    write_files(root.path(), {"a.mxl", "b/c.xml", "analysis.md", "notes.txt", "x__analysis.pdf"});
    for (const ScoreFile& file : find_score_files({root.path()})) {
        EXPECT_TRUE(file.analysis.empty()) << file.name;
    }
}

TEST(ScoreFiles, RootsThatGiveOneNameGetTheirOwnNamesInFront) {
    TempDir top;
    write_files(top.path(), {"bach/x.mxl", "bach/sub/analysis.txt", "bach/sub/s.xml",
                             "bach/other.xml", "mozart/x.mxl", "mozart/y.xml", "a/scores/x.mxl",
                             "b/scores/x.mxl", "one/z.xml", "two/z.xml"});
    const fs::path t = top.path();
    struct Case {
        std::vector<fs::path> roots;
        std::vector<std::pair<std::string, std::string>> names; // score, its analysis
    };
    const std::vector<Case> cases = {
        // no clash: the names of today
        {{t / "bach"}, {{"other.xml", ""}, {"sub/s.xml", "sub/analysis.txt"}, {"x.mxl", ""}}},
        {{t / "bach/sub", t / "mozart/"},
         {{"s.xml", "analysis.txt"}, {"x.mxl", ""}, {"y.xml", ""}}},
        // a clash: every name has its root's own name in front, a file root keeps its name
        {{t / "bach", t / "mozart/", t / "one/z.xml"},
         {{"bach/other.xml", ""},
          {"bach/sub/s.xml", "bach/sub/analysis.txt"},
          {"bach/x.mxl", ""},
          {"mozart/x.mxl", ""},
          {"mozart/y.xml", ""},
          {"z.xml", ""}}},
        // roots of one own name: the roots as given
        {{t / "a/scores", t / "b/scores/"},
         {{(t / "a/scores/x.mxl").generic_string(), ""},
          {(t / "b/scores/x.mxl").generic_string(), ""}}},
        {{t / "one/z.xml", t / "two/z.xml"},
         {{(t / "one/z.xml").generic_string(), ""}, {(t / "two/z.xml").generic_string(), ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> names;
        for (const ScoreFile& file : find_score_files(c.roots)) {
            names.emplace_back(file.name, file.analysis_name);
        }
        EXPECT_EQ(names, c.names) << c.roots.front();
    }
    for (const std::vector<fs::path>& twice :
         {std::vector<fs::path>{t / "bach", t / "bach"}, {t / "one/z.xml", t / "one/z.xml"}}) {
        try {
            find_score_files(twice);
            ADD_FAILURE() << "one PATH given twice gave two names";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find("is found under both"), std::string::npos)
                << error.what();
        }
    }
}

TEST(ScoreFiles, NamesThatAreNotUtf8AreSortedAsTheTablesWriteThem) {
    TempDir root;
    // As written, "\xFF" becomes U+FFFD (EF BF BD), which sorts before "\xF0...".
    write_files(root.path(), {"a\xFF.xml", "a\xF0\x9F\x8E\xB5.xml", "b.xml"});
    std::vector<std::string> names;
    for (const ScoreFile& file : find_score_files({root.path()})) {
        names.push_back(file.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"a\xEF\xBF\xBD.xml", "a\xF0\x9F\x8E\xB5.xml", "b.xml"}));
}

} // namespace
} // namespace tonvale
