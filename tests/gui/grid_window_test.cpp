#include "grid_fixture.hpp"
#include "gui/grid/entropy_review_window.hpp"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using testing::events_of;
using testing::FakeDialogs;
using testing::GridFixture;
using testing::hold_events;
using testing::MainWindowFixture;
using testing::open_windows;
using testing::qpath;

TEST(GridWindowTest, ChordPositionsInDrawingOrder) {
    GridFixture fixture(events_of({{{"C"}, {"C"}}, {{"C#7", "Am"}, {}}, {{}, {"E"}}}));
    const std::vector<ChordPosition> positions = fixture.grid->chord_positions();
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].chord, "C");
    EXPECT_EQ(positions[0].x, 65);
    EXPECT_EQ(positions[0].y, 365);
    EXPECT_EQ(positions[1].chord, "Am"); // "Am" comes before "C#7" in chord order
    EXPECT_EQ(positions[1].row, 3);
    EXPECT_EQ(positions[2].chord, "C#7");
    EXPECT_EQ(positions[2].row, 11);
    EXPECT_EQ(positions[2].x, 115);
    EXPECT_EQ(fixture.grid->windowTitle(), QStringLiteral("Chord Grid Visualization"));
}

TEST(GridWindowTest, EventsWithoutDrivesGetNoColumnWhenTheOptionIsOff) {
    const EventMap events = events_of({{{"C"}, {}}, {{}, {"E"}}, {{"F"}, {}}});
    MainWindowFixture main;
    hold_events(*main.window, events);
    SessionController& controller = main.window->controller();
    AnalysisOptions options = controller.session().options();
    options.include_non_drive_events = false;
    controller.apply_options(options, controller.session().display_options());
    GridWindow grid(controller, main.dialogs, main.window.get());
    EXPECT_EQ(grid.sorted_events.size(), 2u);
    options.include_non_drive_events = true;
    controller.apply_options(options, controller.session().display_options());
    GridWindow all(controller, main.dialogs, main.window.get());
    EXPECT_EQ(all.sorted_events.size(), 3u);
}

TEST(GridWindowTest, FillsShapesAndBassDots) {
    GridFixture fixture(events_of({{{"C"}, {"C"}}, {{"Cm"}, {}}, {{"C7"}, {}}, {{}, {"E"}}}));
    // A drive alone in its event is the strongest: black. Inside the triangles, the
    // circle, and off the shape's corners.
    EXPECT_EQ(fixture.pixel(65, 372), QColor(Qt::black));       // upward triangle, lower half
    EXPECT_EQ(fixture.pixel(115, 356), QColor(Qt::black));      // downward triangle, upper half
    EXPECT_EQ(fixture.pixel(105, 376), QColor(Qt::white));      // beside the downward apex
    EXPECT_EQ(fixture.pixel(165, 365), QColor(Qt::black));      // circle
    EXPECT_EQ(fixture.pixel(215, 165 + 16), QColor(Qt::black)); // bass dot in an empty row
    fixture.grid->color_pdf_var->setChecked(false);
    EXPECT_EQ(fixture.pixel(65, 372), QColor(Qt::white));
    EXPECT_EQ(fixture.pixel(165, 365), QColor(Qt::white));
    EXPECT_EQ(fixture.pixel(65, 381), QColor(Qt::black)); // the bass dot stays
    fixture.grid->color_pdf_var->setChecked(true);
    EXPECT_EQ(fixture.pixel(165, 365), QColor(Qt::black));
}

TEST(GridWindowTest, EqualDrivesShareTheSecondDarkestGrey) {
    GridFixture fixture(events_of({{{"C7", "D7"}, {}}}));
    EXPECT_EQ(fixture.pixel(65, 365), QColor(QStringLiteral("#2A2A2A")));
    EXPECT_EQ(fixture.pixel(65, 265), QColor(QStringLiteral("#2A2A2A")));
}

