#pragma once

#include "gui/grid/grid_window.hpp"
#include "widget_test_support.hpp"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QXmlStreamReader>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tonvale::testing {

// One event per bar from bar `first_bar` on, each with its chords and basses.
inline EventMap
events_of(const std::vector<std::pair<FlatSet<std::string>, std::vector<std::string>>>& columns,
          int first_bar = 1) {
    EventMap events;
    int bar = first_bar;
    for (const auto& [chords, basses] : columns) {
        events[{bar++, 1, "4/4"}] = EventRecord{chords, basses, {}};
    }
    return events;
}

// The main window's session holding `events`, each listed as it is.
inline void hold_events(MidiChordAnalyzer& window, const EventMap& events) {
    SessionController& controller = window.controller();
    AnalysisOptions options = controller.session().options();
    options.remove_repeats = false;
    controller.apply_options(options, controller.session().display_options());
    controller.load_events(EventSequence(events.begin(), events.end()));
}

// The text of every <text> element of an SVG document, in the order drawn, or the
// parser's error.
inline QStringList svg_texts(const std::string& svg) {
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QStringLiteral("text")) {
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    if (reader.hasError()) {
        return {QStringLiteral("error: ") + reader.errorString()};
    }
    return texts;
}

// A grid window on the main window's session, shown.
struct GridFixture {
    explicit GridFixture(const EventMap& events, bool with_assets = true) : main(with_assets) {
        hold_events(*main.window, events);
        open();
    }
    // The grid of a score loaded as "Load XML" does.
    explicit GridFixture(const std::filesystem::path& score) {
        main.load_score(score);
        open();
    }
    ~GridFixture() {
        if (grid) {
            grid->close();
        }
        QApplication::processEvents();
    }
    void open() {
        grid = new GridWindow(main.window->controller(), main.dialogs, main.window.get());
        grid->show();
        QApplication::processEvents();
    }
    QImage canvas_image() {
        QApplication::processEvents();
        return grid->canvas->grab().toImage();
    }
    QColor pixel(int x, int y) { return canvas_image().pixelColor(x, y); }

    MainWindowFixture main;
    QPointer<GridWindow> grid;
};

} // namespace tonvale::testing
