#include "gui/keyboard/embedded_midi_keyboard.hpp"

#include "base/error.hpp"
#include "gui/keyboard/key_canvas_view.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/look.hpp"
#include "harmony/note_table.hpp"
#include "midi/chord_readout.hpp"
#include "midi/debug_log.hpp"
#include "results/results_listing.hpp"
#include "session/analysis_session.hpp"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>
#include <typeinfo>

namespace tonvale {

namespace {

bool is_letter_name(const std::string& note) {
    return note.size() == 1 && note[0] >= 'A' && note[0] <= 'G';
}

QString port_list_text(const std::vector<std::string>& ports) {
    std::string text = "[";
    for (std::size_t i = 0; i < ports.size(); ++i) {
        text += (i == 0 ? "'" : ", '") + ports[i] + "'";
    }
    return QString::fromStdString(text + "]");
}

QString control_button_style() {
    return QStringLiteral("QPushButton { border: none; color: white; background: #444444;"
                          " padding: 5px 12px; }"
                          "QPushButton:pressed { color: white; background: #666666; }");
}

std::vector<KeyShape> all_keys(const std::vector<KeyShape>& white,
                               const std::vector<KeyShape>& black) {
    std::vector<KeyShape> keys = white;
    keys.insert(keys.end(), black.begin(), black.end());
    return keys;
}

} // namespace

EmbeddedMidiKeyboard::EmbeddedMidiKeyboard(const AnalysisSession* session, Dialogs& dialogs,
                                           MidiAvailability midi, KeyboardDevices devices,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), session(session), white_keys_rects(white_key_shapes()),
      black_keys_rects(black_key_shapes()), dialogs_(dialogs), midi_(midi),
      devices_(std::move(devices)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("🎹 Embedded Keyboard"));
    setObjectName(QStringLiteral("EmbeddedMidiKeyboard"));
    setStyleSheet(QStringLiteral("#EmbeddedMidiKeyboard { background: black; }"));
    setAttribute(Qt::WA_StyledBackground);