TEST(GridWindowTest, ResolutionArrowsOnlyWhenTicked) {
    // G7 -> C: an arrow from (65, 315) towards (115, 365) passes (80, 330).
    GridFixture fixture(events_of({{{"G7"}, {}}, {{"C"}, {}}, {{"Db7"}, {}}, {{"F#"}, {}}}));
    EXPECT_NE(fixture.pixel(80, 330), QColor(Qt::black));
    fixture.grid->show_resolutions_var->setChecked(true);
    EXPECT_EQ(fixture.pixel(80, 330), QColor(Qt::black));
    // Db (bottom row) to F# (top row) has none: the straight path is empty.
    EXPECT_EQ(fixture.pixel(185, 400), QColor(Qt::white));
}

TEST(GridWindowTest, TooltipNamesTheFirstDriveOrAnEntropyPoint) {
    GridFixture fixture(events_of({{{"Bb7"}, {}}, {{"Bb"}, {}}, {{"C7", "D7"}, {}}}));
    GridWindow& grid = *fixture.grid;
    grid.on_mouse_move(QPoint(90, 465));
    EXPECT_TRUE(grid.tooltip->isVisible());
    EXPECT_EQ(grid.tooltip->text(), QStringLiteral("B♭7"));
    EXPECT_EQ(grid.tooltip->pos(), grid.canvas->mapToGlobal(QPoint(100, 455)));
    grid.on_mouse_move(QPoint(65, 100));
    EXPECT_FALSE(grid.tooltip->isVisible());

    grid.show_entropy_var->setChecked(true);
    ASSERT_TRUE(grid.entropy_points);
    ASSERT_EQ(grid.entropy_points->size(), 3u);
    grid.on_mouse_move(QPoint(165, 722));
    EXPECT_EQ(grid.tooltip->text(), QStringLiteral("H = 1.000"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.canvas, &leave);
    EXPECT_FALSE(grid.tooltip->isVisible());
}

TEST(GridWindowTest, EntropyPointsResizeAndRestore) {
    GridFixture fixture(
        events_of({{{}, {"C"}}, {{"C7"}, {}}, {{"C7", "F7"}, {}}, {{"C7", "D7", "E7", "F7"}, {}}}));
    GridWindow& grid = *fixture.grid;
    const QRect before = grid.geometry();
    grid.show_entropy_var->setChecked(true);
    ASSERT_TRUE(grid.entropy_points);
    const auto& points = *grid.entropy_points;
    ASSERT_EQ(points.size(), 4u);
    const double expected[] = {0, 0, 1, 2};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(points[c].entropy, expected[c], 1e-9) << c;
        EXPECT_DOUBLE_EQ(points[c].x, 65 + 50 * c);
        EXPECT_NEAR(points[c].y, 740 - 20 * expected[c], 1e-9);
    }
    EXPECT_EQ(grid.size(), QSize(1200, 900));
    auto reviews = open_windows<EntropyReviewWindow>();
    ASSERT_EQ(reviews.size(), 1u);
    // The review of the events the session holds.
    EXPECT_EQ(reviews[0]->text_area->toPlainText(),
              QString::fromStdString(*fixture.main.window->session().entropy_review_text()));

    // A redraw keeps the graph, and opens no further review window.
    grid.show_resolutions_var->setChecked(true);
    EXPECT_EQ(grid.entropy_points->size(), 4u);
    EXPECT_EQ(open_windows<EntropyReviewWindow>().size(), 1u);

    grid.show_entropy_var->setChecked(false);
    EXPECT_TRUE(grid.entropy_points->empty());
    EXPECT_EQ(grid.geometry(), before);
    EXPECT_EQ(open_windows<EntropyReviewWindow>().size(), 1u); // stays open
    // A second tick brings the one review window forward, also from the task bar.
    reviews[0]->setWindowState(Qt::WindowMinimized);
    grid.show_entropy_var->setChecked(true);
    EXPECT_EQ(open_windows<EntropyReviewWindow>(), reviews);
    EXPECT_FALSE(reviews[0]->isMinimized());
    grid.show_entropy_var->setChecked(false);
    EXPECT_EQ(grid.geometry(), before);
}

