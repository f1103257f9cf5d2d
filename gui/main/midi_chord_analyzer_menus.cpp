// The main window's menu bar, recent files, window title and options line.
#include "gui/main/midi_chord_analyzer.hpp"

#include "analysis/analysis_option_rules.hpp"
#include "formats/input_kind.hpp"
#include "gui/grid/grid_drawing.hpp"
#include "gui/grid/grid_export.hpp"
#include "gui/widgets/window_naming.hpp"
#include "musicxml/import_report_text.hpp"
#include "score/printed_position.hpp"
#include "session/display_options.hpp"
#include "session/recent_files.hpp"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include <hpdf.h>
#include <pugixml.hpp>
#include <zip.h>

namespace tonvale {

namespace {

// Reading, storing and clearing the list go through this one key. Changing its text would leave
// lists already stored unread.
const char* const RECENT_FILES_KEY = "recent_files";

// Reads the list from the settings on each call, so no copy in the window can go stale. A missing
// key yields an empty list, which is also the state after Clear Menu.
std::vector<std::string> stored_recent_files() {
    std::vector<std::string> recent;
    for (const QString& path : QSettings().value(RECENT_FILES_KEY).toStringList()) {
        recent.push_back(path.toStdString());
    }
    return recent;
}

} // namespace

// Creates the actions and keeps them in members. It has to run before show_session_state, which
// enables and disables those actions, and before remember_recent, which refills recent_menu.
void MidiChordAnalyzer::build_menus() {
    menu_bar = new QMenuBar(this);
    // The window's dark palette would draw the menu titles black on black.
    menu_bar->setStyleSheet(QStringLiteral("QMenuBar { background: #f0f0f0; color: black; }"
                                           " QMenuBar::item:selected { background: #d6d6d6; }"));
    // Binds a menu entry to a member function without parameters. An empty QKeySequence means no
    // shortcut, and the inner lambda drops the checked flag that triggered carries.
    auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys,
                      void (MidiChordAnalyzer::*action)()) {
        QAction* item = menu->addAction(text);
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
        return item;
    };
    QMenu* file = menu_bar->addMenu(QStringLiteral("&File"));
    open_score_action =
        add(file, QStringLiteral("Open Score..."), QKeySequence(QStringLiteral("Ctrl+O")),
            &MidiChordAnalyzer::load_music_file);
    open_analysis_action = add(file, QStringLiteral("Open Analysis..."), QKeySequence(),
                               &MidiChordAnalyzer::load_analysis_txt);
    open_human_analysis_action = add(file, QStringLiteral("Open Human Analysis..."), QKeySequence(),
                                     &MidiChordAnalyzer::open_human_analysis);
    save_analysis_action =
        add(file, QStringLiteral("Save Analysis..."), QKeySequence(QStringLiteral("Ctrl+S")),
            &MidiChordAnalyzer::save_analysis_txt);
    export_pdf_action = add(file, QStringLiteral("Export PDF..."), QKeySequence(),
                            &MidiChordAnalyzer::export_grid_pdf);
    // The SVG and PNG entries are connected by hand because their handler takes a format, which
    // the add helper's member pointer type does not allow.
    export_svg_action = file->addAction(QStringLiteral("Export SVG..."));
    connect(export_svg_action, &QAction::triggered, this,
            [this] { export_grid_picture(PictureFormat::svg); });
    export_png_action = file->addAction(QStringLiteral("Export PNG..."));
    connect(export_png_action, &QAction::triggered, this,
            [this] { export_grid_picture(PictureFormat::png); });
    export_annotated_action = add(file, QStringLiteral("Export Annotated Score..."), QKeySequence(),
                                  &MidiChordAnalyzer::export_annotated_score);
    export_events_csv_action = add(file, QStringLiteral("Export Events as CSV..."), QKeySequence(),
                                   &MidiChordAnalyzer::export_events_csv);
    analyse_folder_action = add(file, QStringLiteral("Analyse Folder..."), QKeySequence(),
                                &MidiChordAnalyzer::analyse_folder);
    recent_menu = file->addMenu(QStringLiteral("Recent Files"));
    file->addSeparator();
    quit_action = file->addAction(QStringLiteral("Quit"));
    quit_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // Quitting goes through QWidget::close, so the window gets the same close event as from its
    // own close button.
    connect(quit_action, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menu_bar->addMenu(QStringLiteral("&View"));
    grid_action = add(view, QStringLiteral("Grid"), QKeySequence(QStringLiteral("Ctrl+G")),
                      &MidiChordAnalyzer::show_grid_window);
    keyboard_action = add(view, QStringLiteral("Keyboard"), QKeySequence(QStringLiteral("Ctrl+K")),
                          &MidiChordAnalyzer::open_keyboard);
    settings_action = add(view, QStringLiteral("Settings"), QKeySequence(QStringLiteral("Ctrl+,")),
                          &MidiChordAnalyzer::open_settings);
    score_report_action = add(view, QStringLiteral("Score Report"), QKeySequence(),
                              &MidiChordAnalyzer::open_score_report);
    view->addSeparator();
    go_to_bar_action = add(view, QStringLiteral("Go to Bar..."),
                           QKeySequence(QStringLiteral("Ctrl+L")), &MidiChordAnalyzer::go_to_bar);

    QMenu* help = menu_bar->addMenu(QStringLiteral("&Help"));
    about_action =
        add(help, QStringLiteral("About Tonvale"), QKeySequence(), &MidiChordAnalyzer::show_about);
    // Fills the submenu from the stored list, so files remembered in an earlier run appear before
    // anything is opened.
    rebuild_recent_menu();
}

// Refills the submenu from the settings. clear() deletes the actions the menu owns, and their
// connections go with them, so repeated calls do not pile up entries.
void MidiChordAnalyzer::rebuild_recent_menu() {
    recent_menu->clear();
    const std::vector<std::string> recent = stored_recent_files();
    for (const std::string& path : recent) {
        const QString text = QString::fromStdString(path);
        // The folder tells apart files of one name, as every movement's "score.mxl".
        const QFileInfo file(text);
        // For /music/op1/score.mxl the entry reads "score.mxl — /music/op1", with the folder in
        // the platform's own separators.
        QAction* item = recent_menu->addAction(file.fileName() + QStringLiteral(" — ") +
                                               QDir::toNativeSeparators(file.absolutePath()));
        item->setToolTip(text);
        // The path is captured by value, because the loop's text variable is gone by the time the
        // entry is chosen.
        connect(item, &QAction::triggered, this, [this, text] { open_recent(text); });
    }
    // Clear Menu is offered only beside actual entries. It removes the settings key and rebuilds,
    // which then finds an empty list and disables the submenu.
    if (!recent.empty()) {
        recent_menu->addSeparator();
        connect(recent_menu->addAction(QStringLiteral("Clear Menu")), &QAction::triggered, this,
                [this] {
                    QSettings().remove(RECENT_FILES_KEY);
                    rebuild_recent_menu();
                });
    }
    recent_menu->setEnabled(!recent.empty());
}

// Writes the new list back before rebuilding, since rebuild_recent_menu takes its entries from the
// settings and not from a parameter. In the other order the menu would lag one file behind.
void MidiChordAnalyzer::remember_recent(const std::filesystem::path& path) {
    QStringList stored;
    for (const std::string& recent : with_recent_file(stored_recent_files(), path.string())) {
        stored << QString::fromStdString(recent);
    }
    QSettings().setValue(RECENT_FILES_KEY, stored);
    rebuild_recent_menu();
}

// Analysis files go to load_analysis_file; whatever other kind input_kind_of reports is treated as
// a score.
void MidiChordAnalyzer::open_recent(const QString& path) {
    const std::filesystem::path file(path.toStdU16String());
    if (input_kind_of(file) == InputKind::analysis_file) {
        load_analysis_file(file);
    } else {
        open_score(file);
    }
}

// Derives the title, labels and enabled actions afresh from the session, without remembering
// earlier values. It has to be called again after the session or its options change, or the window
// goes on showing the old state.
void MidiChordAnalyzer::show_session_state() {
    setWindowTitle(
        titled(QStringLiteral("🎵 Tonvale"), QString::fromStdString(session().input_name())));
    // Without a score the test stops at the first operand, so the score is not dereferenced and
    // the summary is made as for no pickup.
    const bool pickup = session().score() && begins_with_pickup(*session().score());
    options_label->setText(
        QString::fromStdString(options_summary(session().options()) + " · " +
                               labelling_summary(session().display_options(), pickup)));
    const bool available = session().analyzed_events().has_value();
    save_analysis_action->setEnabled(available);
    // The three grid exports and Go to Bar hang on listed events rather than on the analysis as
    // such. has_grid_to_export repeats the same test when an export is started.
    export_pdf_action->setEnabled(session().has_listed_events());
    export_svg_action->setEnabled(session().has_listed_events());
    export_png_action->setEnabled(session().has_listed_events());
    export_annotated_action->setEnabled(session().can_annotate_score());
    export_events_csv_action->setEnabled(session().score().has_value() &&
                                         session().analyzed_events().has_value());
    grid_action->setEnabled(available);
    go_to_bar_action->setEnabled(session().has_listed_events());
    open_human_analysis_action->setEnabled(session().has_score());
    // A score with an empty parts list counts as not read: the score report stays disabled and no
    // import summary is made.
    const bool read_score = session().score().has_value() && !session().score()->parts.empty();
    score_report_action->setEnabled(read_score);
    const std::string corrected =
        read_score ? import_report_summary(session().score()->report) : std::string();
    // An empty summary hides the label, so it takes up no room when there is no score or nothing
    // to say about its import.
    import_label->setText(QString::fromStdString(corrected));
    import_label->setVisible(!corrected.empty());
}

// Tells the user itself when there is nothing to export, so a caller just stops on false. It
// guards the PDF export and the picture export.
bool MidiChordAnalyzer::has_grid_to_export() {
    if (session().has_listed_events()) {
        return true;
    }
    report_nothing_to_export(dialogs_, this);
    return false;
}

void MidiChordAnalyzer::export_grid_pdf() {
    if (has_grid_to_export()) {
        tonvale::export_grid_pdf(dialogs_, this, session(), GridPdfStyle{},
                                 session().options().custom_strength_map, session().rule_params());
    }
}

void MidiChordAnalyzer::export_grid_picture(PictureFormat format) {
    if (!has_grid_to_export()) {
        return;
    }
    const EventMap listed = session().listed_events();
    // event_labels() may be null. The labels are copied only when present, and otherwise the
    // drawing gets an empty optional. Both this and the listed events are declared before the
    // drawing, so they outlive it.
    std::optional<EventLabels> labels;
    if (session().event_labels() != nullptr) {
        labels = *session().event_labels();
    }
    GridDrawing drawing(listed, session().options().custom_strength_map, session().rule_params(),
                        labels, session().human_analysis(), session().functional_reading());
    tonvale::export_grid_picture(dialogs_, this, format, drawing, GridPictureStyle{}, session());
}

// The Qt and libzip versions come from calls into the libraries in use at run time, while those of
// pugixml and libharu are macros fixed when the program is built. Each arg() fills the lowest
// marker left, so the order of the calls must match the numbering. The pugixml number is split by
// division: a value of 2030 would give 2 and 3, shown as 2.3.
void MidiChordAnalyzer::show_about() {
    const QString text = QStringLiteral("Tonvale %1\n\nHarmonic analysis of notated music.\n\n"
                                        "Qt %2, libzip %3, pugixml %4.%5, libharu %6")
                             .arg(QStringLiteral(TONVALE_VERSION))
                             .arg(QString::fromLatin1(qVersion()))
                             .arg(QString::fromLatin1(zip_libzip_version()))
                             .arg(PUGIXML_VERSION / 1000)
                             .arg(PUGIXML_VERSION % 1000 / 10)
                             .arg(QString::fromLatin1(HPDF_VERSION_TEXT));
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("About Tonvale"), text);
}

} // namespace tonvale
