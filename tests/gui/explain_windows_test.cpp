#include "gui/explain/event_details_window.hpp"
#include "gui/explain/score_report_window.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "render/grid_layout.hpp"
#include "test_support.hpp"
#include "widget_test_support.hpp"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using testing::MainWindowFixture;
using testing::open_windows;
using testing::two_chord_score;

// Opens the grid and clicks the column of the `column`-th listed event.
GridWindow& click_column(MainWindowFixture& fixture, int column) {
    fixture.window->show_grid_btn->click();
    auto* grid = qobject_cast<GridWindow*>(fixture.window->grid_window());
    QTest::mouseClick(
        grid->canvas, Qt::LeftButton, Qt::NoModifier,
        QPoint(PADDING + column * CELL_SIZE + CELL_SIZE / 2 - grid->canvas->scroll_x(),
               PADDING + 10));
    return *grid;
}

QString cell(const QTableWidget& table, int row, int column) {
    return table.item(row, column) != nullptr ? table.item(row, column)->text() : QString();
}

TEST(EventDetailsWindowTest, AGridColumnClickOpensTheEventsNotesAndStrengths) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    GridWindow& grid = click_column(fixture, 0);
    auto details = open_windows<EventDetailsWindow>();
    ASSERT_EQ(details.size(), 1u);
    EventDetailsWindow& window = *details.front();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Event Details — two.musicxml"));
    EXPECT_EQ(window.place_label->text(),
              QStringLiteral("Bar 1, Beat 1 (4/4) · printed measure 1, beat 1"));
    ASSERT_EQ(window.notes_table->rowCount(), 4);
    // C3 E4 G4 B-flat4 of the piano, each found at the onset.
    EXPECT_EQ(cell(*window.notes_table, 0, 0), QStringLiteral("P1 (Piano)"));
    EXPECT_EQ(cell(*window.notes_table, 0, 5), QStringLiteral("C3"));
    EXPECT_EQ(cell(*window.notes_table, 3, 5), QStringLiteral("A♯4"));
    EXPECT_EQ(cell(*window.notes_table, 3, 7), QStringLiteral("onset"));
    EXPECT_TRUE(window.strengths_text->toPlainText().contains(QStringLiteral("C7: base ")));

    // The arrow keys step through the listed events and the grid follows; a second click
    // on the grid shows its event in the same window.
    const std::vector<EventKey>& keys = fixture.window->session().listed_keys();
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_EQ(window.shown_event(), keys[1]);
    EXPECT_EQ(grid.selected_event(), keys[1]);
    EXPECT_FALSE(window.next_btn->isEnabled());
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(window.shown_event(), keys[0]);
    click_column(fixture, 1);
    EXPECT_EQ(open_windows<EventDetailsWindow>().size(), 1u);
    EXPECT_EQ(window.shown_event(), keys[1]);
}

TEST(EventDetailsWindowTest, ShowsTheNotesOnTheKeyboardAndFollowsANewAnalysis) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    const EventKey first = fixture.window->session().listed_keys().front();
    fixture.window->open_event_details(first);
    EventDetailsWindow& window = *fixture.window->event_details_window();
    window.keyboard_btn->click();
    auto keyboards = open_windows<EmbeddedMidiKeyboard>();
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(keyboards.front()->selected_notes, (std::set<int>{0, 4, 7, 10}));
    window.keyboard_btn->click();
    EXPECT_EQ(open_windows<EmbeddedMidiKeyboard>().size(), 1u);

    // An analysis file keeps no notes: the window says so instead of showing any.
    const auto analysis = fixture.folder / "two.txt";
    fixture.window->session().save_analysis_file(analysis);
    fixture.window->load_analysis_file(analysis);
    EXPECT_EQ(window.shown_event(), first);
    EXPECT_EQ(window.notes_table->rowCount(), 0);
    EXPECT_TRUE(window.notes_table->toolTip().contains(QStringLiteral("keeps no notes")));
    EXPECT_FALSE(window.keyboard_btn->isEnabled());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Event Details — two.txt"));
}

// A's Total of 247 counts what the events before it gave (repetition, resolutions); its
// shading score of 75 is the event's own. Event Details gives the Total, then the shading
// score, names that once, rounds what the listing rounds and says which entropy the grid's
// graph draws.
TEST(EventDetailsWindowTest, StrengthsShowTheTotalThenTheShadingScoreRounded) {
    if (testing::corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    MainWindowFixture fixture;
    fixture.load_score(testing::corpus_dir() / "bach-chorales" / "B001.musicxml");
    fixture.window->open_event_details(EventKey{8, 2, "4/4"});
    const QString text = fixture.window->event_details_window()->strengths_text->toPlainText();
    const auto count = [&text](const QString& part) { return text.count(part); };
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "A: base 42 + Factor 3 (Drive Repetition) 160 + Factor 4 (Proportional Resolution) 12 + "
        "Factor 7a (Root Doubled) 33 = 247\n")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("3 of the 13 resolutions so far from A: 50 × 3/13 ≈ 12\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("F♯m7: base 70 + ")));
    EXPECT_FALSE(text.contains(QStringLiteral("7.69")));
    EXPECT_FALSE(text.contains(QStringLiteral("F#")));
    EXPECT_EQ(count(QStringLiteral("    shading score 75\n")), 1);
    EXPECT_EQ(count(QStringLiteral("    shading score 140\n")), 1);
    EXPECT_EQ(count(QStringLiteral("Shading score: ")), 1);
    EXPECT_EQ(count(QStringLiteral("the event's own factors")), 0);
    EXPECT_TRUE(text.contains(
        QStringLiteral("Entropy of the shading scores: 1.000 bits (A 75, share 0.500; F♯m7 140, "
                       "share 0.500)\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Entropy the grid's graph draws, of the bases with "
                                             "Factor 2: 0.954 bits (A 42, share 0.375; F♯m7 70, "
                                             "share 0.625)\n")))
        << text.toStdString();
}

TEST(ScoreReportWindowTest, OpensFromTheViewMenuAndFollowsLoads) {
    MainWindowFixture fixture;
    EXPECT_FALSE(fixture.window->score_report_action->isEnabled());
    EXPECT_TRUE(fixture.window->import_label->isHidden());
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    ASSERT_TRUE(fixture.window->score_report_action->isEnabled());
    fixture.window->score_report_action->trigger();
    auto reports = open_windows<ScoreReportWindow>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front()->windowTitle(), QStringLiteral("Score Report — two.musicxml"));
    const QString first = reports.front()->report_text->toPlainText();
    EXPECT_TRUE(first.contains(QStringLiteral("P1")));
    EXPECT_TRUE(fixture.window->import_label->isHidden());

    // A backup past the start of a measure: the reader stops it there and the main window
    // says that it corrected the score.
    std::string backed_up = two_chord_score();
    const std::string bar_line = "</measure><measure number=\"2\">";
    backed_up.insert(backed_up.find(bar_line), "<backup><duration>8</duration></backup>");
    fixture.load_score(fixture.write_score("backed-up.musicxml", backed_up));
    EXPECT_EQ(reports.front()->windowTitle(), QStringLiteral("Score Report — backed-up.musicxml"));
    EXPECT_NE(reports.front()->report_text->toPlainText(), first);
    EXPECT_FALSE(fixture.window->import_label->isHidden());
    EXPECT_FALSE(fixture.window->import_label->text().isEmpty());
}

} // namespace
} // namespace tonvale
