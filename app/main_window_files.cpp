// The main window's analysis file actions: "Save Analysis" and "Load Analysis".
#include "app/main_window.hpp"

#include <exception>

namespace tonvale {

namespace {

const QStringList ANALYSIS_FILTERS = {QStringLiteral("Text files (*.txt)"),
                                      QStringLiteral("All files (*)")};

} // namespace

void MidiChordAnalyzer::save_analysis_txt() {
    if (!session_.has_events()) {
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
        session_.save_analysis_file(std::filesystem::path(path->toStdU16String()));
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
        session_.load_analysis_file(std::filesystem::path(path->toStdU16String()));
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to load analysis:\n%1").arg(error.what()));
        return;
    }
    show_listing();
    emit notifier_.analysis_changed();
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Loaded"),
                          QStringLiteral("Analysis loaded from %1").arg(*path));
}

} // namespace tonvale
