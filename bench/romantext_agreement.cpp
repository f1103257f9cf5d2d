// How far Tonvale's reading is from the expert analyses of the When-in-Rome scores, as
// `tonvale-cli compare --functions` measures it with the start-up options: Root, Quality
// and the two dominant-seventh figures of the strongest drive, then Key, Degree, Numeral
// and the same four of the functional drive, per collection (the file-name prefix before
// the first "__") and over all pieces, each figure pooled over the frames, chords or events
// of its pieces.

#include "analysis/analysis_option_rules.hpp"
#include "base/error.hpp"
#include "compare/agreement.hpp"
#include "compare/tonvale_reading.hpp"
#include "formats/romantext.hpp"
#include "formats/romantext_placement.hpp"
#include "session/analysis_session.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tonvale;

namespace {

struct Piece {
    fs::path analysis;
    fs::path score;
};

// "<stem>__analysis.txt" (or the textbooks' ".rntxt") beside "<stem>__score.mxl".
std::vector<Piece> pieces(const fs::path& folder) {
    std::vector<Piece> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.rfind("__analysis.");
        if (at == std::string::npos || (!name.ends_with(".txt") && !name.ends_with(".rntxt"))) {
            continue;
        }
        const fs::path score = folder / (name.substr(0, at) + "__score.mxl");
        if (fs::exists(score)) {
            found.push_back({entry.path(), score});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Piece& a, const Piece& b) { return a.analysis < b.analysis; });
    return found;
}

Agreement compare_piece(const Piece& piece) {
    AnalysisOptions options;
    apply_analysis_mode_rule(options);
    options.functions = true;
    AnalysisSession session;
    session.set_options(options);
    const RomanTextAnalysis analysis = read_romantext_file(piece.analysis);
    session.load_score(piece.score);
    session.analyze();
    const std::vector<PlacedChord> chords = place_romantext(analysis, *session.score());
    const std::vector<ReadEvent> events =
        read_events(*session.analyzed_events(), session.onsets(), std::nullopt, std::nullopt,
                    &*session.functional_reading());
    return compare_with_analysis(chords, events, *session.score(), true);
}

std::string percent(const std::optional<double>& share) {
    if (!share) {
        return "-";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", *share * 100);
    return text;
}

void print_row(const std::string& name, std::size_t count, const Agreement& totals) {
    std::printf("%-16s %6zu %8zu %8s %8s %10s (%zu/%zu) %10s (%zu/%zu)\n", name.c_str(), count,
                totals.frames, percent(totals.root()).c_str(), percent(totals.quality()).c_str(),
                percent(totals.dominant_recall()).c_str(), totals.dominant_sevenths_found,
                totals.dominant_sevenths, percent(totals.dominant_precision()).c_str(),
                totals.dominant_events_right, totals.dominant_events);
}

void print_function_row(const std::string& name, const Agreement& totals) {
    std::printf("%-16s %8s %8s %8s %8s %8s %10s (%zu/%zu) %10s (%zu/%zu)\n", name.c_str(),
                percent(totals.key()).c_str(), percent(totals.degree()).c_str(),
                percent(totals.numeral()).c_str(), percent(totals.function_root()).c_str(),
                percent(totals.function_quality()).c_str(),
                percent(totals.function_dominant_recall()).c_str(),
                totals.function_dominant_sevenths_found, totals.dominant_sevenths,
                percent(totals.function_dominant_precision()).c_str(),
                totals.function_dominant_events_right, totals.function_dominant_events);
}

} // namespace

int main() {
    const fs::path folder = fs::path(TONVALE_CORPUS_DIR) / "when-in-rome-dev";
    if (!fs::is_directory(folder)) {
        std::printf("no when-in-rome-dev folder under %s\n", TONVALE_CORPUS_DIR);
        return 0;
    }
    std::map<std::string, std::pair<std::size_t, Agreement>> collections;
    std::pair<std::size_t, Agreement> all;
    std::vector<std::string> failures;
    for (const Piece& piece : pieces(folder)) {
        const std::string name = piece.analysis.filename().string();
        try {
            const Agreement agreement = compare_piece(piece);
            auto& [count, totals] = collections[name.substr(0, name.find("__"))];
            ++count;
            totals.add_counts(agreement);
            ++all.first;
            all.second.add_counts(agreement);
        } catch (const Error& error) {
            failures.push_back(name + ": " + error.what());
        }
    }
    std::printf("%-16s %6s %8s %8s %8s %21s %21s\n", "collection", "pieces", "frames", "root",
                "quality", "dom7 recall", "dom7 precision");
    for (const auto& [name, entry] : collections) {
        print_row(name, entry.first, entry.second);
    }
    print_row("all", all.first, all.second);
    std::printf("\nThe functional reading:\n%-16s %8s %8s %8s %8s %8s %21s %21s\n", "collection",
                "key", "degree", "numeral", "root", "quality", "dom7 recall", "dom7 precision");
    for (const auto& [name, entry] : collections) {
        print_function_row(name, entry.second);
    }
    print_function_row("all", all.second);
    for (const std::string& failure : failures) {
        std::printf("not compared: %s\n", failure.c_str());
    }
    return 0;
}
