#pragma once

#include "gui/explain/event_details_window.hpp"
#include "gui/grid/grid_picture.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/session_controller.hpp"
#include "midi/keyboard_devices.hpp"
#include "midi/midi_probe.hpp"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextEdit;

namespace tonvale {

// Where the main window's top-left corner goes on a screen of the given size: centred
// together with the 350-pixel settings window that opens to its right.
QPoint main_window_origin(int screen_width, int screen_height);

// The application's main window: it holds the controller of the analysis session, asks
// it for the loads the user starts here, shows the session's listing whenever it
// changes, and opens the secondary windows on the session.
class MidiChordAnalyzer : public QWidget {
    Q_OBJECT
public:
    MidiChordAnalyzer(Dialogs& dialogs, MidiAvailability midi, QWidget* parent = nullptr);
    ~MidiChordAnalyzer() override;

    QPushButton* load_xml_btn = nullptr;
    QPushButton* settings_btn = nullptr;
    QPushButton* show_grid_btn = nullptr;
    QPushButton* keyboard_btn = nullptr;
    QPushButton* save_analysis_btn = nullptr;
    QPushButton* load_analysis_btn = nullptr;
    QPushButton* export_annotated_btn = nullptr;
    QTextEdit* result_text = nullptr;
    // The analysis options in force, in one line.
    QLabel* options_label = nullptr;
    // What the score reader corrected in the loaded score, in one line; hidden when nothing.
    QLabel* import_label = nullptr;

    // The menu bar: File, View and Help, with the usual shortcuts.
    QMenuBar* menu_bar = nullptr;
    QAction* open_score_action = nullptr;
    QAction* open_analysis_action = nullptr;
    QAction* open_human_analysis_action = nullptr;
    QAction* save_analysis_action = nullptr;
    QAction* export_pdf_action = nullptr;
    QAction* export_svg_action = nullptr;
    QAction* export_png_action = nullptr;
    QAction* export_annotated_action = nullptr;
    QAction* export_events_csv_action = nullptr;
    QAction* analyse_folder_action = nullptr;
    QAction* quit_action = nullptr;
    QAction* grid_action = nullptr;
    QAction* keyboard_action = nullptr;
    QAction* settings_action = nullptr;
    QAction* score_report_action = nullptr;
    QAction* go_to_bar_action = nullptr;
    QAction* about_action = nullptr;
    QMenu* recent_menu = nullptr;

    Dialogs& dialogs() const { return dialogs_; }
    const AnalysisSession& session() const { return controller_.session(); }
    SessionController& controller() { return controller_; }
    // The open grid window, or null.
    QWidget* grid_window() const { return grid_window_; }
    // The open event details and score report windows, or null.
    EventDetailsWindow* event_details_window() const { return event_details_window_; }
    QWidget* score_report_window() const { return score_report_window_; }

    void show_splash();
    void load_music_file();
    // Reads the score at `path` and analyses it; a score that cannot be read is
    // reported in an "Error" box and changes nothing.
    void open_score(const std::filesystem::path& path);
    void show_grid_window();
    void open_settings();
    void open_keyboard();
    // Opens the event details window on `key`, or shows `key` in the one open.
    void open_event_details(const EventKey& key);
    void open_score_report();
    // Selects the pitch classes on the last keyboard window, opened if there is none.
    void show_on_keyboard(const QList<int>& pitch_classes);
    void save_analysis_txt();
    void load_analysis_txt();
    // Writes the analysed score with its drives as harmonies to a file the user chooses,
    // with the part and marks chosen first.
    void export_annotated_score();
    // "Export Events as CSV...": the loaded score's table of events as the folder analysis
    // writes events.csv.
    void export_events_csv();
    // Loads the analysis file at `path`; a file that cannot be read, or holds no analysis
    // line, is reported and changes nothing.
    void load_analysis_file(const std::filesystem::path& path);
    // "Open Human Analysis...": a RomanText analysis of the loaded score chosen in a file
    // dialog, as load_human_analysis.
    void open_human_analysis();
    // Loads the human analysis at `path` to compare the analysis with and shows the grid
    // with it; one that does not read or place on the score is reported and changes nothing.
    void load_human_analysis(const std::filesystem::path& path);
    // "Export PDF...": the grid of the listing in colour, as the grid window exports it.
    void export_grid_pdf();
    // "Export SVG..." and "Export PNG...": the same grid as a picture.
    void export_grid_picture(PictureFormat format);
    void show_about();
    // "Analyse Folder...": every score under a folder the user picks, into the tables and
    // summary of another, then the summary opens.
    void analyse_folder();
    // Marks the listing's line of `key`, if it lists the event.
    void select_listing_line(const EventKey& key);
    // "Go to Bar...": the first listed event of a bar the user names, marked in every view.
    void go_to_bar();
    // Marks the listed event `step` lines after the marked one (before it when negative;
    // the first when none is marked), in every view.
    void step_listing_line(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_ui();
    void build_menus();
    void rebuild_recent_menu();
    // Puts `path` first in the recent files, which persist between runs.
    void remember_recent(const std::filesystem::path& path);
    void open_recent(const QString& path);
    // Says "Nothing to export." when the listing is empty, before any file is asked for.
    bool has_grid_to_export();
    // The title, the options line and the menu's enabled actions after any change.
    void show_session_state();
    // The session's listing, or the analysis error in its place.
    void show_listing();
    void set_result_text(const QString& text);
    // The loaded file's name, for messages about its analysis.
    QString analysed_input_name() const;

    Dialogs& dialogs_;
    MidiAvailability midi_;
    SessionController controller_;
    QPointer<QWidget> grid_window_;
    std::optional<std::size_t> marked_line_; // the listing's marked line, if any
    QPointer<QWidget> settings_window_;
    QPointer<EventDetailsWindow> event_details_window_;
    QPointer<QWidget> score_report_window_;
    QPointer<EmbeddedMidiKeyboard> keyboard_window_;
    // Created with the first keyboard window; shared by all of them.
    std::optional<KeyboardDevices> keyboard_devices_;
};

} // namespace tonvale
