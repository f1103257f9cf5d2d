#pragma once

#include "keyboard/keyboard_devices.hpp"
#include "keyboard/midi_probe.hpp"
#include "session/analysis_session.hpp"
#include "ui/dialogs.hpp"
#include "ui/session_notifier.hpp"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>

class QPushButton;
class QTextEdit;

namespace tonvale {

// Where the main window's top-left corner goes on a screen of the given size: centred
// together with the 350-pixel settings window that opens to its right.
QPoint main_window_origin(int screen_width, int screen_height);

// The application's main window: it owns the analysis session and drives it (loading
// scores and analysis files, analysing again when the settings change), shows its
// listing, and opens the secondary windows on the session.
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

    Dialogs& dialogs() const { return dialogs_; }
    const MidiAvailability& midi_availability() const { return midi_; }
    AnalysisSession& session() { return session_; }
    const AnalysisSession& session() const { return session_; }
    SessionNotifier& notifier() { return notifier_; }
    // The open grid window, or null.
    QWidget* grid_window() const { return grid_window_; }

    // Whether a score with at least one element is loaded.
    bool has_score() const { return session_.has_score(); }

    void show_splash();
    void load_music_file();
    // Reads the score at `path` and analyses it; a score that cannot be read is
    // reported in an "Error" box and changes nothing.
    void open_score(const std::filesystem::path& path);
    // Analyses the loaded score and shows the listing, or the error in its place.
    void run_analysis();
    // Lists the session's events again and shows the listing.
    void display_results();
    void show_grid_window();
    void open_settings();
    void open_keyboard();
    void save_analysis_txt();
    void load_analysis_txt();
    // Writes the analysed score with its drives as harmonies to a file the user chooses.
    void export_annotated_score();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_ui();
    void show_listing();
    void set_result_text(const QString& text);
    void apply_changed_options();
    void apply_changed_strengths();

    Dialogs& dialogs_;
    MidiAvailability midi_;
    AnalysisSession session_;
    SessionNotifier notifier_;
    QPointer<QWidget> grid_window_;
    // Created with the first keyboard window; shared by all of them.
    std::optional<KeyboardDevices> keyboard_devices_;
};

} // namespace tonvale
