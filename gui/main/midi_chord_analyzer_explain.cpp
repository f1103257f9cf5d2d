// The main window's windows that explain results: event details, the score report and
// an event's notes on the keyboard.
#include "gui/main/midi_chord_analyzer.hpp"

#include "gui/explain/event_details_window.hpp"
#include "gui/explain/score_report_window.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "gui/widgets/window_place.hpp"
#include "session/analysis_session.hpp"

namespace tonvale {

void MidiChordAnalyzer::open_event_details(const EventKey& key) {
    if (!event_details_window_) {
        auto* window = new EventDetailsWindow(controller_, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(window, &EventDetailsWindow::keyboard_requested, this,
                &MidiChordAnalyzer::show_on_keyboard);
        new SecondaryWindow(*window, QStringLiteral("event-details"));
        event_details_window_ = window;
    }
    event_details_window_->show_event(key);
    // Shown beside the view that asked, which keeps the keyboard focus.
    event_details_window_->show();
    event_details_window_->raise();
}

void MidiChordAnalyzer::open_score_report() {
    if (!score_report_window_) {
        auto* window = new ScoreReportWindow(controller_, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        new SecondaryWindow(*window, QStringLiteral("score-report"));
        score_report_window_ = window;
    }
    bring_to_front(*score_report_window_);
}

void MidiChordAnalyzer::show_on_keyboard(const QList<int>& pitch_classes) {
    if (!keyboard_window_) {
        open_keyboard();
    }
    if (keyboard_window_) {
        // The notes are those of the event Event Details shows, named as it names them.
        std::optional<WrittenNames> names;
        if (session().display_options().names_as_written && event_details_window_ &&
            event_details_window_->shown_event()) {
            names = label_of(*event_details_window_->shown_event(), session().event_labels()).names;
        }
        keyboard_window_->show_pitch_classes(
            std::set<int>(pitch_classes.begin(), pitch_classes.end()), names ? &*names : nullptr);
        keyboard_window_->raise();
    }
}

} // namespace tonvale
