/*
 * Builds the main window and keeps its text listing in step with the analysis session. Score loads
 * and line selections go to the controller, and the notifier's signals bring the results back:
 * show_listing rewrites the text and the button states, select_listing_line moves the mark. The
 * listing rests on one correspondence: text block n shows the event at index n of
 * session().listed_keys(). marked_line_ is such an index, set by select_listing_line and dropped
 * whenever set_result_text replaces the text.
 */
#include "gui/main/midi_chord_analyzer.hpp"

#include "base/resource_path.hpp"
#include "formats/input_kind.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "gui/settings/settings_window.hpp"
#include "gui/widgets/colour_marks.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/human_analysis_loading.hpp"
#include "gui/widgets/look.hpp"
#include "gui/widgets/window_place.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tonvale {

namespace {

constexpr int WINDOW_WIDTH = 650;
constexpr int WINDOW_HEIGHT = 850;
// The 650 pixels of this window plus the 350 of the settings window, so it has to change along
// with either width.
constexpr int WIDTH_WITH_SETTINGS = 1000;

const char* const SPLASH_IMAGE = "assets/title.png";

// Python-style integer division (rounding down), so that a screen lower than the
// window still gives the top margin of 50.
int floor_div(int a, int b) {
    // Needs b > 0. For a negative a the quotient is rounded up in size and then negated:
    // floor_div(-250, 4) gives -(253 / 4) = -63, where plain division would give -62.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Goes through UTF-16 so that names outside the system's narrow encoding survive the conversion.
std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

// An event map can have entries and still hold no drive: only an entry with at least one chord
// counts. An empty map gives false.
bool holds_a_drive(const EventMap& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const auto& entry) { return !entry.second.chords.empty(); });
}

} // namespace

// On a 1920 x 1080 screen this gives left (1920 - 1000) / 2 = 460 and top (1080 - 850) / 4 = 57.
// On 800 x 600 the pair does not fit, so left falls back to 20, and top would be -63 but is held
// at 50.
QPoint main_window_origin(int screen_width, int screen_height) {
    int left =
        WIDTH_WITH_SETTINGS < screen_width ? floor_div(screen_width - WIDTH_WITH_SETTINGS, 2) : 20;
    int top = std::max(50, floor_div(screen_height - WINDOW_HEIGHT, 4));
    return {left, top};
}

MidiChordAnalyzer::MidiChordAnalyzer(Dialogs& dialogs, MidiAvailability midi, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), midi_(midi) {
    setWindowTitle(QStringLiteral("🎵 Tonvale"));
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        move(main_window_origin(area.width(), area.height()));
    }
    // Comes after resize and move, since it works on the size and place they have set.
    fit_on_screen(*this);
    // The palette does not reach secondary windows, which bring their own light look.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    // The widgets have to exist before the splash is written into result_text and before
    // show_session_state fills in the labels.
    build_ui();
    show_splash();
    show_session_state();
    // Connected before any other window is: the listing is up to date when they follow.
    const SessionNotifier& notifier = controller_.notifier();
    connect(&notifier, &SessionNotifier::options_changed, this,
            &MidiChordAnalyzer::show_session_state);
    connect(&notifier, &SessionNotifier::analysis_changed, this, &MidiChordAnalyzer::show_listing);
    // New strengths rewrite the whole listing as well, which also drops the marked line.
    connect(&notifier, &SessionNotifier::strengths_changed, this, &MidiChordAnalyzer::show_listing);
    connect(&notifier, &SessionNotifier::event_selected, this,
            &MidiChordAnalyzer::select_listing_line);
    connect(&notifier, &SessionNotifier::event_details_requested, this,
            &MidiChordAnalyzer::open_event_details);
    // Mouse events of a text edit arrive at its viewport, key events at the edit itself, so
    // eventFilter has to watch both.
    result_text->viewport()->installEventFilter(this);
    result_text->installEventFilter(this);
}

MidiChordAnalyzer::~MidiChordAnalyzer() {
    // The secondary windows refer to the session and its notifier: they go first.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Members are destroyed before the QWidget base deletes its children, so windows left to
        // the base would outlive controller_ and keyboard_devices_. Plain child widgets can wait
        // for the base.
        if (child->isWindow()) {
            delete child;
        }
    }
}

