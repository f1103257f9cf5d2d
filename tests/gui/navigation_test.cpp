#include "grid_fixture.hpp"

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// `bars` bars of `per_bar` events each, every event a C7.
EventMap bars_of(int bars, int per_bar) {
    EventMap events;
    for (int bar = 1; bar <= bars; ++bar) {
        for (int beat = 1; beat <= per_bar; ++beat) {
            events[{bar, beat, "4/4"}] = EventRecord{{"C7"}, {}, {}};
        }
    }
    return events;
}

// The line of the listing that is marked, or -1.
int marked_line(const MidiChordAnalyzer& window) {
    const auto marks = window.result_text->extraSelections();
    return marks.isEmpty() ? -1 : marks.first().cursor.blockNumber();
}

TEST(GridNavigationTest, FitToWindowShowsEveryColumnUntilAZoomStep) {
    GridFixture fixture(bars_of(300, 2));
    GridWindow& grid = *fixture.grid;
    ASSERT_GT(grid.scroll_bar->maximum(), 0);
    grid.fit_action->trigger();
    EXPECT_TRUE(grid.fits_window());
    EXPECT_EQ(grid.scroll_bar->maximum(), 0);
    EXPECT_LE(grid.zoom_x() * (2 * PADDING + 600 * CELL_SIZE), grid.canvas->width() + 0.5);
    EXPECT_FALSE(grid.vertical_scroll_bar->isVisible());
    EXPECT_FALSE(grid.visible_column_labels().labels.empty());
    // Still fitting after the window changes size.
    grid.resize(grid.width() - 100, grid.height());
    QApplication::processEvents();
    EXPECT_EQ(grid.scroll_bar->maximum(), 0);
    grid.zoom_in_action->trigger();
    EXPECT_FALSE(grid.fits_window());
    EXPECT_GT(grid.scroll_bar->maximum(), 0);
}

TEST(GridNavigationTest, FaintLinesMarkTheColumnsWhereABarStarts) {
    GridFixture fixture(bars_of(3, 2));
    const QColor grid_line(QStringLiteral("#ddd"));
    const QColor bar_line(QStringLiteral("#a8a8a8"));
    // Columns 0 and 1 lie in bar 1, 2 and 3 in bar 2, 4 and 5 in bar 3.
    EXPECT_EQ(fixture.pixel(PADDING + CELL_SIZE, 100), grid_line);
    EXPECT_EQ(fixture.pixel(PADDING + 2 * CELL_SIZE, 100), bar_line);
    EXPECT_EQ(fixture.pixel(PADDING + 3 * CELL_SIZE, 100), grid_line);
    EXPECT_EQ(fixture.pixel(PADDING + 4 * CELL_SIZE, 100), bar_line);
}

TEST(GridNavigationTest, ArrowKeysStepTheMarkedColumnAndTheListingLine) {
    GridFixture fixture(bars_of(4, 2));
    GridWindow& grid = *fixture.grid;
    MidiChordAnalyzer& main = *fixture.main.window;
    const std::vector<EventKey>& keys = main.session().listed_keys();
    ASSERT_EQ(keys.size(), 8u);
    grid.activateWindow();
    QApplication::processEvents();
    const auto press = [&](QWidget& window, Qt::Key key) {
        QTest::keyClick(&window, key);
        QApplication::processEvents();
    };
    press(grid, Qt::Key_Right); // nothing marked: the first column
    EXPECT_EQ(grid.selected_event(), keys[0]);
    EXPECT_EQ(marked_line(main), 0);
    press(grid, Qt::Key_Right);
    press(grid, Qt::Key_Right);
    EXPECT_EQ(grid.selected_event(), keys[2]);
    EXPECT_EQ(marked_line(main), 2);
    press(grid, Qt::Key_Left);
    EXPECT_EQ(grid.selected_event(), keys[1]);
    press(grid, Qt::Key_End);
    EXPECT_EQ(grid.selected_event(), keys[7]);
    EXPECT_EQ(marked_line(main), 7);
    press(grid, Qt::Key_Right); // no further than the last
    EXPECT_EQ(grid.selected_event(), keys[7]);
    press(grid, Qt::Key_Home);
    EXPECT_EQ(grid.selected_event(), keys[0]);

    // Up and Down in the listing move the grid's mark.
    main.activateWindow();
    QApplication::processEvents();
    press(*main.result_text, Qt::Key_Down);
    press(*main.result_text, Qt::Key_Down);
    EXPECT_EQ(marked_line(main), 2);
    EXPECT_EQ(grid.selected_event(), keys[2]);
    press(*main.result_text, Qt::Key_Up);
    EXPECT_EQ(grid.selected_event(), keys[1]);
    press(*main.result_text, Qt::Key_Up);
    press(*main.result_text, Qt::Key_Up); // no further than the first
    EXPECT_EQ(marked_line(main), 0);
}

