// The main window's analysis file actions: "Save Analysis" and "Load Analysis".
#include "app/main_window.hpp"

#include "results/analysis_file.hpp"
#include "results/atomic_file.hpp"
#include "scoring/review_text.hpp"

#include <exception>

namespace tonvale {

namespace {

const QStringList ANALYSIS_FILTERS = {QStringLiteral("Text files (*.txt)"),
                                      QStringLiteral("All files (*)")};

} // namespace

void MidiChordAnalyzer::save_analysis_txt() {
    if (!analyzed_events || analyzed_events->empty()) {
        dialogs_.show_message(this, MessageKind::Warning, QStringLiteral("No Data"),
                              QStringLiteral("No analysis to save."));
        return;
    }
    auto path = dialogs_.save_file(this, QStringLiteral("Save Analysis"), ANALYSIS_FILTERS,
                                   QStringLiteral("txt"), QString());
    if (!path) {
        return;
    }
    try {
        write_analysis_file(std::filesystem::path(path->toStdU16String()), *analyzed_events);
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to save analysis:\n%1").arg(error.what()));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Saved"),
                          QStringLiteral("Analysis saved to %1").arg(*path));
}

void MidiChordAnalyzer::load_analysis_txt() {
    auto path = dialogs_.open_file(this, QStringLiteral("Load Analysis"), ANALYSIS_FILTERS);
    if (!path) {
        return;
    }
    try {
        // Read completely first: a file that cannot be read leaves the current analysis.
        EventSequence loaded = read_analysis_file(std::filesystem::path(path->toStdU16String()));
        processed_events.reset(); // entries of the map about to be replaced
        analyzed_events = to_event_map(loaded);
        display_results();
        // The review walks the events in the order of the file's lines.
        entropy_review_text =
            stage1_review_text(loaded, options.custom_strength_map, custom_rule_params);
        set_results_available(true);
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to load analysis:\n%1").arg(error.what()));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Loaded"),
                          QStringLiteral("Analysis loaded from %1").arg(*path));
}

} // namespace tonvale
