#include "session/analysis_session.hpp"
#include "session/internal/written_names.hpp"
#include "test_support.hpp"

#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"
#include "xml/mxl_archive.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <string>
#include <vector>

namespace tonvale {
namespace {

// The line of `listing` that begins with `start`, or "".
std::string line_of(const std::string& listing, const std::string& start) {
    const std::string text = "\n" + listing;
    const std::size_t at = text.find("\n" + start);
    if (at == std::string::npos) {
        return "";
    }
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// Real scores: the Berceuse is in D flat, Beethoven writes B sharp and E sharp as
// neighbour notes in the first movement of his first symphony, and a chorale keeps its C
// sharp.
TEST(AnalysisSession, NamesAsWrittenRespellRootsAndBassesOnly) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    struct Case {
        std::string score;
        std::string start; // of the line, as both listings begin it
        std::string analysed;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"asap-piano/Chopin__Berceuse_op_57__xml_score.musicxml", "Bar 1, Beat 3 ",
         "Bar 1, Beat 3 (6/8): C♯✅ (bass = G♯)", "Bar 1, Beat 3 (6/8): D♭✅ (bass = A♭)"},
        {"orchestral/Beethoven_Op.21_1.mxl", "Bar 84, Beat 2 ",
         "Bar 84, Beat 2 (2/2): A7✅², C7 (bass = C+C♯)",
         "Bar 84, Beat 2 (2/2): A7✅², B♯7 (bass = B♯+C♯)"},
        {"orchestral/Beethoven_Op.21_1.mxl", "Bar 239, Beat 2 ",
         "Bar 239, Beat 2 (2/2): D7², F7 (bass = F+F♯)",
         "Bar 239, Beat 2 (2/2): D7², E♯7 (bass = E♯+F♯)"},
        // The C sharp is a lone quaver that ends on the beat (an anacrusis there).
        {"bach-chorales/B002.musicxml", "Bar 11, Beat 1 ",
         "Bar 11, Beat 1 (4/4): A, C♯aug, Dm✅², Faug (bass = C♯+D)",
         "Bar 11, Beat 1 (4/4): A, C♯aug, Dm✅², Faug (bass = C♯+D)"},
    };
    for (const Case& c : cases) {
        AnalysisSession session;
        session.load_input(testing::corpus_dir() / c.score);
        const EventMap events = *session.analyzed_events();
        const std::string analysis = session.analysis_file_text();
        const std::string review = *session.entropy_review_text();
        EXPECT_EQ(line_of(session.listing_text(), c.start), c.analysed) << c.score;

        // Analysed again with the option on, and relabelled without analysing: alike.
        DisplayOptions display;
        display.names_as_written = true;
        session.set_display_options(display);
        session.relist();
        const std::string relisted = session.listing_text();
        session.analyze();
        EXPECT_EQ(session.listing_text(), relisted) << c.score;
        EXPECT_EQ(line_of(relisted, c.start), c.written) << c.score;
        EXPECT_EQ(*session.analyzed_events(), events) << c.score;
        EXPECT_EQ(session.analysis_file_text(), analysis) << c.score;
        EXPECT_EQ(*session.entropy_review_text(), review) << c.score;

        // An analysis file keeps no notes, so its events keep the analysis's names.
        testing::TempDir folder;
        testing::write_file(folder / "analysis.txt", analysis);
        session.load_input(folder / "analysis.txt");
        EXPECT_EQ(line_of(session.listing_text(), c.start), c.analysed) << c.score;
    }
}

// Across the chorales, a drive whose root sounds at its event is spelled as a note there
// writes that root, and so is every bass: never guessed from the other tones.
TEST(AnalysisSession, NamesAsWrittenSpellSoundingRootsAsTheirNotes) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    int checked = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testing::corpus_dir() / "bach-chorales")) {
        if (entry.path().extension() != ".musicxml") {
            continue;
        }
        AnalysisSession session;
        session.set_display_options({.names_as_written = true});
        session.load_input(entry.path());
        const EventLabels* labels = session.event_labels();
        ASSERT_NE(labels, nullptr) << entry.path();
        for (const auto& [key, record] : *session.analyzed_events()) {
            const std::string at = entry.path().filename().string() + " bar " +
                                   std::to_string(key.bar) + " beat " + std::to_string(key.beat);
            const WrittenNames& names = label_of(key, labels).names;
            for (const std::string& chord : record.chords) {
                const std::optional<ChordNameParts> parts = split_chord_name(chord);
                const ChordTemplate* tones = parts ? find_template(parts->quality) : nullptr;
                if (tones == nullptr || (tones->mask & 1u) == 0) {
                    continue; // a rootless drive is spelled from its tones
                }
                const std::string& written =
                    names[static_cast<std::size_t>(parts->root_pitch_class)];
                EXPECT_FALSE(written.empty()) << at << ": no note writes the root of " << chord;
                const std::optional<WrittenName> name = written_name(chord, names);
                EXPECT_EQ(name ? name->root : std::string(), written) << at << " " << chord;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// The annotated score writes the Berceuse's first drive as the listing names it: C sharp
// by default, D flat with names as written.
TEST(AnalysisSession, AnnotatedScoreSpellsAsWrittenUnlessAskedForTheAnalysisSpelling) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    AnalysisSession session;
    session.load_input(testing::corpus_dir() /
                       "asap-piano/Chopin__Berceuse_op_57__xml_score.musicxml");
    const std::string sharp = "<root><root-step>C</root-step><root-alter>1</root-alter></root>";
    const std::string flat = "<root><root-step>D</root-step><root-alter>-1</root-alter></root>";
    const std::string analysed = session.annotated_score({.analysis_spelling = true});
    EXPECT_NE(analysed.find(sharp), std::string::npos);
    EXPECT_EQ(analysed.find(flat), std::string::npos);
    const std::string written = session.annotated_score({});
    EXPECT_EQ(written.find(sharp), std::string::npos);
    EXPECT_NE(written.find(flat), std::string::npos);
}

// Readied for an annotation, a session annotates as after a plain load: the first annotation
// written into the document it read, the next ones into the document inflated again, as an
// archive or as a document. Read in full too, it holds one score and records every event's
// notes as it analyses.
TEST(AnalysisSession, ScoresReadiedForAnnotationAnnotateAsAfterAPlainLoad) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "no corpus beside the checkout";
    }
    struct Case {
        std::filesystem::path score;
        AnalysisSession::ScoreUses uses;
        AnnotationOptions options;
        AnnotatedFileKind kind;
    };
    const std::filesystem::path beethoven =
        testing::corpus_dir() / "orchestral/Beethoven_Op.21_1.mxl";
    const std::vector<Case> cases = {
        {beethoven, {.annotation = true, .in_full = true}, {}, AnnotatedFileKind::AsTheScore},
        {beethoven,
         {.annotation = true, .in_full = true},
         {.show_strength = true, .mark_non_drive_events = true},
         AnnotatedFileKind::Document},
        {beethoven,
         {.annotation = true, .in_full = false},
         {.analysis_spelling = true},
         AnnotatedFileKind::Archive},
        {beethoven, {.annotation = false, .in_full = true}, {}, AnnotatedFileKind::Archive},
        {testing::corpus_dir() / "asap-piano/Chopin__Berceuse_op_57__xml_score.musicxml",
         {.annotation = true, .in_full = true},
         {},
         AnnotatedFileKind::Archive},
        {testing::fixtures_dir() / "voices-rests-and-held-notes.musicxml",
         {.annotation = true, .in_full = true},
         {},
         AnnotatedFileKind::AsTheScore},
    };
    // Archives are compared by their root documents: a member's time is the time of writing.
    auto document_of = [](const std::string& file) {
        return looks_like_zip(file) ? extract_mxl_root(file).text : file;
    };
    for (const Case& c : cases) {
        const std::string name = c.score.filename().string() +
                                 (c.uses.annotation ? " annotation" : "") +
                                 (c.uses.in_full ? " in full" : "");
        AnalysisSession plain;
        plain.load_input(c.score);
        AnalysisSession readied;
        readied.set_score_uses(c.uses);
        readied.load_input(c.score);
        EXPECT_EQ(readied.detailed_score() == &*readied.score(), c.uses.in_full) << name;
        ASSERT_NE(readied.provenance(), nullptr) << name;
        EXPECT_EQ(*readied.provenance(), *plain.provenance()) << name;
        EXPECT_EQ(readied.detailed_score()->sources, plain.detailed_score()->sources) << name;
        EXPECT_EQ(readied.listing_text(), plain.listing_text()) << name;
        const std::string expected = document_of(plain.annotated_score(c.options, c.kind));
        for (int time = 0; time < 2; ++time) {
            const std::string annotated = readied.annotated_score(c.options, c.kind);
            EXPECT_EQ(looks_like_zip(annotated), c.kind == AnnotatedFileKind::Archive ||
                                                     (c.kind == AnnotatedFileKind::AsTheScore &&
                                                      c.score.extension() == ".mxl"))
                << name;
            EXPECT_EQ(document_of(annotated), expected) << name << ", annotation " << time + 1;
        }
    }
}

} // namespace
} // namespace tonvale
