// Times the grid window on a long analysis (10,000 events): building and first paint,
// then scrolling frame by frame across the whole grid, with every layer shown, then the
// first frame after other events arrive and after each layer is switched on again; the
// slowest frames stand beside the 16 ms that one frame of a 60 Hz screen allows.
#include "gui/grid/grid_window.hpp"
#include "../grid_events.hpp"
#include "gui/widgets/qt_dialogs.hpp"
#include "gui/widgets/session_controller.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include <chrono>
#include <cstdio>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One frame of a 60 Hz screen.
constexpr double FRAME_TARGET_MS = 16;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const tonvale::EventMap events = synthetic_grid_events(10000);
    tonvale::SessionController controller;
    tonvale::AnalysisOptions options;
    options.remove_repeats = false; // every event its own column
    controller.apply_options(options, {});
    controller.load_events(tonvale::EventSequence(events.begin(), events.end()));
    tonvale::QtDialogs dialogs;
    // Connected before the grid's own slot: the clock starts as the new events are listed.
    std::chrono::steady_clock::time_point listed;
    QObject::connect(&controller.notifier(), &tonvale::SessionNotifier::analysis_changed,
                     [&listed] { listed = std::chrono::steady_clock::now(); });

    auto start = std::chrono::steady_clock::now();
    auto* grid = new tonvale::GridWindow(controller, dialogs, nullptr);
    grid->resize(1200, 800);
    grid->show();
    grid->canvas->grab();
    std::printf("open 10000 events (build, show, first paint): %.3f s\n", seconds_since(start));

    for (bool layers : {false, true}) {
        grid->show_resolutions_var->setChecked(layers);
        if (layers) {
            start = std::chrono::steady_clock::now();
            {
                // Ticked without its signal: the graph without an Entropy Review window.
                const QSignalBlocker blocker(grid->show_entropy_var);
                grid->show_entropy_var->setChecked(true);
            }
            grid->redraw();
            std::printf("entropy graph of 10000 events: %.3f s\n", seconds_since(start));
        }
        QScrollBar* bar = grid->scroll_bar;
        const int frames = 400;
        start = std::chrono::steady_clock::now();
        double slowest = 0;
        for (int f = 0; f <= frames; ++f) {
            const auto frame_start = std::chrono::steady_clock::now();
            bar->setValue(bar->maximum() * f / frames);
            grid->canvas->grab(); // paints the visible strip into an image
            slowest = std::max(slowest, seconds_since(frame_start));
        }
        std::printf("scroll %s: %d frames, %.2f ms per frame, slowest %.2f ms (target %.0f ms)\n",
                    layers ? "(arrows and entropy)" : "(shapes only)", frames + 1,
                    seconds_since(start) * 1000 / (frames + 1), slowest * 1000, FRAME_TARGET_MS);
    }

    // Other events (another score's bars): the grid follows with its switches as a new grid
    // has them, and each layer switched on again draws its first frame.
    const auto first_frame = [&](const char* what, auto&& change) {
        const auto frame_start = std::chrono::steady_clock::now();
        change();
        grid->canvas->grab();
        const double ms = seconds_since(frame_start) * 1000;
        std::printf("first frame %s: %.2f ms (target %.0f ms)\n", what, ms, FRAME_TARGET_MS);
        return ms;
    };
    double slowest_first = 0;
    double slowest_follow = 0;
    // Bars never shown before, then the bars of the first events again.
    for (int first_bar : {90001, 1}) {
        const tonvale::EventMap other = synthetic_grid_events(10000, first_bar);
        grid->scroll_bar->setValue(grid->scroll_bar->maximum() / 2);
        controller.load_events(tonvale::EventSequence(other.begin(), other.end()));
        const double follow_ms = seconds_since(listed) * 1000;
        const auto frame_start = std::chrono::steady_clock::now();
        grid->canvas->grab();
        const double ms = seconds_since(frame_start) * 1000;
        std::printf("new events from bar %d: the grid follows in %.2f ms, then its first frame "
                    "%.2f ms (target %.0f ms), %.2f ms in all\n",
                    first_bar, follow_ms, ms, FRAME_TARGET_MS, follow_ms + ms);
        slowest_first = std::max(slowest_first, ms);
        slowest_follow = std::max(slowest_follow, follow_ms);
        slowest_first = std::max(slowest_first, first_frame("with arrows ticked", [&] {
                                     grid->show_resolutions_var->setChecked(true);
                                 }));
        slowest_first = std::max(slowest_first, first_frame("with entropy ticked", [&] {
                                     const QSignalBlocker blocker(grid->show_entropy_var);
                                     grid->show_entropy_var->setChecked(true);
                                     grid->redraw();
                                 }));
    }
    std::printf("first frames after new events: slowest %.2f ms (target %.0f ms); the grid's "
                "following, before them: slowest %.2f ms\n",
                slowest_first, FRAME_TARGET_MS, slowest_follow);
    delete grid;
    return 0;
}
