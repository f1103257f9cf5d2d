#include "gui/main/midi_chord_analyzer.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/qt_dialogs.hpp"
#include "midi/debug_log.hpp"
#include "midi/midi_probe.hpp"

#include <QApplication>
#include <QStringList>
#include <QSysInfo>

#include <filesystem>
#include <iostream>
#include <string_view>

namespace {

const char* const USAGE = R"(Usage: tonvale [SCORE]

Harmonic analysis of MusicXML scores: the desktop program. With a SCORE (.xml,
.musicxml or .mxl) it opens and analyses that score at start-up.

Options:
  --help       show this text
  --version    print the version

Keys:
  Ctrl+L       go to a bar (View menu)
  Up, Down     step the marked line of the listing
  Left, Right  step the marked column of the grid (Home, End: the first, the last)
  Ctrl+9       fit the whole grid into its window
  Esc, Ctrl+W  close a secondary window
)";

const char* flag_text(bool value) {
    return value ? "True" : "False";
}

} // namespace

int main(int argc, char** argv) {
    // Answered before Qt looks for a display, so that they work without one.
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--version") {
        std::cout << "tonvale " TONVALE_VERSION "\n";
        return 0;
    }
    if (first == "--help" || first == "-h") {
        std::cout << USAGE;
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonvale"));
    // Lets the desktop (Wayland in particular) match the window with tonvale.desktop
    // and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tonvale"));

    tonvale::MidiAvailability midi = tonvale::probe_midi(tonvale::diagnostic_stream());

    tonvale::debug_log("=== Application Starting ===");
    tonvale::debug_log("Runtime: Qt " + std::string(qVersion()) + ", C++ " +
                       std::to_string(__cplusplus));
    tonvale::debug_log("Platform: " + QSysInfo::prettyProductName().toStdString() + " (" +
                       QSysInfo::kernelType().toStdString() + " " +
                       QSysInfo::kernelVersion().toStdString() + ", " +
                       QSysInfo::currentCpuArchitecture().toStdString() + ")");
    tonvale::debug_log(std::string("MIDI_INPUT_AVAILABLE: ") +
                       flag_text(midi.MIDI_INPUT_AVAILABLE));
    tonvale::debug_log(std::string("MIDI_OUTPUT_AVAILABLE: ") +
                       flag_text(midi.MIDI_OUTPUT_AVAILABLE));

    tonvale::QtDialogs dialogs;
    tonvale::MidiChordAnalyzer window(dialogs, midi);
    window.show();

    // A score named on the command line (or handed over by the desktop) opens at once.
    QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        window.open_score(std::filesystem::path(arguments.at(1).toStdU16String()));
    }
    return QApplication::exec();
}
