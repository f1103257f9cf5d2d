#include "grid_fixture.hpp"
#include "gui/explain/event_details_window.hpp"
#include "gui/explain/score_report_window.hpp"
#include "gui/grid/entropy_review_window.hpp"
#include "gui/settings/settings_window.hpp"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// The laptop's screen of the test platform: 1366 by 768, right of the desktop's.
QScreen* laptop_screen() {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->size() == QSize(1366, 768)) {
            return screen;
        }
    }
    return nullptr;
}

// The whole window, frame and all, lies on the free area of the screen it is on.
::testing::AssertionResult fits_its_screen(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    if (area.contains(window.frameGeometry())) {
        return ::testing::AssertionSuccess();
    }
    const QRect frame = window.frameGeometry();
    return ::testing::AssertionFailure()
           << window.windowTitle().toStdString() << " at " << frame.x() << "," << frame.y() << " "
           << frame.width() << "x" << frame.height() << " outside " << area.width() << "x"
           << area.height() << " at " << area.x() << "," << area.y();
}

// A main window on the laptop's screen with a long score analysed.
struct LaptopFixture : MainWindowFixture {
    LaptopFixture() {
        QScreen* laptop = laptop_screen();
        if (laptop == nullptr) {
            throw std::logic_error("the test platform has no laptop screen");
        }
        window->move(laptop->geometry().topLeft() + QPoint(40, 40));
        window->resize(650, 650);
        QApplication::processEvents();
        load_score(write_score("long.musicxml", long_score()));
    }
    // Forty bars of the two chords.
    static std::string long_score() {
        std::string score = two_chord_score();
        const auto first = score.find("<measure number=\"1\">");
        const auto end = score.find("</part>");
        std::string bars = score.substr(first, end - first);
        const auto second = bars.find("<measure number=\"2\">");
        const std::string later = bars.substr(second);
        for (int bar = 3; bar <= 40; ++bar) {
            std::string copy = later;
            copy.replace(copy.find("number=\"2\""), 10, "number=\"" + std::to_string(bar) + "\"");
            bars += copy;
        }
        return score.substr(0, first) + bars + score.substr(end);
    }
};

TEST(WindowFitTest, EveryWindowFitsTheLaptopScreenItOpensOn) {
    LaptopFixture fixture;
    MidiChordAnalyzer& main = *fixture.window;
    ASSERT_EQ(main.screen(), laptop_screen());
    EXPECT_TRUE(fits_its_screen(main));

    main.settings_btn->click();
    auto settings = open_windows<SettingsWindow>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(fits_its_screen(*settings[0]));
    // The buttons stay below the sections, in sight however far these scroll.
    for (QPushButton* button : {settings[0]->apply_btn, settings[0]->restore_btn}) {
        EXPECT_FALSE(settings[0]->scroll_area->isAncestorOf(button));
        EXPECT_TRUE(button->isVisible());
        const QRect on_screen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(settings[0]->screen()->availableGeometry().contains(on_screen));
    }

    main.show_grid_btn->click();
    ASSERT_NE(main.grid_window(), nullptr);
    auto& grid = *static_cast<GridWindow*>(main.grid_window());
    EXPECT_TRUE(fits_its_screen(grid));
    grid.show_entropy_var->setChecked(true);
    EXPECT_TRUE(fits_its_screen(grid));
    for (EntropyReviewWindow* review : open_windows<EntropyReviewWindow>()) {
        EXPECT_TRUE(fits_its_screen(*review));
    }

    fixture.window->controller().request_event_details(main.session().listed_keys().front());
    ASSERT_NE(main.event_details_window(), nullptr);
    EXPECT_TRUE(fits_its_screen(*main.event_details_window()));
    main.open_score_report();
    ASSERT_NE(main.score_report_window(), nullptr);
    EXPECT_TRUE(fits_its_screen(*main.score_report_window()));
}

TEST(WindowFitTest, ASecondaryWindowReopensWithTheSizeAndPlaceItWasClosedWith) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    MidiChordAnalyzer& main = *fixture.window;
    main.show_grid_btn->click();
    QPointer<QWidget> grid = main.grid_window();
    ASSERT_NE(grid, nullptr);
    grid->setGeometry(QRect(300, 200, 900, 720));
    const QRect closed_with = grid->geometry();
    grid->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.show_grid_btn->click();
    ASSERT_TRUE(grid.isNull());
    ASSERT_NE(main.grid_window(), nullptr);
    EXPECT_EQ(main.grid_window()->geometry(), closed_with);

    main.settings_btn->click();
    auto settings = open_windows<SettingsWindow>();
    ASSERT_EQ(settings.size(), 1u);
    settings[0]->setGeometry(QRect(1000, 100, 400, 700));
    const QRect settings_closed_with = settings[0]->geometry();
    settings[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.settings_btn->click();
    settings = open_windows<SettingsWindow>();
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->geometry(), settings_closed_with);
}