void MidiChordAnalyzer::build_ui() {
    bool macos = running_on_macos();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, macos ? 30 : 10, 0, 0);
    layout->setSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(5, 0, 5, 0);
    // Makes a button owned by this window, wires its click to a member function and appends it to
    // the given row. The style depends on the platform, so that on macOS only the disabled text
    // colour is overridden.
    auto add_button = [&](QHBoxLayout* into, const QString& text,
                          void (MidiChordAnalyzer::*action)()) {
        auto* button = new QPushButton(text, this);
        if (!macos) {
            button->setStyleSheet(classic_button_style());
        } else {
            button->setStyleSheet(QStringLiteral("QPushButton:disabled { color: #cccccc; }"));
        }
        // this and action are captured by value because the connection outlives add_button and its
        // parameters.
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        into->addWidget(button);
        return button;
    };
    load_xml_btn = add_button(row, QStringLiteral("Load XML"), &MidiChordAnalyzer::load_music_file);
    settings_btn = add_button(row, QStringLiteral("Settings"), &MidiChordAnalyzer::open_settings);
    show_grid_btn =
        add_button(row, QStringLiteral("Show Grid"), &MidiChordAnalyzer::show_grid_window);
    keyboard_btn =
        add_button(row, macos ? QStringLiteral("Keyboard") : QStringLiteral("Open Keyboard"),
                   &MidiChordAnalyzer::open_keyboard);
    save_analysis_btn =
        add_button(row, QStringLiteral("Save Analysis"), &MidiChordAnalyzer::save_analysis_txt);
    load_analysis_btn =
        add_button(row, QStringLiteral("Load Analysis"), &MidiChordAnalyzer::load_analysis_txt);
    row->addStretch(1);
    // Nothing has been analysed yet; show_listing turns these on when results arrive.
    show_grid_btn->setEnabled(false);
    save_analysis_btn->setEnabled(false);
    layout->addLayout(row);
    // Exports into other programs' formats get a row of their own below the file actions.
    auto* exports = new QHBoxLayout;
    exports->setSpacing(10);
    exports->setContentsMargins(5, 0, 5, 0);
    export_annotated_btn = add_button(exports, QStringLiteral("Export Annotated Score..."),
                                      &MidiChordAnalyzer::export_annotated_score);
    exports->addStretch(1);
    export_annotated_btn->setEnabled(false);
    layout->addLayout(exports);

    options_label = new QLabel(this);
    options_label->setFont(ui_font(9));
    options_label->setContentsMargins(10, 0, 10, 0);
    // The line grows with the labelling in force; it wraps rather than widen the window.
    options_label->setWordWrap(true);
    layout->addWidget(options_label);
    import_label = new QLabel(this);
    import_label->setFont(ui_font(9));
    import_label->setContentsMargins(10, 0, 10, 0);
    import_label->setStyleSheet(QStringLiteral("QLabel { color: #ffb000; }"));
    import_label->hide();
    layout->addWidget(import_label);
    build_menus();
    // build_menus has to run first: menu_bar starts out null and build_ui itself never assigns it.
    layout->setMenuBar(menu_bar);

    result_text = new QTextEdit(this);
    result_text->setReadOnly(true);
    result_text->setFont(ui_font(11));
    // Wrapping changes only the display. A long line remains one text block, so block numbers
    // still match the listed events.
    result_text->setWordWrapMode(QTextOption::WordWrap);
    result_text->setFrameShape(QFrame::NoFrame);
    // Hides the text cursor, as the highlighted line shows the position instead.
    result_text->setCursorWidth(0);
    result_text->setStyleSheet(
        QStringLiteral("QTextEdit { background: black; color: white; border: none;"
                       " selection-background-color: magenta; selection-color: white; }"));
    result_text->document()->setDocumentMargin(0);
    auto* text_box = new QVBoxLayout;
    text_box->setContentsMargins(10, 10, 10, 10);
    text_box->addWidget(result_text);
    // The stretch of 1 gives the text the height that the rows above leave over.
    layout->addLayout(text_box, 1);
}

