#include "app/main_window.hpp"

#include "app/look.hpp"
#include "app/resource_path.hpp"
#include "engine/analysis.hpp"
#include "engine/error.hpp"
#include "engine/musicxml_reader.hpp"
#include "grid/grid_window.hpp"
#include "keyboard/keyboard_window.hpp"
#include "scoring/review_text.hpp"
#include "settings/settings_window.hpp"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <iostream>

namespace tonvale {

namespace {

constexpr int WINDOW_WIDTH = 650;
constexpr int WINDOW_HEIGHT = 850;
constexpr int WIDTH_WITH_SETTINGS = 1000;

const char* const SPLASH_IMAGE = "assets/title.png";

// Python-style integer division (rounding down), so that a screen lower than the
// window still gives the top margin of 50.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool is_score_file(const QString& path) {
    QString lower = path.toLower();
    return lower.endsWith(".xml") || lower.endsWith(".musicxml") || lower.endsWith(".mxl");
}

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

} // namespace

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
    // The palette does not reach secondary windows, which bring their own light look.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);
    setAcceptDrops(true);
    build_ui();
    show_splash();
}

MidiChordAnalyzer::~MidiChordAnalyzer() = default;

void MidiChordAnalyzer::build_ui() {
    bool macos = running_on_macos();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, macos ? 30 : 10, 0, 0);
    layout->setSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(5, 0, 5, 0);
    auto add_button = [&](const QString& text, void (MidiChordAnalyzer::*action)()) {
        auto* button = new QPushButton(text, this);
        if (!macos) {
            button->setStyleSheet(classic_button_style());
        } else {
            button->setStyleSheet(QStringLiteral("QPushButton:disabled { color: #cccccc; }"));
        }
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        row->addWidget(button);
        return button;
    };
    load_xml_btn = add_button(QStringLiteral("Load XML"), &MidiChordAnalyzer::load_music_file);
    settings_btn = add_button(QStringLiteral("Settings"), &MidiChordAnalyzer::open_settings);
    show_grid_btn = add_button(QStringLiteral("Show Grid"), &MidiChordAnalyzer::show_grid_window);
    keyboard_btn = add_button(macos ? QStringLiteral("Keyboard") : QStringLiteral("Open Keyboard"),
                              &MidiChordAnalyzer::open_keyboard);
    save_analysis_btn =
        add_button(QStringLiteral("Save Analysis"), &MidiChordAnalyzer::save_analysis_txt);
    load_analysis_btn =
        add_button(QStringLiteral("Load Analysis"), &MidiChordAnalyzer::load_analysis_txt);
    row->addStretch(1);
    show_grid_btn->setEnabled(false);
    save_analysis_btn->setEnabled(false);
    layout->addLayout(row);

    result_text = new QTextEdit(this);
    result_text->setReadOnly(true);
    result_text->setFont(ui_font(11));
    result_text->setWordWrapMode(QTextOption::WordWrap);
    result_text->setFrameShape(QFrame::NoFrame);
    result_text->setCursorWidth(0);
    result_text->setStyleSheet(
        QStringLiteral("QTextEdit { background: black; color: white; border: none;"
                       " selection-background-color: magenta; selection-color: white; }"));
    result_text->document()->setDocumentMargin(0);
    auto* text_box = new QVBoxLayout;
    text_box->setContentsMargins(10, 10, 10, 10);
    text_box->addWidget(result_text);
    layout->addLayout(text_box, 1);
}

void MidiChordAnalyzer::show_splash() {
    result_text->clear();
    QTextCursor cursor(result_text->document());
    QTextBlockFormat block;
    block.setTopMargin(0);
    block.setBottomMargin(0);
    block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat text_format;
    text_format.setFont(ui_font(11));
    text_format.setForeground(Qt::white);

    QString error;
    QPixmap title = load_image(QString::fromStdString(resource_path(SPLASH_IMAGE)), error);
    if (!title.isNull()) {
        QUrl name(QStringLiteral("tonvale://title.png"));
        result_text->document()->addResource(QTextDocument::ImageResource, name, title.toImage());
        QTextImageFormat image;
        image.setName(name.toString());
        image.setWidth(title.width());
        image.setHeight(title.height());
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral("\n"), text_format);
    } else {
        cursor.insertText(QStringLiteral("Tonvale\n"), text_format);
        std::cout << "Splash image load error: " << error.toStdString() << std::endl;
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
    Score parsed;
    try {
        parsed = read_score(path);
    } catch (const std::exception& error) {
        dialogs_.show_message(
            this, MessageKind::Error, QStringLiteral("Error"),
            QStringLiteral("Failed to load score:\n%1").arg(QString::fromStdString(error.what())));
        return;
    }
    loaded_file_path = path;
    score = std::move(parsed);
    if (score->empty()) {
        std::cout << "No score loaded." << std::endl;
    }
    run_analysis();
}

void MidiChordAnalyzer::set_result_text(const QString& text) {
    result_text->setReadOnly(false);
    result_text->clear();
    result_text->setPlainText(text);
    result_text->setReadOnly(true);
}

void MidiChordAnalyzer::set_results_available(bool available) {
    show_grid_btn->setEnabled(available);
    save_analysis_btn->setEnabled(available);
}

void MidiChordAnalyzer::write_stage1_review() {
    entropy_review_text =
        stage1_review_text(*analyzed_events, options.custom_strength_map, custom_rule_params);
}

void MidiChordAnalyzer::run_analysis() {
    analyzed_events.reset();
    processed_events.reset();
    try {
        if (!score) {
            throw Error("no score is loaded");
        }
        analyzed_events = analyze_score(*score, options).events;
        display_results();
        write_stage1_review();
        set_results_available(true);
    } catch (const std::exception& error) {
        set_result_text(
            QStringLiteral("Error loading file:\n%1").arg(QString::fromStdString(error.what())));
        set_results_available(false);
        analyzed_events.reset();
        processed_events.reset();
    }
}

void MidiChordAnalyzer::display_results() {
    if (!analyzed_events || analyzed_events->empty()) {
        set_result_text(QString());
        processed_events = ProcessedEvents{};
        return;
    }
    ResultsListing listing =
        list_results(*analyzed_events, options.remove_repeats, options.include_non_drive_events);
    processed_events = std::move(listing.processed_events);
    set_result_text(QString::fromStdString(listing.text));
}

void MidiChordAnalyzer::show_grid_window() {
    if (!processed_events || processed_events->empty()) {
        return;
    }
    if (_grid_window) {
        _grid_window->raise();
        _grid_window->activateWindow();
        return;
    }
    auto* grid = new GridWindow(this, to_event_map(*processed_events), this);
    grid->show();
    _grid_window = grid;
}

void MidiChordAnalyzer::open_settings() {
    auto* settings = new SettingsWindow(*this);
    settings->show();
}

void MidiChordAnalyzer::open_keyboard() {
    try {
        if (!keyboard_devices_) {
            keyboard_devices_ = make_system_keyboard_devices();
        }
        auto* keyboard = new EmbeddedMidiKeyboard(this, dialogs_, midi_, *keyboard_devices_, this);
        keyboard->show();
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Launch error"),
                              QStringLiteral("Failed to open embedded keyboard:\n%1")
                                  .arg(QString::fromStdString(error.what())));
    }
}

void MidiChordAnalyzer::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasUrls() && data->urls().size() == 1 && data->urls().first().isLocalFile() &&
        is_score_file(data->urls().first().toLocalFile())) {
        event->acceptProposedAction();
    }
}

void MidiChordAnalyzer::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    open_score(to_path(data->urls().first().toLocalFile()));
}

} // namespace tonvale