TEST(WindowFitTest, AMinimisedSettingsWindowIsRestoredByItsButtonAndShortcut) {
    MainWindowFixture fixture;
    MidiChordAnalyzer& main = *fixture.window;
    for (QAction* open : {static_cast<QAction*>(nullptr), main.settings_action}) {
        main.settings_btn->click();
        auto settings = open_windows<SettingsWindow>();
        ASSERT_EQ(settings.size(), 1u);
        settings[0]->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(settings[0]->isMinimized());
        if (open != nullptr) {
            open->trigger();
        } else {
            main.settings_btn->click();
        }
        EXPECT_EQ(open_windows<SettingsWindow>(), settings);
        EXPECT_FALSE(settings[0]->isMinimized());
    }
}

TEST(WindowFitTest, EscapeAndCtrlWCloseSecondaryWindows) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    MidiChordAnalyzer& main = *fixture.window;
    // A window deleted on close may be gone once the events are processed.
    const auto close_by = [&](QWidget& window, const QKeySequence& keys) {
        const QPointer<QWidget> watched(&window);
        window.activateWindow();
        // Activation reaches the window asynchronously; a window shortcut needs it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keySequence(&window, keys);
        QApplication::processEvents();
        return watched.isNull() || !watched->isVisible();
    };
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        main.show_grid_btn->click();
        ASSERT_NE(main.grid_window(), nullptr);
        EXPECT_TRUE(close_by(*main.grid_window(), keys)) << keys.toString().toStdString();
        main.settings_btn->click();
        ASSERT_EQ(open_windows<SettingsWindow>().size(), 1u);
        EXPECT_TRUE(close_by(*open_windows<SettingsWindow>()[0], keys));
        main.open_score_report();
        EXPECT_TRUE(close_by(*main.score_report_window(), keys));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(main.isVisible()); // the main window stays
}

TEST(GridTooltipTest, IsAWindowOfItsOwnThatStaysOnTheScreenAndGoesOnScrolling) {
    std::vector<std::pair<FlatSet<std::string>, std::vector<std::string>>> columns(80,
                                                                                   {{"E7"}, {}});
    GridFixture fixture(events_of(columns));
    GridWindow& grid = *fixture.grid;
    fixture.main.window->controller().apply_options(fixture.main.window->session().options(), [&] {
        DisplayOptions display = fixture.main.window->session().display_options();
        display.detailed_tooltips = true;
        return display;
    }());
    QApplication::processEvents();
    // The last drive in view, at the canvas's right edge and the screen's.
    grid.move(grid.screen()->availableGeometry().right() - grid.frameGeometry().width(), 100);
    QApplication::processEvents();
    const int last_x = (grid.canvas->width() - PADDING) / CELL_SIZE * CELL_SIZE - 5;
    grid.on_mouse_move(QPoint(last_x + PADDING / 2, 65 + 2 * CELL_SIZE));
    ASSERT_TRUE(grid.tooltip->isVisible());
    EXPECT_TRUE(grid.tooltip->text().startsWith(QStringLiteral("E7 · Bar")));
    EXPECT_TRUE(grid.tooltip->isWindow());
    EXPECT_TRUE(grid.screen()->availableGeometry().contains(grid.tooltip->frameGeometry()));
    grid.scroll_bar->setValue(grid.scroll_bar->value() + CELL_SIZE);
    EXPECT_FALSE(grid.tooltip->isVisible());
}

TEST(GridLabelsTest, NoColumnLabelIsCutAtTheCanvasEdge) {
    std::vector<std::pair<FlatSet<std::string>, std::vector<std::string>>> columns(120,
                                                                                   {{"C7"}, {}});
    GridFixture fixture(events_of(columns));
    GridWindow& grid = *fixture.grid;
    for (int scroll : {0, 40, 57, 63, 1250, 3000, grid.scroll_bar->maximum()}) {
        grid.scroll_bar->setValue(scroll);
        const PlacedLabels placed = grid.visible_column_labels();
        ASSERT_FALSE(placed.labels.empty()) << scroll;
        for (const PlacedLabel& label : placed.labels) {
            EXPECT_GE(label.box.left(), 0) << scroll << " " << label.text.toStdString();
            EXPECT_LE(label.box.right(), grid.canvas->width())
                << scroll << " " << label.text.toStdString();
        }
    }
}

} // namespace
} // namespace tonvale::testing