void MidiChordAnalyzer::show_splash() {
    result_text->clear();
    QTextCursor cursor(result_text->document());
    QTextBlockFormat block;
    block.setTopMargin(0);
    block.setBottomMargin(0);
    block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    // Set on the first block before any text goes in; the blocks that later newlines start take
    // over the same format.
    cursor.setBlockFormat(block);
    QTextCharFormat text_format;
    text_format.setFont(ui_font(11));
    text_format.setForeground(Qt::white);

    QString error;
    QPixmap title = load_image(QString::fromStdString(resource_path(SPLASH_IMAGE)), error);
    if (!title.isNull()) {
        QUrl name(QStringLiteral("tonvale://title.png"));
        // The document resolves an image by its name, so the picture is registered under the same
        // name that the image format below refers to. Nothing is fetched for it.
        result_text->document()->addResource(QTextDocument::ImageResource, name, title.toImage());
        QTextImageFormat image;
        image.setName(name.toString());
        image.setWidth(title.width());
        image.setHeight(title.height());
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral("\n"), text_format);
    } else {
        // A missing or unreadable picture does not stop the start: the name stands in as text and
        // the reason goes to the diagnostics.
        cursor.insertText(QStringLiteral("Tonvale\n"), text_format);
        print_diagnostic("Splash image load error: " + error.toStdString());
    }
    cursor.insertText(QStringLiteral("\n"
                                     "• Analyze MusicXML scores\n"
                                     "• Model patterns of harmonic tension\n"
                                     "• Produce PDF graph of tension-release patterns\n"
                                     "• Model harmonic entropy\n"
                                     "\n"
                                     "For information on drive analysis, see: "
                                     "https://tonvale.org/drive-analysis\n"
                                     "\n"
                                     "Schoenberg, A. (1954). Structural Functions of Harmony. "
                                     "New York: Norton.\n"
                                     "Piston, W. (1941). Harmony. New York: Norton.\n"
                                     "\n"
                                     "© 2025 The Tonvale developers"),
                      text_format);
    result_text->setReadOnly(true);
}

void MidiChordAnalyzer::load_music_file() {
    auto chosen = dialogs_.open_file(this, QStringLiteral("Select a MusicXML file"),
                                     {QStringLiteral("MusicXML files (*.xml *.musicxml *.mxl)")});
    if (!chosen) {
        return;
    }
    open_score(to_path(*chosen));
}

void MidiChordAnalyzer::open_score(const std::filesystem::path& path) {
    // The score is read before anything is replaced: a file that cannot be read leaves
    // the previous score, path and results in place.
    try {
        // The listing is not touched here. It follows through the notifier's analysis_changed
        // signal, which show_listing is connected to.
        controller_.open_score(path);
    } catch (const std::exception& error) {
        dialogs_.show_message(
            this, MessageKind::Error, QStringLiteral("Error"),
            QStringLiteral("Failed to load score:\n%1").arg(QString::fromStdString(error.what())));
        return;
    }
    // Reached only after a successful read, so a file that failed never enters the recent list.
    remember_recent(path);
    if (!session().has_score()) {
        print_diagnostic("No score loaded.");
    }
}

QString MidiChordAnalyzer::analysed_input_name() const {
    const std::string name = session().input_name();
    // An empty name still has to read well inside a sentence, as in "No drives found in the
    // events."
    return name.empty() ? QStringLiteral("the events") : QString::fromStdString(name);
}

void MidiChordAnalyzer::set_result_text(const QString& text) {
    // The highlight and marked_line_ belong to the old text. If the index were kept, the next Up
    // or Down would step from a line of the previous listing.
    result_text->setExtraSelections({});
    marked_line_.reset();
    result_text->setReadOnly(false);
    result_text->clear();
    // Plain text gives one block per line, which is what lets a block number serve as an index
    // into listed_keys().
    result_text->setPlainText(text);
    colour_check_marks(result_text->document());
    result_text->setReadOnly(true);
}