TEST(GridWindowTest, ReviewWindowSavesItsTextOrReportsTheFailure) {
    GridFixture fixture(events_of({{{"C7"}, {}}}));
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += std::string(200, 'x') + "\n";
    }
    auto* review = static_cast<EntropyReviewWindow*>(
        fixture.grid->show_entropy_info_window(QString::fromStdString(text)));
    EXPECT_EQ(review->width(), 1400);
    EXPECT_EQ(review->height(), 600);
    EXPECT_TRUE(review->text_area->isReadOnly());

    const auto target = fixture.main.folder / "review.txt";
    fixture.main.dialogs.save_answers.push_back(QString::fromStdString(target.string()));
    review->save_btn->click();
    EXPECT_EQ(testing::read_file(target), text);
    EXPECT_EQ(fixture.main.dialogs.questions.back().title, QStringLiteral("Save Entropy Info"));

    fixture.main.dialogs.messages.clear();
    fixture.main.dialogs.save_answers.push_back(
        QString::fromStdString((fixture.main.folder / "missing" / "review.txt").string()));
    review->save_btn->click();
    ASSERT_EQ(fixture.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.main.dialogs.messages[0].title, QStringLiteral("Error"));
}

TEST(GridWindowTest, ExportsAPdfOrSaysThereIsNothing) {
    GridFixture fixture(events_of({{{"C7no3"}, {"C"}}, {{"F"}, {}}}));
    const auto target = fixture.main.folder / "grid.pdf";
    fixture.main.dialogs.save_answers.push_back(QString::fromStdString(target.string()));
    fixture.grid->export_btn->click();
    ASSERT_EQ(fixture.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.main.dialogs.messages[0].title, QStringLiteral("Export Successful"));
    EXPECT_EQ(fixture.main.dialogs.messages[0].text,
              QStringLiteral("PDF saved to:\n") + QString::fromStdString(target.string()));
    const auto text =
        testing::run_command("pdftotext -layout '" + target.string() + "' - 2>/dev/null");
    EXPECT_NE(text.out.find("7ⁿᵒ³"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 1 of 1"), std::string::npos);

    GridFixture empty(EventMap{});
    empty.main.dialogs.save_answers.push_back(
        QString::fromStdString((empty.main.folder / "none.pdf").string()));
    empty.grid->export_btn->click();
    ASSERT_EQ(empty.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(empty.main.dialogs.messages[0].title, QStringLiteral("Export"));
    EXPECT_EQ(empty.main.dialogs.messages[0].text, QStringLiteral("Nothing to export."));
    EXPECT_FALSE(std::filesystem::exists(empty.main.folder / "none.pdf"));
}

// The grid's button and the main window's File menu ask alike and, with the grid's
// switches as they start, write the same document.
TEST(GridWindowTest, TheGridAndTheFileMenuExportTheSamePdf) {
    GridFixture fixture(events_of({{{"C7"}, {"C"}}, {{"F"}, {}}, {{"Dm", "G7"}, {}}}));
    FakeDialogs& dialogs = fixture.main.dialogs;
    const auto from_grid = fixture.main.folder / "grid.pdf";
    const auto from_menu = fixture.main.folder / "menu.pdf";
    dialogs.save_answers.push_back(qpath(from_grid));
    fixture.grid->export_btn->click();
    dialogs.save_answers.push_back(qpath(from_menu));
    fixture.main.window->export_pdf_action->trigger();
    ASSERT_EQ(dialogs.questions.size(), 2u);
    for (const auto& question : dialogs.questions) {
        EXPECT_EQ(question.title, QStringLiteral("Save Visualization as PDF"));
        EXPECT_EQ(question.filters, QStringList{QStringLiteral("PDF files (*.pdf)")});
        EXPECT_EQ(question.default_suffix, QStringLiteral("pdf"));
    }
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, QStringLiteral("PDF saved to:\n") + qpath(from_menu));
    EXPECT_EQ(testing::read_file(from_grid), testing::read_file(from_menu));
}

TEST(GridWindowTest, LabelImagesOrTextFallback) {
    {
        GridFixture fixture(events_of({{{"C"}, {}}}));
        EXPECT_TRUE(fixture.grid->label_column->shows_image(0));
        EXPECT_TRUE(fixture.grid->label_column->shows_image(11));
    }
    GridFixture bare(events_of({{{"C"}, {}}}), false);
    EXPECT_FALSE(bare.grid->label_column->shows_image(0));
    EXPECT_EQ(bare.grid->label_column->width(), 120);
}

} // namespace
} // namespace tonvale
