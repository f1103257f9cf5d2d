#include "annotate/internal/annotation_elements.hpp"
#include "base/decimal_text.hpp"
#include "harmony/chord_templates.hpp"
#include "notation_interop.hpp"
#include "session/analysis_session.hpp"
#include "test_support.hpp"
#include "xml/mxl_archive.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <ostream>
#include <set>

namespace tonvale {
namespace {

using testing::corpus_dir;
using testing::placed_harmonies;
using testing::PlacedHarmony;
using testing::read_file;
using testing::run_command;
using testing::TempDir;

// MuseScore keeps time in 480ths of a quarter note and rounds the odd tuplets of some
// scores on the way in: a sixty-fourth note is close enough to count as the same place.
bool same_place(const PlacedHarmony& a, const PlacedHarmony& b) {
    const Rational distance = a.position - b.position;
    const Rational close(1, 16);
    return a.measure == b.measure && a.root == b.root && distance <= close && -distance <= close;
}

// The harmonies of `these` that have none of `those` at the same place.
std::vector<PlacedHarmony> unmatched(const std::set<PlacedHarmony>& these,
                                     const std::set<PlacedHarmony>& those) {
    std::vector<PlacedHarmony> alone;
    for (const PlacedHarmony& harmony : these) {
        if (std::none_of(those.begin(), those.end(),
                         [&](const PlacedHarmony& other) { return same_place(harmony, other); })) {
            alone.push_back(harmony);
        }
    }
    return alone;
}

std::size_t drive_events(const AnalysisSession& session) {
    return std::count_if(session.analyzed_events()->begin(), session.analyzed_events()->end(),
                         [](const auto& event) { return !event.second.chords.empty(); });
}

// MuseScore 3 opens the annotated score and writes every harmony back out, at the same
// place with the same root.
TEST(MuseScoreInterop, HarmoniesSurviveAReadAndWriteByMuseScore) {
    if (run_command("command -v mscore3").status != 0) {
        GTEST_SKIP() << "mscore3 is not installed (Debian package musescore3): the "
                        "interoperability check with MuseScore 3 is skipped";
    }
    const std::filesystem::path corpus = corpus_dir();
    if (corpus.empty()) {
        GTEST_SKIP() << "the corpus is not beside the checkout";
    }
    // Each score is written as its annotated file's name asks, the other way round too.
    const std::pair<const char*, const char*> scores[] = {
        {"asap-piano/Liszt__Transcendental_Etudes__1__xml_score.musicxml", "liszt.musicxml"},
        {"bach-chorales/B001.musicxml", "chorale.mxl"},                   // document to archive
        {"orchestral/Beethoven_Op.21_3.mxl", "orchestra.mxl"},            // orchestra, .mxl
        {"orchestral/Beethoven_Op.21_3.mxl", "orchestra-plain.musicxml"}, // archive to document
    };
    TempDir folder;
    for (const auto& [name, annotated_name] : scores) {
        SCOPED_TRACE(annotated_name);
        AnalysisSession session;
        session.load_input(corpus / name);
        const std::filesystem::path annotated = folder / annotated_name;
        session.save_annotated_score(annotated, {});
        const std::string written = read_file(annotated);
        ASSERT_EQ(looks_like_zip(written), annotated.extension() == ".mxl");
        const std::filesystem::path exported = folder / "exported.musicxml";
        std::filesystem::remove(exported);
        const testing::CommandResult run = run_command(
            "cd '" + folder.path().string() + "' && QT_QPA_PLATFORM=offscreen mscore3 -o '" +
            exported.string() + "' '" + annotated.string() + "'");
        ASSERT_EQ(run.status, 0) << run.err;

        const auto ours =
            placed_harmonies(looks_like_zip(written) ? extract_mxl_root(written).text : written);
        const auto theirs = placed_harmonies(read_file(exported));
        EXPECT_EQ(ours.size(), drive_events(session));
        ASSERT_FALSE(theirs.empty()) << "MuseScore read no harmony";
        const std::vector<PlacedHarmony> lost = unmatched(ours, theirs);
        const std::vector<PlacedHarmony> added = unmatched(theirs, ours);
        EXPECT_EQ(lost, std::vector<PlacedHarmony>()) << "harmonies MuseScore lost or moved";
        EXPECT_EQ(added, std::vector<PlacedHarmony>()) << "harmonies MuseScore added or moved";
    }
}

// MuseScore names a harmony from its kind and degrees, not from the kind's text: what it
// shows for each quality (read back from the score it saves) must say the same chord.
TEST(MuseScoreInterop, EveryQualityShowsWhatItMeans) {
    if (run_command("command -v mscore3").status != 0) {
        GTEST_SKIP() << "mscore3 is not installed (Debian package musescore3): the "
                        "interoperability check with MuseScore 3 is skipped";
    }
    TempDir folder;
    const std::filesystem::path score = folder / "qualities.musicxml";
    const std::filesystem::path saved = folder / "qualities.mscx";
    testing::write_file(score, testing::quality_score());
    const testing::CommandResult run = run_command("cd '" + folder.path().string() +
                                                   "' && QT_QPA_PLATFORM=offscreen mscore3 -o '" +
                                                   saved.string() + "' '" + score.string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    pugi::xml_document mscx;
    ASSERT_TRUE(mscx.load_string(read_file(saved).c_str()));
    const pugi::xpath_node_set harmonies = mscx.select_nodes("//Harmony");
    ASSERT_EQ(harmonies.size(), CHORDS().size());
    for (std::size_t i = 0; i < CHORDS().size(); ++i) {
        const std::string_view quality = CHORDS()[i].quality;
        const pugi::xml_node harmony = harmonies[i].node();
        EXPECT_EQ(harmony.child("root").text().as_int(), 18) << "E" << quality << " (E is 18)";
        const auto shown = std::find_if(
            testing::SHOWN_QUALITIES().begin(), testing::SHOWN_QUALITIES().end(),
            [&](const testing::ShownQuality& entry) { return entry.quality == quality; });
        ASSERT_NE(shown, testing::SHOWN_QUALITIES().end()) << "E" << quality;
        EXPECT_EQ(std::string(harmony.child_value("name")), shown->musescore) << "E" << quality;
    }
}

// A harmony that carries a numeral beside its chord symbol still shows the same chord:
// MuseScore 3 reads the harmony's last kind, which repeats the chord symbol's.
TEST(MuseScoreInterop, NumeralsLeaveTheChordSymbolsAsTheyAre) {
    if (run_command("command -v mscore3").status != 0) {
        GTEST_SKIP() << "mscore3 is not installed (Debian package musescore3): the "
                        "interoperability check with MuseScore 3 is skipped";
    }
    AnalysisSession session;
    testing::load_cadences_with_functions(session);
    AnnotationOptions numerals;
    numerals.numerals = true;
    TempDir folder;
    // What MuseScore saves of each harmony: its root (as a line of fifths) and chord name.
    auto shown = [&](const char* name, const AnnotationOptions& annotation) {
        const std::filesystem::path annotated = folder / (std::string(name) + ".musicxml");
        const std::filesystem::path saved = folder / (std::string(name) + ".mscx");
        session.save_annotated_score(annotated, annotation);
        const testing::CommandResult run = run_command(
            "cd '" + folder.path().string() + "' && QT_QPA_PLATFORM=offscreen mscore3 -o '" +
            saved.string() + "' '" + annotated.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        pugi::xml_document mscx;
        EXPECT_TRUE(mscx.load_string(read_file(saved).c_str()));
        std::string harmonies;
        for (const pugi::xpath_node& harmony : mscx.select_nodes("//Harmony")) {
            harmonies += std::string(harmony.node().child_value("root")) + " " +
                         harmony.node().child_value("name") + "\n";
        }
        return harmonies;
    };
    const std::string with_numerals = shown("numerals", numerals);
    // C is 14 on MuseScore's line of fifths, G 15, D 16.
    EXPECT_EQ(with_numerals, "14 add3\n15 7\n14 add3\n16 7\n15 7\n14 add3\n");
    EXPECT_EQ(with_numerals, shown("plain", {}));
}

} // namespace
} // namespace tonvale