void MidiChordAnalyzer::show_listing() {
    const AnalysisSession& shown = session();
    const bool available = shown.analyzed_events().has_value();
    // A failure takes over the text only when there are no analysed events; otherwise the listing
    // is shown. With neither events nor a failure, the text is whatever the session lists,
    // possibly nothing.
    if (!available && shown.analysis_failure()) {
        set_result_text(QStringLiteral("Error loading file:\n%1")
                            .arg(QString::fromStdString(*shown.analysis_failure())));
    } else {
        QString listing = QString::fromStdString(shown.listing_text());
        if (available && !holds_a_drive(*shown.analyzed_events())) {
            // After the listed lines, which a click maps to their events by number.
            listing += (listing.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                       QStringLiteral("No drives found in %1.").arg(analysed_input_name());
        }
        set_result_text(listing);
    }
    // Follows the presence of an analysis, not of drives: a result without drives still enables
    // the grid button, and show_grid_window then explains why there is nothing to draw.
    show_grid_btn->setEnabled(available);
    save_analysis_btn->setEnabled(available);
    export_annotated_btn->setEnabled(shown.can_annotate_score());
    show_session_state();
}

void MidiChordAnalyzer::show_grid_window() {
    // Two cases end here: no analysis at all, which returns silently, and an analysis that lists
    // no event, which is explained to the user.
    if (!session().has_listed_events()) {
        if (session().analyzed_events()) {
            dialogs_.show_message(
                this, MessageKind::Information, QStringLiteral("Nothing to Draw"),
                QStringLiteral("No drives found in %1: the grid has no column to draw.")
                    .arg(analysed_input_name()));
        }
        return;
    }
    // A grid that closed itself (a new analysis left nothing to show) may still wait for
    // its deletion.
    if (grid_window_ && grid_window_->isVisible()) {
        bring_to_front(*grid_window_);
        return;
    }
    // The parent is this window, so the destructor finds the grid among its direct children.
    // grid_window_ is a QPointer and becomes null by itself once the grid is deleted.
    auto* grid = new GridWindow(controller_, dialogs_, this);
    grid->show();
    grid_window_ = grid;
}

void MidiChordAnalyzer::open_settings() {
    // One settings window: two could apply contradictory options.
    if (settings_window_) {
        bring_to_front(*settings_window_);
        return;
    }
    auto* settings = new SettingsWindow(controller_, dialogs_, this);
    settings->show();
    settings_window_ = settings;
}

void MidiChordAnalyzer::open_keyboard() {
    try {
        // Made on first use. If this throws, the optional stays empty and the next attempt tries
        // again.
        if (!keyboard_devices_) {
            keyboard_devices_ = make_system_keyboard_devices();
        }
        auto* keyboard =
            new EmbeddedMidiKeyboard(&session(), dialogs_, midi_, *keyboard_devices_, this);
        new SecondaryWindow(*keyboard, QStringLiteral("keyboard"));
        keyboard->show();
        // Each call opens another keyboard, and this keeps the latest one. It is assigned last, so
        // a failure above leaves the previous pointer in place.
        keyboard_window_ = keyboard;
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Launch error"),
                              QStringLiteral("Failed to open embedded keyboard:\n%1")
                                  .arg(QString::fromStdString(error.what())));
    }
}

