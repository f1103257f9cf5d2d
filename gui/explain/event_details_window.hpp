#pragma once

#include "score/event_map.hpp"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace tonvale {

class AnalysisSession;
class SessionController;

// The details of one event of the session: where it is and where the score prints it,
// the chord a human analysis compared with it has there, the notes that made it as a table, every
// drive's strength term by term and the entropy with its shares. Left and Right (or the buttons)
// step to the previous and next listed event; the window follows the event picked in the other
// views, and every new analysis with the same event or, when the analysis has it no more, the
// nearest listed one (the notice line says which).
class EventDetailsWindow : public QWidget {
    Q_OBJECT
public:
    EventDetailsWindow(SessionController& controller, QWidget* parent);

    // Shows the event at `key` (or says that the analysis has none there).
    void show_event(const EventKey& key);
    const std::optional<EventKey>& shown_event() const { return shown_; }
    void step(int direction);

    QLabel* place_label = nullptr;
    // The chord of the session's human analysis in force at the event; hidden without one.
    QLabel* analysis_label = nullptr;
    // With functions switched on, the event's numeral and key (function_heading); hidden
    // otherwise.
    QLabel* function_label = nullptr;
    // Shown only after a new analysis that lost the event shown: which one shows instead.
    QLabel* notice_label = nullptr;
    QTableWidget* notes_table = nullptr;
    QPlainTextEdit* strengths_text = nullptr;
    QPushButton* previous_btn = nullptr;
    QPushButton* next_btn = nullptr;
    QPushButton* keyboard_btn = nullptr;

signals:
    // The user asked to see these pitch classes (0..11) on the on-screen keyboard.
    void keyboard_requested(const QList<int>& pitch_classes);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow_analysis();
    void show_nothing(const QString& why);
    void show_analysed_chord(const EventKey& key);

    const AnalysisSession& session_;
    SessionController& controller_;
    std::optional<EventKey> shown_;
    QList<int> pitch_classes_;
};

} // namespace tonvale
