// Times what a user waits for on the largest symphony movement: the analysis alone as the
// command line runs it, then opening the score and a time-segment Apply in the desktop
// program with the grid open, each until the windows have shown the new results.
#include "base/resource_path.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/main/midi_chord_analyzer.hpp"
#include "gui/widgets/qt_dialogs.hpp"
#include "session/analysis_session.hpp"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::filesystem::path score =
        std::filesystem::path(TONVALE_CORPUS_DIR) / "large" / "Beethoven_Op.125_4.mxl";

    for (tonvale::AnalysisMode mode :
         {tonvale::AnalysisMode::Event, tonvale::AnalysisMode::TimeSegment}) {
        tonvale::AnalysisSession session;
        tonvale::AnalysisOptions options;
        options.analysis_mode = mode;
        session.set_options(options);
        auto start = std::chrono::steady_clock::now();
        session.load_score(score);
        const double reading = seconds_since(start);
        start = std::chrono::steady_clock::now();
        session.analyze();
        std::printf("reading %.3f s, analysis alone (%s) %.3f s: %zu events listed\n", reading,
                    mode == tonvale::AnalysisMode::Event ? "events" : "time segments",
                    seconds_since(start), session.listed_keys().size());
    }

    tonvale::set_base_directory(TONVALE_APP_DIR);
    tonvale::QtDialogs dialogs;
    tonvale::MidiChordAnalyzer window(dialogs, {});
    window.show();
    window.controller().open_score(score); // a first score, for the grid to open on
    window.show_grid_window();
    QApplication::processEvents();

    auto start = std::chrono::steady_clock::now();
    window.open_score(score);
    window.grid_window()->repaint();
    window.repaint();
    std::printf("open with the grid open, until redrawn: %.3f s\n", seconds_since(start));

    tonvale::AnalysisOptions options = window.session().options();
    options.analysis_mode = tonvale::AnalysisMode::TimeSegment;
    start = std::chrono::steady_clock::now();
    window.controller().apply_options(options, window.session().display_options());
    window.grid_window()->repaint();
    window.repaint();
    std::printf("time-segment Apply with the grid open, until redrawn: %.3f s\n",
                seconds_since(start));
    return 0;
}
