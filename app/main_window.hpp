#pragma once

#include "app/dialogs.hpp"
#include "app/midi_probe.hpp"
#include "engine/analysis_options.hpp"
#include "engine/event_map.hpp"
#include "engine/score.hpp"
#include "keyboard/keyboard_devices.hpp"
#include "results/results_listing.hpp"
#include "scoring/rule_parameters.hpp"

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <string>

class QPushButton;
class QTextEdit;

namespace tonvale {

// Where the main window's top-left corner goes on a screen of the given size: centred
// together with the 350-pixel settings window that opens to its right.
QPoint main_window_origin(int screen_width, int screen_height);

// The application's main window: it owns the analysis options, the loaded score, the
// results of the last analysis and the custom strength and rule maps, and runs the
// pipeline from a score file to the listing and the entropy review text. Secondary
// windows read and write these fields directly.
class MidiChordAnalyzer : public QWidget {
    Q_OBJECT
public:
    MidiChordAnalyzer(Dialogs& dialogs, MidiAvailability midi, QWidget* parent = nullptr);
    ~MidiChordAnalyzer() override;

    AnalysisOptions options; // custom_strength_map lives in here
    std::optional<std::filesystem::path> loaded_file_path;
    std::optional<Score> score;
    std::optional<EventMap> analyzed_events;
    std::optional<ProcessedEvents> processed_events;
    std::optional<RuleParams> custom_rule_params;
    std::optional<std::string> entropy_review_text;
    QPointer<QWidget> _grid_window;

    QPushButton* load_xml_btn = nullptr;
    QPushButton* settings_btn = nullptr;
    QPushButton* show_grid_btn = nullptr;
    QPushButton* keyboard_btn = nullptr;
    QPushButton* save_analysis_btn = nullptr;
    QPushButton* load_analysis_btn = nullptr;
    QTextEdit* result_text = nullptr;

    Dialogs& dialogs() const { return dialogs_; }
    const MidiAvailability& midi_availability() const { return midi_; }

    // Whether a score with at least one element is loaded.
    bool has_score() const { return score.has_value() && !score->empty(); }

    void show_splash();
    void load_music_file();
    // Reads the score at `path` and analyses it; a score that cannot be read is
    // reported in an "Error" box and changes nothing.
    void open_score(const std::filesystem::path& path);
    void run_analysis();
    void display_results();
    void show_grid_window();
    void open_settings();
    void open_keyboard();
    void save_analysis_txt();
    void load_analysis_txt();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_ui();
    void set_results_available(bool available);
    void write_stage1_review();
    void set_result_text(const QString& text);

    Dialogs& dialogs_;
    MidiAvailability midi_;
    // Created with the first keyboard window; shared by all of them.
    std::optional<KeyboardDevices> keyboard_devices_;
};

} // namespace tonvale
