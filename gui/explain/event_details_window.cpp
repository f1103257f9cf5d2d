/*
 * Shows one event of the analysis in detail: its place, the analysed chord, its function, its
 * notes and an explanation of its strengths. show_event() fills the whole window, and buttons,
 * arrow keys and notifier signals all lead to it. shown_ holds the key on display and is empty
 * when there is nothing to show, which is what step() and follow_analysis() go by. Event data is
 * read from the session at each display and not cached, so a change in the analysis calls for
 * showing the event again.
 */
#include "gui/explain/event_details_window.hpp"

#include "explain/event_details.hpp"
#include "explain/event_details_text.hpp"
#include "gui/widgets/colour_marks.hpp"
#include "gui/widgets/look.hpp"
#include "gui/widgets/session_controller.hpp"
#include "gui/widgets/window_naming.hpp"
#include "session/analysis_session.hpp"
#include "session/event_lookup.hpp"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tonvale {
namespace {

// The order must match the cells that note_row() returns, because show_event() places them by
// position.
const QStringList NOTE_COLUMNS = {QStringLiteral("Part"),    QStringLiteral("Staff"),
                                  QStringLiteral("Voice"),   QStringLiteral("Measure"),
                                  QStringLiteral("Beat"),    QStringLiteral("Pitch"),
                                  QStringLiteral("Written"), QStringLiteral("Found by")};

QString text_of(const std::string& text) {
    return QString::fromStdString(text);
}

// Builds the eight cells of a note. Missing facts stay visible as gaps: a dash for an unknown part
// or position, and an empty cell for staff 0.
QStringList note_row(const DetailedNote& note, bool as_written) {
    QString part = note.part_id ? text_of(*note.part_id) : QStringLiteral("–");
    if (note.part_name && !note.part_name->empty()) {
        // A part with the id P1 and the name Violin reads "P1 (Violin)"; without a name the id
        // stands alone.
        part += QStringLiteral(" (%1)").arg(text_of(*note.part_name));
    }
    QString found = text_of(std::string(found_by_name(note.found_by)));
    if (note.tied_over) {
        found += QStringLiteral(", tied over");
    }
    return {part,
            note.staff == 0 ? QString() : QString::number(note.staff),
            text_of(note.voice),
            note.position ? text_of(note.position->measure_number) : QStringLiteral("–"),
            note.position ? QString::number(note.position->beat) : QStringLiteral("–"),
            text_of(as_written ? spelled_pitch_text(note.sounding_pitch, note.letter)
                               : pitch_text(note.sounding_pitch)),
            text_of(as_written && note.written_pitch == note.sounding_pitch
                        ? spelled_pitch_text(note.written_pitch, note.letter)
                        : pitch_text(note.written_pitch)),
            found};
}

QString bar_and_beat(const EventKey& key) {
    return QStringLiteral("Bar %1, Beat %2").arg(key.bar).arg(key.beat);
}

// With bars as printed the heading names the event as the listing does, then the bar
// counted from the metre where that differs.
QString place_text(const EventDetails& details, const EventLabels* labels, bool bars_as_printed) {
    const EventKey& key = details.key;
    if (bars_as_printed) {
        const EventLabel label = label_of(key, labels);
        QString text = QStringLiteral("Bar %1, Beat %2 (%3)")
                           .arg(text_of(label.bar))
                           .arg(label.beat)
                           .arg(text_of(key.time_signature));
        // The counted place is added only where it differs. Printed bar 13 and counted bar 12,
        // both on beat 1 in 4/4, give "Bar 13, Beat 1 (4/4) · counted bar 12, beat 1". label.bar
        // is text, so the number is turned into text for the comparison.
        if (label.bar != std::to_string(key.bar) || label.beat != key.beat) {
            text += QStringLiteral(" · counted bar %1, beat %2").arg(key.bar).arg(key.beat);
        }
        return text;
    }
    QString text = QStringLiteral("Bar %1, Beat %2 (%3)")
                       .arg(key.bar)
                       .arg(key.beat)
                       .arg(text_of(key.time_signature));
    // In counted mode the printed place is added whenever it is known, even if both agree.
    if (details.printed) {
        text += QStringLiteral(" · printed measure %1, beat %2")
                    .arg(text_of(details.printed->measure_number))
                    .arg(details.printed->beat);
    }
    return text;
}

} // namespace

