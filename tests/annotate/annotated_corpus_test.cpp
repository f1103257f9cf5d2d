#include "base/error.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "session/analysis_session.hpp"
#include "test_support.hpp"
#include "xml/mxl_archive.hpp"
#include "zip_members.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tonvale {
namespace {

using testing::corpus_dir;
using testing::read_file;
using testing::TempDir;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

std::size_t drive_events(const AnalysisSession& session) {
    return std::count_if(session.analyzed_events()->begin(), session.analyzed_events()->end(),
                         [](const auto& event) { return !event.second.chords.empty(); });
}

// Annotating a real score and reading the result back: the same timeline and the same
// listing, a harmony for every drive event, and a .mxl keeps its other members.
TEST(AnnotatedCorpus, ReadsBackToTheSameTimelineAndListing) {
    const std::filesystem::path corpus = corpus_dir();
    const char* const scores[] = {
        "bach-chorales/B001.musicxml",
        "w3c-examples/tutorial-chopin-prelude.musicxml",
        "feature-suite/23a-Tuplets.xml",
        "feature-suite/24a-GraceNotes.xml",
        "feature-suite/46i-OverfullMeasures.xml",
        "orchestral/Bach_BWV.1048_2.mxl",
        "orchestral/Beethoven_Op.21_3.mxl",
    };
    if (corpus.empty()) {
        GTEST_SKIP() << "the corpus is not beside the checkout";
    }
    TempDir folder;
    for (const char* name : scores) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = corpus / name;
        AnalysisSession original;
        original.load_input(path);
        ASSERT_TRUE(original.can_annotate_score());
        const std::filesystem::path out =
            folder / annotated_score_path(path.filename()).filename().string();
        original.save_annotated_score(out, {});

        AnalysisSession annotated;
        annotated.load_input(out);
        EXPECT_EQ(annotated.score()->elements, original.score()->elements);
        EXPECT_EQ(annotated.score()->time_signatures, original.score()->time_signatures);
        EXPECT_EQ(annotated.score()->measures, original.score()->measures);
        EXPECT_EQ(annotated.listing_text(), original.listing_text());

        const std::string before = read_file(path);
        const std::string after = read_file(out);
        const bool archive = looks_like_zip(before);
        EXPECT_EQ(looks_like_zip(after), archive);
        const std::string root_before = archive ? extract_mxl_root(before).text : before;
        const std::string root_after = archive ? extract_mxl_root(after).text : after;
        EXPECT_EQ(count_of(root_after, "<harmony"),
                  count_of(root_before, "<harmony") + drive_events(original));
        if (archive) {
            const auto old_members = testing::read_zip_members(before);
            const auto new_members = testing::read_zip_members(after);
            ASSERT_EQ(new_members.size(), old_members.size());
            const std::string root = extract_mxl_root(before).member;
            for (std::size_t i = 0; i < old_members.size(); ++i) {
                EXPECT_EQ(new_members[i].name, old_members[i].name);
                if (old_members[i].name != root) {
                    EXPECT_EQ(new_members[i].content, old_members[i].content)
                        << old_members[i].name;
                }
            }
        }
    }
}

TEST(AnnotatedCorpus, NeverWritesOverTheScore) {
    TempDir folder;
    const std::filesystem::path corpus = corpus_dir();
    if (corpus.empty()) {
        GTEST_SKIP() << "the corpus is not beside the checkout";
    }
    const std::filesystem::path score = folder / "chorale.musicxml";
    std::filesystem::copy_file(corpus / "bach-chorales/B001.musicxml", score);
    AnalysisSession session;
    session.load_input(score);
    for (const std::filesystem::path& same : {score, folder / "." / "chorale.musicxml"}) {
        EXPECT_THROW(session.save_annotated_score(same, {}), Error) << same;
    }
    EXPECT_EQ(read_file(score), read_file(corpus / "bach-chorales/B001.musicxml"));
}

} // namespace
} // namespace tonvale