    setup_midi_output();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(10);
    canvas = new KeyCanvasView(all_keys(white_keys_rects, black_keys_rects), this);
    connect(canvas, &KeyCanvasView::clicked, this, &EmbeddedMidiKeyboard::_on_key_click);
    layout->addWidget(canvas, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    build_controls();
    build_midi_row();

    result_label = new QLabel(this);
    result_label->setFont(ui_font(12));
    result_label->setStyleSheet(QStringLiteral("color: white; background: black;"));
    result_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_label->setWordWrap(true);
    result_label->setMaximumWidth(600);
    layout->addSpacing(10);
    layout->addWidget(result_label, 0, Qt::AlignHCenter);
    layout->addSpacing(5);
    layout->addStretch(1);

    if (midi_.MIDI_INPUT_AVAILABLE) {
        QTimer::singleShot(100, this, &EmbeddedMidiKeyboard::_delayed_midi_init);
    }
}

EmbeddedMidiKeyboard::~EmbeddedMidiKeyboard() {
    _on_close();
}

void EmbeddedMidiKeyboard::build_controls() {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(0);
    const bool macos = running_on_macos();
    triads_btn = new QPushButton(QStringLiteral("Include triads: ON"), this);
    triads_btn->setFont(ui_font(10, !macos));
    clear_button = new QPushButton(QStringLiteral("Clear"), this);
    clear_button->setFont(ui_font(11, !macos));
    for (QPushButton* button : {triads_btn, clear_button}) {
        button->setStyleSheet(macos ? QStringLiteral("QPushButton { padding: 5px 12px; }")
                                    : control_button_style());
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(triads_btn, &QPushButton::clicked, this, &EmbeddedMidiKeyboard::toggle_triads);
    connect(clear_button, &QPushButton::clicked, this, &EmbeddedMidiKeyboard::_clear_selection);
    row->addStretch(1);
    row->addSpacing(10);
    row->addWidget(triads_btn);
    row->addSpacing(20);
    row->addWidget(clear_button);
    row->addSpacing(10);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void EmbeddedMidiKeyboard::build_midi_row() {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(5);
    auto* label = new QLabel(QStringLiteral("MIDI Input:"), this);
    label->setFont(ui_font(10));
    label->setStyleSheet(QStringLiteral("color: white; background: black;"));
    midi_dropdown = new QComboBox(this);
    midi_dropdown->setEditable(false);
    midi_dropdown->setMinimumContentsLength(40);
    midi_dropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(midi_dropdown, &QComboBox::activated, this,
            &EmbeddedMidiKeyboard::_on_midi_port_change);
    refresh_button = new QPushButton(QStringLiteral("↻"), this);
    refresh_button->setFont(ui_font(8));
    refresh_button->setFixedWidth(refresh_button->fontMetrics().horizontalAdvance('0') * 3 + 8);
    connect(refresh_button, &QPushButton::clicked, this,
            &EmbeddedMidiKeyboard::_refresh_midi_ports);
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(midi_dropdown);
    row->addWidget(refresh_button);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

QString EmbeddedMidiKeyboard::midi_port_var() const {
    return midi_dropdown->currentText();
}

QString EmbeddedMidiKeyboard::key_fill(const std::string& note) const {
    for (std::size_t i = 0; i < canvas->keys().size(); ++i) {
        const auto& names = canvas->keys()[i].names;
        if (std::find(names.begin(), names.end(), note) != names.end()) {
            return canvas->fill(i);
        }
    }
    return {};
}

void EmbeddedMidiKeyboard::_on_key_click(QPoint position) {
    const KeyShape* key = key_at(white_keys_rects, black_keys_rects, position.x(), position.y());
    if (key == nullptr) {
        return;
    }
    std::optional<int> pitch_class = note_to_semitone(key->names.front());
    if (!pitch_class) {
        return;
    }
    written_names_.reset();
    if (selected_notes.contains(*pitch_class)) {
        deselect(*pitch_class);
    } else if (selected_notes.size() >= MAX_SELECTED_NOTES) {
        dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Limit Reached"),
                              QStringLiteral("Maximum 10 notes can be selected."));
    } else {
        select(*pitch_class);
    }
}

void EmbeddedMidiKeyboard::select(int pitch_class) {
    selected_notes.insert(pitch_class);
    _set_key_color(semitone_to_note(pitch_class), true);
    _play_note(pitch_class);
    analyze_chord();
}

void EmbeddedMidiKeyboard::deselect(int pitch_class) {
    selected_notes.erase(pitch_class);
    _set_key_color(semitone_to_note(pitch_class), false);
    _stop_note(pitch_class);
    analyze_chord();
}

void EmbeddedMidiKeyboard::_set_key_color(const std::string& note, bool selected) {
    for (std::size_t i = 0; i < canvas->keys().size(); ++i) {
        const auto& names = canvas->keys()[i].names;
        if (std::find(names.begin(), names.end(), note) != names.end()) {
            canvas->set_fill(i, selected               ? QStringLiteral("#ff00ff")
                                : is_letter_name(note) ? QStringLiteral("white")
                                                       : QStringLiteral("black"));
            return;
        }
    }
}

void EmbeddedMidiKeyboard::_clear_selection() {
    written_names_.reset();
    for (int pitch_class : selected_notes) {
        _stop_note(pitch_class);
    }
    selected_notes.clear();
    for (std::size_t i = 0; i < canvas->keys().size(); ++i) {
        canvas->set_fill(i, is_letter_name(canvas->keys()[i].names.front())
                                ? QStringLiteral("white")
                                : QStringLiteral("black"));
    }
    result_label->setText(QString());
}

void EmbeddedMidiKeyboard::analyze_chord() {
    try {
        const std::optional<StrengthMap>* strength_map =
            session != nullptr ? &session->options().custom_strength_map : nullptr;
        const std::string readout =
            tonvale::analyze_chord(selected_notes, include_triads_var, strength_map);
        result_label->setText(QString::fromStdString(
            written_names_ ? typeset_names_in(readout, &*written_names_) : readout));
    } catch (const std::exception& error) {
        print_diagnostic(std::string("Error in keyboard chord analysis: ") + error.what());
        print_diagnostic(std::string("Full traceback: ") + typeid(error).name() + ": " +
                         error.what());
        result_label->setText(QString::fromUtf8(READOUT_ERROR.data(), READOUT_ERROR.size()));
    }
}

void EmbeddedMidiKeyboard::toggle_triads() {
    include_triads_var = !include_triads_var;
    triads_btn->setText(include_triads_var ? QStringLiteral("Include triads: ON")
                                           : QStringLiteral("Include triads: OFF"));
    analyze_chord();
}

void EmbeddedMidiKeyboard::closeEvent(QCloseEvent* event) {
    _on_close();
    event->accept();
}

void EmbeddedMidiKeyboard::_on_close() {
    if (midi_closed_) {
        return;
    }
    midi_closed_ = true;
    if (midi_out) {
        try {
            midi_out->close();
        } catch (const std::exception&) {
        }
        midi_out.reset();
    }
    if (output_subsystem_acquired_) {
        devices_.output->release();
        output_subsystem_acquired_ = false;
    }
    close_midi_input();
}

void EmbeddedMidiKeyboard::setup_midi_output() {
    if (!midi_.MIDI_OUTPUT_AVAILABLE || !devices_.output || !devices_.output->acquire()) {
        return;
    }
    output_subsystem_acquired_ = true;
    try {
        midi_out = devices_.output->device().open_default_output();
    } catch (const std::exception&) {
        midi_out.reset();
    }
}

void EmbeddedMidiKeyboard::_play_note(int pitch_class, int velocity) {
    if (!midi_out) {
        return;
    }
    try {
        midi_out->send(NOTE_ON_STATUS, static_cast<std::uint8_t>(60 + pitch_class),
                       static_cast<std::uint8_t>(velocity));
    } catch (const std::exception&) {
    }
}

void EmbeddedMidiKeyboard::_stop_note(int pitch_class) {
    if (!midi_out) {
        return;
    }
    try {
        midi_out->send(NOTE_OFF_STATUS, static_cast<std::uint8_t>(60 + pitch_class), 0);
    } catch (const std::exception&) {
    }
}

std::vector<std::string> EmbeddedMidiKeyboard::_get_midi_ports_safe() {
    try {
        if (!devices_.input) {
            throw Error("no MIDI input device");
        }
        std::vector<std::string> ports = devices_.input->list_ports();
        debug_log("MIDI Debug: Found " + std::to_string(ports.size()) +
                  " MIDI ports: " + port_list_text(ports).toStdString());
        return ports;
    } catch (const std::exception& error) {
        debug_log(std::string("MIDI Debug: Error getting MIDI ports: ") + error.what());
        return {};
    }
}

void EmbeddedMidiKeyboard::show_ports(const std::vector<std::string>& ports) {
    midi_ports = ports;
    QSignalBlocker blocker(midi_dropdown);
    midi_dropdown->clear();
    for (const std::string& port : ports) {
        midi_dropdown->addItem(QString::fromStdString(port));
    }
    midi_dropdown->setCurrentIndex(ports.empty() ? -1 : 0);
}

void EmbeddedMidiKeyboard::_delayed_midi_init() {
    show_ports(_get_midi_ports_safe());
    if (!midi_ports.empty()) {
        start_midi_listener(midi_ports.front());
    }
}

void EmbeddedMidiKeyboard::_refresh_midi_ports() {
    if (!midi_.MIDI_INPUT_AVAILABLE) {
        return;
    }
    show_ports(_get_midi_ports_safe());
    if (!midi_ports.empty()) {
        close_midi_input();
        start_midi_listener(midi_ports.front());
    }
}

void EmbeddedMidiKeyboard::_on_midi_port_change(int index) {
    if (index < 0 || index >= static_cast<int>(midi_ports.size())) {
        return;
    }
    close_midi_input();
    start_midi_listener(midi_ports[static_cast<std::size_t>(index)]);
}

void EmbeddedMidiKeyboard::close_midi_input() {
    if (!midi_in) {
        return;
    }
    try {
        midi_in->close();
    } catch (const std::exception&) {
    }
    midi_in.reset();
}

void EmbeddedMidiKeyboard::start_midi_listener(const std::string& port_name) {
    std::shared_ptr<MidiInputPort> port;
    try {
        if (!devices_.input) {
            throw Error("no MIDI input device");
        }
        port = devices_.input->open_port(port_name);
    } catch (const std::exception& error) {
        print_diagnostic(std::string("Failed to open MIDI input port: ") + error.what());
        return;
    }
    midi_in = port;
    // The loop owns its port and knows the window only through a guarded pointer that
    // is read on the user interface thread, so a closed window is simply skipped. The
    // thread is detached: the program never waits for it.
    QPointer<EmbeddedMidiKeyboard> window(this);
    std::thread([port, window] {
        midi_loop(
            *port,
            [window](NoteChange change) {
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [window, change] {
                        if (window) {
                            window->apply_note_change(change);
                        }
                    },
                    Qt::QueuedConnection);
            },
            diagnostic_stream());
    }).detach();
}

void EmbeddedMidiKeyboard::apply_note_change(NoteChange change) {
    if (change.on) {
        add_midi_note(change.pitch_class);
    } else {
        remove_midi_note(change.pitch_class);
    }
}

void EmbeddedMidiKeyboard::add_midi_note(int pitch_class) {
    written_names_.reset();
    if (selected_notes.contains(pitch_class) || selected_notes.size() >= MAX_SELECTED_NOTES) {
        return;
    }
    select(pitch_class);
}

void EmbeddedMidiKeyboard::show_pitch_classes(const std::set<int>& pitch_classes,
                                              const WrittenNames* names) {
    _clear_selection();
    if (names != nullptr) {
        written_names_ = *names;
    }
    for (int pitch_class : pitch_classes) {
        if (selected_notes.size() >= MAX_SELECTED_NOTES) {
            break;
        }
        select(pitch_class);
    }
}

void EmbeddedMidiKeyboard::remove_midi_note(int pitch_class) {
    written_names_.reset();
    if (selected_notes.contains(pitch_class)) {
        deselect(pitch_class);
    }
}

} // namespace tonvale
