#include "musicxml/musicxml_reader.hpp"
#include "notation_interop.hpp"
#include "session/analysis_session.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace tonvale {
namespace {

using testing::corpus_dir;
using testing::read_file;
using testing::run_command;
using testing::TempDir;

bool has_musicxml2ly() {
    return run_command("command -v musicxml2ly").status == 0;
}

// musicxml2ly's LilyPond text for a MusicXML file, and how many "Negative skip" warnings
// (music it could not place in time) it gave on the way.
struct Conversion {
    std::string ly;
    std::size_t negative_skips = 0;
};

Conversion musicxml2ly(const std::filesystem::path& score, const std::filesystem::path& ly) {
    const testing::CommandResult run =
        run_command("musicxml2ly -o '" + ly.string() + "' '" + score.string() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    Conversion conversion{read_file(ly), 0};
    const std::string warning = "Negative skip";
    for (std::size_t at = run.err.find(warning); at != std::string::npos;
         at = run.err.find(warning, at + 1)) {
        ++conversion.negative_skips;
    }
    return conversion;
}

// A chord name of LilyPond's chord mode: when it starts (quarter notes from the start of
// the score), its root as MusicXML spells it ("F#", "Bb") and the rest of its text.
struct LyChord {
    Rational start;
    std::string root;
    std::string text;
};

// LilyPond's Dutch note names: "fis" F#, "bes" Bb, "as" Ab, "es" Eb, "eses" Ebb.
std::string root_of(std::string_view name) {
    std::string root(1, static_cast<char>(name.front() - 'a' + 'A'));
    for (name.remove_prefix(1); !name.empty(); name.remove_prefix(name.front() == 's' ? 1 : 2)) {
        root += name.starts_with("is") ? '#' : 'b';
    }
    return root;
}

// The chord names of every \chordmode block of a LilyPond text (musicxml2ly writes one for
// each voice that has harmonies), block by block, each timed by the skips and chords
// before it in its block.
std::vector<LyChord> ly_chords(const std::string& ly) {
    static const std::regex token(
        R"(^([a-g](?:isis|eses|ses|is|es|s)?|s)(1|2|4|8|16|32|64|128)(\.*)(?:\*(\d+)(?:/(\d+))?)?(:\S*)?$)");
    std::vector<LyChord> chords;
    for (std::size_t block = ly.find("\\chordmode"); block != std::string::npos;
         block = ly.find("\\chordmode", block + 1)) {
        Rational now;
        std::size_t at = ly.find('{', block);
        int depth = 0;
        std::string word;
        bool skip_argument = false;
        auto finish_word = [&] {
            std::smatch parts;
            if (!word.empty() && !skip_argument && std::regex_match(word, parts, token)) {
                Rational length(4, std::stoi(parts[2]));
                Rational dot = length;
                for (std::size_t k = 0; k < parts[3].length(); ++k) {
                    dot = dot / Rational(2);
                    length = length + dot;
                }
                if (parts[4].matched) {
                    length = length * Rational(std::stoi(parts[4]),
                                               parts[5].matched ? std::stoi(parts[5]) : 1);
                }
                if (parts[1] != "s") {
                    chords.push_back({now, root_of(parts[1].str()), word});
                }
                now = now + length;
            }
            skip_argument = word == "\\partial";
            word.clear();
        };
        for (; at < ly.size(); ++at) {
            const char c = ly[at];
            if (c == '%') {
                finish_word();
                at = ly.find('\n', at);
            } else if (c == '"') {
                finish_word();
                at = ly.find('"', at + 1);
            } else if (c == '{' || c == '}') {
                finish_word();
                depth += c == '{' ? 1 : -1;
                if (depth == 0) {
                    break;
                }
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
                finish_word();
            } else {
                word += c;
            }
        }
    }
    return chords;
}

// musicxml2ly writes the harmony of each quality as a LilyPond chord of the same meaning.
TEST(LilyPondInterop, EveryQualityShowsWhatItMeans) {
    if (!has_musicxml2ly()) {
        GTEST_SKIP() << "musicxml2ly is not installed (Debian package lilypond): the "
                        "interoperability check with LilyPond is skipped";
    }
    TempDir folder;
    const std::filesystem::path score = folder / "qualities.musicxml";
    testing::write_file(score, testing::quality_score());
    const std::vector<LyChord> chords = ly_chords(musicxml2ly(score, folder / "q.ly").ly);
    ASSERT_EQ(chords.size(), CHORDS().size());
    for (std::size_t i = 0; i < CHORDS().size(); ++i) {
        const std::string_view quality = CHORDS()[i].quality;
        const auto shown = std::find_if(
            testing::SHOWN_QUALITIES().begin(), testing::SHOWN_QUALITIES().end(),
            [&](const testing::ShownQuality& entry) { return entry.quality == quality; });
        ASSERT_NE(shown, testing::SHOWN_QUALITIES().end()) << "E" << quality;
        EXPECT_EQ(chords[i].text, "e1" + std::string(shown->lilypond)) << "E" << quality;
        EXPECT_EQ(chords[i].start, Rational(4 * static_cast<std::int64_t>(i)));
    }
}

// musicxml2ly ignores <offset> and takes a harmony for the next note or rest of the part
// in the document. Every harmony of an annotated score comes out as a chord name, those at
// a note of their own at its time, and the conversion is no less in time than the score's
// own.
TEST(LilyPondInterop, EveryHarmonyBecomesAChordName) {
    if (!has_musicxml2ly()) {
        GTEST_SKIP() << "musicxml2ly is not installed (Debian package lilypond): the "
                        "interoperability check with LilyPond is skipped";
    }
    const std::filesystem::path corpus = corpus_dir();
    std::vector<std::filesystem::path> scores = {testing::fixtures_dir() /
                                                 "voices-rests-and-held-notes.musicxml"};
    if (!corpus.empty()) {
        scores.push_back(corpus / "asap-piano/Bach__Italian_concerto__xml_score.musicxml");
    }
    TempDir folder;
    for (const std::filesystem::path& path : scores) {
        SCOPED_TRACE(path.filename().string());
        AnalysisSession session;
        session.load_input(path);
        const std::filesystem::path annotated = folder / "annotated.musicxml";
        session.save_annotated_score(annotated, {});
        const std::string written = read_file(annotated);
        std::vector<testing::PlacedHarmony> at_notes;
        testing::placed_harmonies(written, &at_notes);
        std::size_t harmonies = 0;
        for (std::size_t at = written.find("<harmony"); at != std::string::npos;
             at = written.find("<harmony", at + 1)) {
            ++harmonies;
        }

        const Conversion conversion = musicxml2ly(annotated, folder / "annotated.ly");
        const std::vector<LyChord> chords = ly_chords(conversion.ly);
        EXPECT_EQ(chords.size(), harmonies);
        const Score score = parse_score_bytes(written);
        for (const testing::PlacedHarmony& harmony : at_notes) {
            const Rational start = score.measures[harmony.measure].offset + harmony.position;
            EXPECT_TRUE(std::any_of(chords.begin(), chords.end(), [&](const LyChord& chord) {
                return chord.start == start && chord.root == harmony.root;
            })) << harmony;
        }
        EXPECT_LE(conversion.negative_skips, musicxml2ly(path, folder / "score.ly").negative_skips);
    }
}

// A harmony that carries a numeral beside its chord symbol still becomes the same chord
// name: musicxml2ly reads the harmony's first kind, the chord symbol's.
TEST(LilyPondInterop, NumeralsLeaveTheChordNamesAsTheyAre) {
    if (!has_musicxml2ly()) {
        GTEST_SKIP() << "musicxml2ly is not installed (Debian package lilypond): the "
                        "interoperability check with LilyPond is skipped";
    }
    AnalysisSession session;
    testing::load_cadences_with_functions(session);
    AnnotationOptions numerals;
    numerals.numerals = true;
    TempDir folder;
    session.save_annotated_score(folder / "plain.musicxml", {});
    session.save_annotated_score(folder / "numerals.musicxml", numerals);
    ASSERT_NE(read_file(folder / "numerals.musicxml").find("<numeral>"), std::string::npos);

    const std::vector<LyChord> plain =
        ly_chords(musicxml2ly(folder / "plain.musicxml", folder / "plain.ly").ly);
    const std::vector<LyChord> with_numerals =
        ly_chords(musicxml2ly(folder / "numerals.musicxml", folder / "numerals.ly").ly);
    auto text = [](const std::vector<LyChord>& chords) {
        std::string joined;
        for (const LyChord& chord : chords) {
            joined += chord.start.to_string() + " " + chord.text + "\n";
        }
        return joined;
    };
    EXPECT_EQ(text(with_numerals), "0 c2:5.3\n2 g2:7\n4 c1:5.3\n10 d2:7\n12 g2:7\n14 c2:5.3\n");
    EXPECT_EQ(text(with_numerals), text(plain));
}

} // namespace
} // namespace tonvale
