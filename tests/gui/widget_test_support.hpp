#pragma once

#include "base/resource_path.hpp"
#include "fake_dialogs.hpp"
#include "gui/main/midi_chord_analyzer.hpp"
#include "test_support.hpp"

#include <QApplication>
#include <QSettings>
#include <QTextEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <ostream>

// Lets GoogleTest print the texts it compares.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tonvale::testing {

// A path as the fake dialogs answer it.
inline QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A two-bar score in 4/4: a C7 chord (C E G Bb) for a whole bar, then an F major chord.
inline std::string two_chord_score() {
    auto note = [](const char* step, int alter, int octave, bool chord) {
        std::string text = "<note>";
        if (chord) {
            text += "<chord/>";
        }
        text += std::string("<pitch><step>") + step + "</step>";
        if (alter != 0) {
            text += "<alter>" + std::to_string(alter) + "</alter>";
        }
        text += "<octave>" + std::to_string(octave) +
                "</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type></note>";
        return text;
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\">"
           "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\"><attributes><divisions>1</divisions>"
           "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>" +
           note("C", 0, 3, false) + note("E", 0, 4, true) + note("G", 0, 4, true) +
           note("B", -1, 4, true) + "</measure><measure number=\"2\">" + note("F", 0, 3, false) +
           note("A", 0, 4, true) + note("C", 0, 5, true) + "</measure></part></score-partwise>\n";
}

// A main window whose dialogs the test answers, with the resource folder pointed at the
// built program's assets (or at an empty folder, for the fallbacks).
struct MainWindowFixture {
    explicit MainWindowFixture(bool with_assets = true) {
        // Windows open where their builders put them, not where an earlier test left them.
        QSettings().remove(QStringLiteral("windows"));
        set_base_directory(with_assets ? std::filesystem::path(TONVALE_APP_DIR)
                                       : empty_folder.path());
        window = std::make_unique<MidiChordAnalyzer>(dialogs, MidiAvailability{});
        window->show();
    }
    ~MainWindowFixture() {
        window.reset();
        QApplication::processEvents();
    }

    std::filesystem::path write_score(const std::string& name, const std::string& content) {
        auto path = folder / name;
        write_file(path, content);
        return path;
    }

    // Chooses `path` in the "Load XML" dialog and presses the button.
    void load_score(const std::filesystem::path& path);

    QString results() const { return window->result_text->toPlainText(); }

    TempDir folder;
    TempDir empty_folder;
    FakeDialogs dialogs;
    std::unique_ptr<MidiChordAnalyzer> window;
};

// Top-level widgets of type T that are still open.
template <typename T> std::vector<T*> open_windows() {
    std::vector<T*> found;
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible()) {
            found.push_back(typed);
        }
    }
    return found;
}

} // namespace tonvale::testing
