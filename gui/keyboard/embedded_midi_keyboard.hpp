#pragma once

#include "gui/widgets/dialogs.hpp"
#include "midi/keyboard_devices.hpp"
#include "midi/midi_listen_loop.hpp"
#include "midi/midi_probe.hpp"
#include "render/key_layout.hpp"
#include "results/event_labels.hpp"

#include <QWidget>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace tonvale {

class AnalysisSession;
class KeyCanvasView;

// A top-level window with a one-octave keyboard: clicked keys, or notes played on a
// MIDI input port, form a selection of pitch classes whose drives the readout names.
// Every selected pitch class sounds on the default MIDI output as note 60 + pitch class.
class EmbeddedMidiKeyboard : public QWidget {
    Q_OBJECT
public:
    // `session` gives chord recognition its strength map; without it the readout says
    // that no analysis is available. `midi` tells which directions may be used.
    EmbeddedMidiKeyboard(const AnalysisSession* session, Dialogs& dialogs, MidiAvailability midi,
                         KeyboardDevices devices, QWidget* parent);
    ~EmbeddedMidiKeyboard() override;

    static constexpr std::size_t MAX_SELECTED_NOTES = 10;

    const AnalysisSession* session;
    std::set<int> selected_notes;
    bool include_triads_var = true;
    std::vector<KeyShape> white_keys_rects;
    std::vector<KeyShape> black_keys_rects;

    KeyCanvasView* canvas = nullptr;
    QPushButton* triads_btn = nullptr;
    QPushButton* clear_button = nullptr;
    QComboBox* midi_dropdown = nullptr;
    QPushButton* refresh_button = nullptr;
    QLabel* result_label = nullptr;

    std::unique_ptr<MidiOutputStream> midi_out;
    std::shared_ptr<MidiInputPort> midi_in;
    std::vector<std::string> midi_ports;

    // The port list's shown text: the chosen port, or empty.
    QString midi_port_var() const;
    // The fill colour of the first key carrying `note` ("white", "black" or "#ff00ff").
    QString key_fill(const std::string& note) const;

    void _on_key_click(QPoint position);
    void _set_key_color(const std::string& note, bool selected);
    void _clear_selection();
    void analyze_chord();
    void toggle_triads();
    void _on_close();

    void _play_note(int pitch_class, int velocity = 127);
    void _stop_note(int pitch_class);
    std::vector<std::string> _get_midi_ports_safe();
    void _delayed_midi_init();
    void _refresh_midi_ports();
    void _on_midi_port_change(int index);
    void start_midi_listener(const std::string& port_name);
    void add_midi_note(int pitch_class);
    // Replaces the selection with these pitch classes (an event's notes), as if clicked.
    // With `names` (the event's names as written), the readout spells its drives so until
    // the selection changes.
    void show_pitch_classes(const std::set<int>& pitch_classes,
                            const WrittenNames* names = nullptr);
    void remove_midi_note(int pitch_class);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void build_midi_row();
    void setup_midi_output();
    void select(int pitch_class);
    void deselect(int pitch_class);
    void show_ports(const std::vector<std::string>& ports);
    void close_midi_input();
    void apply_note_change(NoteChange change);

    Dialogs& dialogs_;
    MidiAvailability midi_;
    KeyboardDevices devices_;
    bool output_subsystem_acquired_ = false;
    bool midi_closed_ = false;
    std::optional<WrittenNames> written_names_;
};

} // namespace tonvale