TEST(GridNavigationTest, GoToBarMarksTheBarsFirstEventInEveryView) {
    GridFixture fixture(bars_of(4, 2));
    MidiChordAnalyzer& main = *fixture.main.window;
    ASSERT_TRUE(main.go_to_bar_action->isEnabled());
    EXPECT_EQ(main.go_to_bar_action->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    fixture.main.dialogs.text_answers = {QStringLiteral("3")};
    main.go_to_bar_action->trigger();
    EXPECT_EQ(fixture.grid->selected_event(), (EventKey{3, 1, "4/4"}));
    EXPECT_EQ(marked_line(main), 4);
    EXPECT_EQ(fixture.main.dialogs.questions.back().title, QStringLiteral("Go to Bar"));

    fixture.main.dialogs.messages.clear();
    fixture.main.dialogs.text_answers = {QStringLiteral("9")};
    main.go_to_bar_action->trigger();
    ASSERT_EQ(fixture.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.main.dialogs.messages[0].text, QStringLiteral("No listed event in bar 9."));
    EXPECT_EQ(fixture.grid->selected_event(), (EventKey{3, 1, "4/4"}));
}

TEST(ScoreExportsTest, EventsCsvIsTheFolderAnalysisTableOfTheScore) {
    MainWindowFixture fixture;
    TempDir scores;
    const auto score = scores / "two.musicxml";
    write_file(score, two_chord_score());
    fixture.load_score(score);
    ASSERT_TRUE(fixture.window->export_events_csv_action->isEnabled());
    const auto target = fixture.folder / "two-events.csv";
    fixture.dialogs.save_answers.push_back(qpath(target));
    fixture.window->export_events_csv_action->trigger();
    EXPECT_EQ(fixture.dialogs.questions.back().proposed_name, QStringLiteral("two-events.csv"));
    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.dialogs.messages[0].title, QStringLiteral("Export Successful"));

    TempDir tables;
    const CommandResult corpus =
        run_command(std::string(TONVALE_CLI) + " corpus '" + scores.path().string() + "' --out '" +
                    tables.path().string() + "' --quiet");
    ASSERT_EQ(corpus.status, 0) << corpus.err;
    EXPECT_EQ(read_file(target), read_file(tables / "events.csv"));
}

TEST(ScoreExportsTest, AnnotatedScoreOffersTheCommandLinesChoices) {
    MainWindowFixture fixture;
    const auto score = fixture.write_score("two.musicxml", two_chord_score());
    fixture.load_score(score);
    AnnotationOptions chosen;
    chosen.part_id = "P1";
    chosen.show_strength = true;
    chosen.mark_non_drive_events = true;
    fixture.dialogs.annotation_answers = {chosen};
    const auto target = fixture.folder / "two-tonvale.musicxml";
    fixture.dialogs.save_answers.push_back(qpath(target));
    fixture.window->export_annotated_btn->click();
    ASSERT_EQ(fixture.dialogs.annotation_questions.size(), 1u);
    ASSERT_EQ(fixture.dialogs.annotation_questions[0].size(), 1u);
    EXPECT_EQ(fixture.dialogs.annotation_questions[0][0].name, "Piano");

    const auto expected = fixture.folder / "cli.musicxml";
    const CommandResult cli = run_command(
        std::string(TONVALE_CLI) + " analyze '" + score.string() + "' --annotate '" +
        expected.string() + "' --annotate-part P1 --annotate-strength --annotate-non-drive");
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(read_file(target), read_file(expected));

    // Cancelled choices ask for no file.
    const std::size_t asked = fixture.dialogs.questions.size();
    fixture.dialogs.annotation_answers = {std::nullopt};
    fixture.window->export_annotated_btn->click();
    EXPECT_EQ(fixture.dialogs.questions.size(), asked);
}

TEST(ScoreExportsTest, ThePdfBeginsWithATitlePageOnlyWhenAskedTo) {
    MainWindowFixture fixture;
    std::string score = two_chord_score();
    const std::string root = "<score-partwise version=\"4.0\">";
    score.replace(score.find(root), root.size(),
                  root + "<work><work-title>Little Chorale</work-title></work><identification>"
                         "<creator type=\"composer\">J. S. Bach</creator></identification>");
    fixture.load_score(fixture.write_score("two.musicxml", score));
    const auto plain = fixture.folder / "plain.pdf";
    const auto titled = fixture.folder / "titled.pdf";
    fixture.dialogs.save_answers.push_back(qpath(plain));
    fixture.window->export_pdf_action->trigger();
    fixture.dialogs.pdf_title_page = true;
    fixture.dialogs.save_answers.push_back(qpath(titled));
    fixture.window->export_pdf_action->trigger();

    // Unticked, the pages are the grid's as ever.
    EXPECT_EQ(read_file(plain), fixture.window->session().grid_pdf(GridPdfStyle{}));
    const auto page_text = [](const std::filesystem::path& pdf, int page) {
        return run_command("pdftotext -layout -f " + std::to_string(page) + " -l " +
                           std::to_string(page) + " '" + pdf.string() + "' - 2>/dev/null")
            .out;
    };
    const std::string first = page_text(titled, 1);
    for (const char* shown : {"Little Chorale", "J. S. Bach", "Triads: on", "major triad"}) {
        EXPECT_NE(first.find(shown), std::string::npos) << shown << " in " << first;
    }
    EXPECT_EQ(page_text(titled, 2), page_text(plain, 1));
}

} // namespace
} // namespace tonvale::testing