// Creates the widgets empty and connects the signals. No event is displayed until show_event() is
// called or a signal arrives.
EventDetailsWindow::EventDetailsWindow(SessionController& controller, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(controller.session()), controller_(controller) {
    setWindowTitle(titled(QStringLiteral("Event Details"), text_of(session_.input_name())));

    place_label = new QLabel(this);
    place_label->setFont(ui_font(12, true));
    place_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    analysis_label = new QLabel(this);
    analysis_label->setFont(ui_font(11));
    analysis_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    analysis_label->hide();
    function_label = new QLabel(this);
    function_label->setFont(ui_font(11));
    function_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    function_label->hide();
    notice_label = new QLabel(this);
    notice_label->setStyleSheet(QStringLiteral("QLabel { color: #a05a00; }"));
    notice_label->setWordWrap(true);
    notice_label->hide();

    notes_table = new QTableWidget(0, static_cast<int>(NOTE_COLUMNS.size()), this);
    notes_table->setHorizontalHeaderLabels(NOTE_COLUMNS);
    notes_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    notes_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    notes_table->verticalHeader()->setVisible(false);
    notes_table->horizontalHeader()->setStretchLastSection(true);
    // The table, the text field and the buttons refuse the focus, so the arrow keys reach
    // keyPressEvent() and are not used up for scrolling or for moving between buttons.
    notes_table->setFocusPolicy(Qt::NoFocus);

    strengths_text = new QPlainTextEdit(this);
    strengths_text->setReadOnly(true);
    strengths_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    strengths_text->setFocusPolicy(Qt::NoFocus);

    previous_btn = new QPushButton(QStringLiteral("◀ Previous"), this);
    next_btn = new QPushButton(QStringLiteral("Next ▶"), this);
    keyboard_btn = new QPushButton(QStringLiteral("Show on Keyboard"), this);
    for (QPushButton* button : {previous_btn, next_btn, keyboard_btn}) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(previous_btn, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next_btn, &QPushButton::clicked, this, [this] { step(1); });
    // pitch_classes_ is read at the moment of the click, so the signal carries the notes of the
    // event then on display.
    connect(keyboard_btn, &QPushButton::clicked, this,
            [this] { emit keyboard_requested(pitch_classes_); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_btn);
    buttons->addWidget(next_btn);
    buttons->addStretch(1);
    buttons->addWidget(keyboard_btn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(place_label);
    layout->addWidget(analysis_label);
    layout->addWidget(function_label);
    layout->addWidget(notice_label);
    layout->addWidget(new QLabel(QStringLiteral("Notes"), this));
    layout->addWidget(notes_table, 1);
    layout->addWidget(new QLabel(QStringLiteral("Strengths and entropy"), this));
    layout->addWidget(strengths_text, 1);
    layout->addLayout(buttons);
    resize(820, 620);
    setFocusPolicy(Qt::StrongFocus);

    const SessionNotifier& notifier = controller_.notifier();
    connect(&notifier, &SessionNotifier::event_selected, this, [this](const EventKey& key) {
        // step() displays an event before it tells the controller, so a signal coming back with
        // the same key is ignored here and the window is not filled twice. An empty shown_ differs
        // from every key, so the first selection gets through.
        if (shown_ != key) {
            show_event(key);
        }
    });
    connect(&notifier, &SessionNotifier::analysis_changed, this,
            &EventDetailsWindow::follow_analysis);
    connect(&notifier, &SessionNotifier::strengths_changed, this,
            &EventDetailsWindow::follow_analysis);
    // A changed human analysis affects only the chord line, so the rest of the window is left as
    // it is.
    connect(&notifier, &SessionNotifier::human_analysis_changed, this, [this] {
        if (shown_) {
            show_analysed_chord(*shown_);
        }
    });
}

// Fills every part of the window from the session. If the event cannot be explained or does not
// exist, show_nothing() gives the reason and shown_ ends up empty.
void EventDetailsWindow::show_event(const EventKey& key) {
    // Any earlier notice is cleared first, so follow_analysis() has to set its own after this
    // call.
    notice_label->hide();
    std::optional<EventDetails> details;
    try {
        details = event_details(session_, key);
    } catch (const std::exception& error) {
        show_nothing(QStringLiteral("The event cannot be explained: %1").arg(error.what()));
        return;
    }
    if (!details) {
        show_nothing(QStringLiteral("The analysis has no event at bar %1, beat %2 (%3).")
                         .arg(key.bar)
                         .arg(key.beat)
                         .arg(text_of(key.time_signature)));
        return;
    }
    // Set only once the details have been obtained, so shown_ never names an event that failed to
    // load here.
    shown_ = key;
    const DisplayOptions& display = session_.display_options();
    const EventLabels* labels = session_.event_labels();
    const EventLabel label = label_of(key, labels);
    // names points into the local label, so it is valid only during this call. Null means that
    // names are not to be shown as written, and note_row() gets the same choice as a flag.
    const WrittenNames* names = display.names_as_written ? &label.names : nullptr;
    place_label->setText(place_text(*details, labels, display.bars_as_printed));
    show_analysed_chord(key);
    function_label->setVisible(details->function.has_value());
    function_label->setText(details->function ? text_of(function_heading(*details->function))
                                              : QString());
    // Clears the previous event's rows first, so the table stays empty if this analysis has no
    // notes.
    notes_table->setRowCount(0);
    if (details->notes_known) {
        notes_table->setRowCount(static_cast<int>(details->notes.size()));
        for (int row = 0; row < notes_table->rowCount(); ++row) {
            const QStringList cells =
                note_row(details->notes[static_cast<std::size_t>(row)], names != nullptr);
            for (int column = 0; column < cells.size(); ++column) {
                // The table takes ownership of each item.
                notes_table->setItem(row, column, new QTableWidgetItem(cells[column]));
            }
        }
        notes_table->resizeColumnsToContents();
        notes_table->setToolTip(QString());
    } else {
        notes_table->setToolTip(
            QStringLiteral("The events were read from an analysis file, which keeps no notes."));
    }
    strengths_text->setPlainText(text_of(strengths_summary_text(details->explanation, names)));
    colour_check_marks(strengths_text->document());
    pitch_classes_.clear();
    for (int pitch_class : pitch_classes_of(*details)) {
        pitch_classes_.push_back(pitch_class);
    }
    // With no pitch classes there is nothing to show on the keyboard.
    keyboard_btn->setEnabled(!pitch_classes_.isEmpty());
    const std::vector<EventKey>& keys = session_.listed_keys();
    const auto at = std::find(keys.begin(), keys.end(), key);
    // An event missing from the listing disables both buttons, since it has no neighbours there.
    // In a list of three, the first key allows only Next, the second both, and the third only
    // Previous.
    previous_btn->setEnabled(at != keys.end() && at != keys.begin());
    next_btn->setEnabled(at != keys.end() && at + 1 != keys.end());
}

// Updates the chord line alone, which lets it serve both show_event() and the signal for a changed
// human analysis. The line is hidden when there is no human analysis or it has not been compared
// with the events.
void EventDetailsWindow::show_analysed_chord(const EventKey& key) {
    const std::optional<HumanAnalysis>& human = session_.human_analysis();
    if (!human || !human->comparison) {
        analysis_label->hide();
        return;
    }
    const AnalysedEvent* analysed = human->comparison->at(key);
    // A null result means that no analysed chord applies to this event yet, and the line says so
    // instead of disappearing.
    analysis_label->setText(
        analysed != nullptr
            ? QStringLiteral("Analysis: %1")
                  .arg(text_of(analysed_chord_text(human->chords[analysed->chord].chord)))
            : QStringLiteral("Analysis: none yet, its first chord comes later"));
    analysis_label->show();
}

// Puts the reason in the heading and empties the rest, so no data of the previous event remains
// under it. Clearing shown_ makes step() do nothing until another event is displayed.
void EventDetailsWindow::show_nothing(const QString& why) {
    shown_.reset();
    place_label->setText(why);
    analysis_label->hide();
    function_label->hide();
    notes_table->setRowCount(0);
    strengths_text->clear();
    pitch_classes_.clear();
    for (QPushButton* button : {previous_btn, next_btn, keyboard_btn}) {
        button->setEnabled(false);
    }
}

// Moves by direction places in the session's listing, and does nothing when no event is shown or
// the shown one is no longer listed.
void EventDetailsWindow::step(int direction) {
    const std::vector<EventKey>& keys = session_.listed_keys();
    if (!shown_) {
        return;
    }
    const auto at = std::find(keys.begin(), keys.end(), *shown_);
    if (at == keys.end()) {
        return;
    }
    const auto index = (at - keys.begin()) + direction;
    // There is no wrapping round: from the last of five keys, index 4, a step of 1 gives 5 and the
    // window stays where it is.
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(keys.size())) {
        return;
    }
    // A copy, so the key stays valid even if the listing changes during the two calls below.
    const EventKey key = keys[static_cast<std::size_t>(index)];
    show_event(key);
    controller_.select_event(key);
}

void EventDetailsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
        step(-1);
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
        step(1);
    } else {
        // Other keys go to the base class, so Qt's usual handling of them is kept.
        QWidget::keyPressEvent(event);
    }
}