bool MidiChordAnalyzer::eventFilter(QObject* watched, QEvent* event) {
    // Up and Down step the marked line rather than the text's cursor.
    if (watched == result_text && event->type() == QEvent::KeyPress &&
        !session().listed_keys().empty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Returning true consumes the key, so the text edit does not also scroll or move its
            // cursor. With an empty listing the keys keep their usual effect.
            step_listing_line(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // A click on a line of the listing picks its event for the other views.
    if (watched == result_text->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // The click position is relative to the viewport, as cursorForPosition expects. The block
        // number counts from 0 and is the same for every wrapped row of a line.
        const int line = result_text->cursorForPosition(click->position().toPoint()).blockNumber();
        const std::vector<EventKey>& keys = session().listed_keys();
        // Lines past the keys, such as the splash text, an error or the "No drives" message, have
        // no event. The release is still passed on below, so selecting text with the mouse keeps
        // working.
        if (click->button() == Qt::LeftButton && line >= 0 &&
            line < static_cast<int>(keys.size())) {
            controller_.select_event(keys[static_cast<std::size_t>(line)]);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Handles event_selected, whichever view made the selection. It only marks and never calls
// select_event, so a selection does not set off another one.
void MidiChordAnalyzer::select_listing_line(const EventKey& key) {
    const std::vector<EventKey>& keys = session().listed_keys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    // An event that is not listed leaves the earlier mark where it was.
    if (found == keys.end()) {
        return;
    }
    marked_line_ = static_cast<std::size_t>(found - keys.begin());
    QTextCursor line(
        result_text->document()->findBlockByNumber(static_cast<int>(found - keys.begin())));
    QTextEdit::ExtraSelection mark;
    mark.cursor = line;
    // A full-width highlight is drawn from a bare cursor position, so the cursor must carry no
    // selection.
    mark.cursor.clearSelection();
    mark.format.setBackground(QColor(QStringLiteral("#5a3d00")));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    // Replaces the whole list of highlights, which removes the previous mark.
    result_text->setExtraSelections({mark});
    // ensureCursorVisible scrolls to the edit's own text cursor, so that has to move to the line
    // first.
    result_text->setTextCursor(line);
    result_text->ensureCursorVisible();
}

void MidiChordAnalyzer::step_listing_line(int step) {
    const std::vector<EventKey>& keys = session().listed_keys();
    // An empty listing would make last -1, and std::clamp needs its lower bound not to exceed the
    // upper.
    if (keys.empty()) {
        return;
    }
    const auto last = static_cast<long>(keys.size()) - 1;
    // Signed arithmetic lets a step before the first line become -1 and clamp to 0. With five
    // lines, stepping down from index 4 stays at 4. Without a mark the result is index 0 for
    // either direction.
    const long line =
        marked_line_ ? std::clamp(static_cast<long>(*marked_line_) + step, 0L, last) : 0L;
    // The mark is not moved here; it follows from the event_selected signal, together with the
    // other views.
    controller_.select_event(keys[static_cast<std::size_t>(line)]);
}

void MidiChordAnalyzer::go_to_bar() {
    const std::vector<EventKey>& keys = session().listed_keys();
    if (keys.empty()) {
        return;
    }
    const std::optional<QString> asked =
        dialogs_.ask_text(this, QStringLiteral("Go to Bar"), QStringLiteral("Bar:"));
    if (!asked) {
        return;
    }
    const std::string bar = asked->trimmed().toStdString();
    const EventLabels* labels = session().event_labels();
    // The bar as the listing names it ("12a" with bars as printed), or else the first
    // listed event from that counted bar on.
    auto found = std::find_if(keys.begin(), keys.end(), [&](const EventKey& key) {
        return label_of(key, labels).bar == bar;
    });
    bool number = false;
    const int counted = asked->trimmed().toInt(&number);
    // A matching label wins over the count. If "12" matches no label and the listed bars are 9 and
    // 14, the event in bar 14 is chosen. "12a" is no whole number, so without a matching label it
    // goes straight to the message.
    if (found == keys.end() && number) {
        found = std::find_if(keys.begin(), keys.end(),
                             [&](const EventKey& key) { return key.bar >= counted; });
    }
    if (found == keys.end()) {
        dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Go to Bar"),
                              QStringLiteral("No listed event in bar %1.").arg(asked->trimmed()));
        return;
    }
    controller_.select_event(*found);
}

void MidiChordAnalyzer::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // Takes exactly one local file, either a score by its path or a human analysis judged against
    // the current session. The count is checked before first() is called. A drag that is not
    // accepted here leads to no drop.
    if (data->hasUrls() && data->urls().size() == 1 && data->urls().first().isLocalFile() &&
        (is_score_path(to_path(data->urls().first().toLocalFile())) ||
         dragged_human_analysis(*data, session()))) {
        event->acceptProposedAction();
    }
}

void MidiChordAnalyzer::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    // The human analysis is tried first; whatever is not recognised as one is opened as a score,
    // and open_score reports it if it cannot be read.
    if (const std::optional<std::filesystem::path> analysis =
            dragged_human_analysis(*data, session())) {
        load_human_analysis(*analysis);
        return;
    }
    open_score(to_path(data->urls().first().toLocalFile()));
}

} // namespace tonvale