// Brings the window up to date after a new analysis or new strength settings. It stays on the same
// event if that still exists, and otherwise moves to the nearest listed one and says so.
void EventDetailsWindow::follow_analysis() {
    // The title is built again because the session may now have another input.
    setWindowTitle(titled(QStringLiteral("Event Details"), text_of(session_.input_name())));
    if (!shown_) {
        if (!session_.listed_keys().empty()) {
            // With nothing on display, for example after show_nothing(), the window picks up again
            // at the first listed event.
            show_event(session_.listed_keys().front());
        }
        return;
    }
    // Copied because show_event() overwrites or clears shown_, while the notice below still needs
    // the old key.
    const EventKey shown = *shown_;
    const std::optional<EventMap>& events = session_.analyzed_events();
    const std::optional<EventKey> nearest = events && !events->contains(shown)
                                                ? nearest_event(session_.listed_keys(), shown)
                                                : std::nullopt;
    if (!nearest) {
        // Still there, or nothing left to show in its place (the window says so).
        show_event(shown);
        return;
    }
    show_event(*nearest);
    // If bar 5, beat 3 has gone and beat 1 is nearest, this reads "Bar 5, Beat 3 is no longer an
    // event: showing the nearest, Bar 5, Beat 1". Both places use counted bars.
    notice_label->setText(QStringLiteral("%1 is no longer an event: showing the nearest, %2")
                              .arg(bar_and_beat(shown), bar_and_beat(*nearest)));
    notice_label->show();
}

} // namespace tonvale
