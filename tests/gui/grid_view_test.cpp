// The grid window's column labels, zoom, legend and picture exports, on the real widget.
#include "grid_fixture.hpp"
#include "gui/grid/grid_legend.hpp"
#include "render/column_label_fit.hpp"
#include "render/grid_zoom.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace tonvale::testing {
namespace {

// Every column holds a C major triad (row 6) and nothing else.
EventMap c_major_columns(int count, int first_bar = 1) {
    return events_of(std::vector<std::pair<FlatSet<std::string>, std::vector<std::string>>>(
                         static_cast<std::size_t>(count), {{"C"}, {}}),
                     first_bar);
}

// Where the canvas shows a drawing point now.
QPointF on_screen(GridWindow& grid, double x, double y) {
    return {x * grid.zoom() - grid.scroll_bar->value(),
            y * grid.zoom() - grid.vertical_scroll_bar->value()};
}

// The labels the canvas shows are readable: at least the smallest legible size, each
// centred over its own column and naming it, on every stride-th column without a gap
// in the run, never closer to the next than the gap kept free; and the canvas draws
// them there: every dark pixel above the grid lies within a label's box.
void expect_readable_labels(GridFixture& fixture, const std::string& where) {
    GridWindow& grid = *fixture.grid;
    const QImage image = fixture.canvas_image();
    const PlacedLabels placed = grid.visible_column_labels();
    ASSERT_FALSE(placed.labels.empty()) << where;
    EXPECT_GE(placed.font.pixelSize(), MIN_COLUMN_LABEL_PIXELS) << where;
    for (std::size_t i = 0; i < placed.labels.size(); ++i) {
        const PlacedLabel& label = placed.labels[i];
        const EventKey& key = grid.sorted_events[label.column];
        EXPECT_EQ(label.text, QStringLiteral("%1.%2").arg(key.bar).arg(key.beat)) << where;
        EXPECT_EQ(label.column % static_cast<std::size_t>(placed.stride), 0u) << where;
        EXPECT_NEAR(label.box.center().x(),
                    on_screen(grid, cell_centre_x(static_cast<int>(label.column)), 0).x(), 0.5)
            << where;
        if (i > 0) {
            const PlacedLabel& before = placed.labels[i - 1];
            EXPECT_EQ(label.column - before.column, static_cast<std::size_t>(placed.stride))
                << where;
            EXPECT_GE(label.box.left() - before.box.right(), COLUMN_LABEL_GAP - 1e-9)
                << where << ": " << before.text.toStdString() << " and "
                << label.text.toStdString();
        }
    }
    const int band = static_cast<int>(PADDING * grid.zoom()) - 1;
    int dark = 0;
    for (int y = 0; y < band; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).lightness() >= 128) {
                continue;
            }
            ++dark;
            const bool inside =
                std::any_of(placed.labels.begin(), placed.labels.end(), [&](const auto& label) {
                    return label.box.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5));
                });
            ASSERT_TRUE(inside) << where << ": ink at " << x << "," << y;
        }
    }
    EXPECT_GT(dark, 0) << where;
}

// At every zoom level, at the start, in the middle and at the end of the grid.
void expect_readable_labels_everywhere(GridFixture& fixture) {
    GridWindow& grid = *fixture.grid;
    grid.resize(1000, 800);
    for (int level = MIN_ZOOM_LEVEL; level <= MAX_ZOOM_LEVEL; ++level) {
        grid.zoom_to(level, QPoint(0, 0));
        QScrollBar* bar = grid.scroll_bar;
        for (int value : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            expect_readable_labels(fixture, "zoom level " + std::to_string(level) + ", scroll " +
                                                std::to_string(value));
        }
    }
}

TEST(GridLabelsTest, ALongScoresLabelsNeverRunIntoEachOther) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    GridFixture fixture(corpus_dir() / "orchestral" / "Beethoven_Op.21_3.mxl");
    ASSERT_TRUE(fixture.grid);
    ASSERT_GT(fixture.grid->sorted_events.back().bar, 100);
    expect_readable_labels_everywhere(fixture);
}

TEST(GridLabelsTest, FourDigitBarsShrinkTheTypeThenLabelEveryFewColumns) {
    GridFixture fixture(c_major_columns(60, 1000));
    expect_readable_labels_everywhere(fixture);
    GridWindow& grid = *fixture.grid;
    grid.zoom_to(0, QPoint(0, 0));
    PlacedLabels placed = grid.visible_column_labels();
    EXPECT_EQ(placed.stride, 1); // smaller type still fits "1059.1" in 50 pixels
    EXPECT_LT(placed.font.pixelSize(), COLUMN_LABEL_PIXELS);
    grid.zoom_to(MIN_ZOOM_LEVEL, QPoint(0, 0));
    placed = grid.visible_column_labels();
    EXPECT_GE(placed.stride, 2);
    EXPECT_EQ(placed.font.pixelSize(), MIN_COLUMN_LABEL_PIXELS);
    grid.zoom_to(MAX_ZOOM_LEVEL, QPoint(0, 0));
    EXPECT_EQ(grid.visible_column_labels().font.pixelSize(), MAX_COLUMN_LABEL_PIXELS);
}

void wheel(QWidget* target, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST(GridZoomTest, CtrlAndTheWheelZoomAboutThePointer) {
    GridFixture fixture(c_major_columns(40));
    GridWindow& grid = *fixture.grid;
    grid.resize(900, 800);
    QApplication::processEvents();
    grid.scroll_bar->setValue(300);
    const QPoint pointer(400, 365);
    const double drawing_x = 700; // under the pointer at the natural size
    wheel(grid.canvas, pointer, 120, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 1);
    EXPECT_EQ(grid.scroll_bar->value(), std::lround(drawing_x * 1.25) - 400);
    EXPECT_EQ(grid.vertical_scroll_bar->value(), std::lround(365 * 1.25) - 365);
    EXPECT_TRUE(grid.vertical_scroll_bar->isVisible());

    // Column 13 (drawing x 690..740) is under the pointer, drawn bigger: its triangle
    // reaches 16 * 1.25 pixels below its centre.
    const QPointF centre = on_screen(grid, cell_centre_x(13), cell_centre_y(6));
    EXPECT_NEAR(centre.x(), 400 + (cell_centre_x(13) - drawing_x) * 1.25, 1);
    EXPECT_EQ(fixture.pixel(std::lround(centre.x()), std::lround(centre.y() + 18)),
              QColor(Qt::black));
    EXPECT_EQ(fixture.pixel(std::lround(centre.x()), std::lround(centre.y() + 22)),
              QColor(Qt::white));
    // The pointer and clicks find the drawing under them.
    grid.on_mouse_move(centre.toPoint());
    EXPECT_TRUE(grid.tooltip->isVisible());
    EXPECT_EQ(grid.tooltip->text(), QStringLiteral("C"));
    grid.on_click(centre.toPoint());
    EXPECT_EQ(grid.selected_event(), grid.sorted_events[13]);

    // Without Ctrl the wheel scrolls; a fine wheel zooms once its turns make a notch.
    const int scroll = grid.scroll_bar->value();
    wheel(grid.canvas, pointer, -120, Qt::NoModifier);
    EXPECT_EQ(grid.zoom_level(), 1);
    EXPECT_GT(grid.scroll_bar->value(), scroll);
    wheel(grid.canvas, pointer, -60, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 1);
    wheel(grid.canvas, pointer, -60, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 0);
    wheel(grid.canvas, pointer, -120 * 20, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), MIN_ZOOM_LEVEL);
    EXPECT_EQ(grid.zoom_label->text(), QStringLiteral("41%"));
}

TEST(GridZoomTest, KeysZoomAboutTheMarkedColumnAndKeepItInView) {
    GridFixture fixture(c_major_columns(80));
    GridWindow& grid = *fixture.grid;
    grid.resize(900, 800);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.select_event(grid.sorted_events[30]);
    const auto marked_x = [&] { return on_screen(grid, cell_centre_x(30), 0).x(); };
    const auto in_view = [&] { return marked_x() >= 0 && marked_x() < grid.canvas->width(); };
    ASSERT_TRUE(in_view());
    const double before = marked_x();

    QTest::keyClick(&grid, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 1);
    EXPECT_NEAR(marked_x(), before, 1);
    QTest::keyClick(&grid, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 2);
    EXPECT_NEAR(marked_x(), before, 1);
    QTest::keyClick(&grid, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 1);

    // Scrolled out of view, the marked column comes back into the middle.
    grid.scroll_bar->setValue(0);
    ASSERT_FALSE(in_view());
    QTest::keyClick(&grid, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 2);
    EXPECT_TRUE(in_view());
    EXPECT_NEAR(marked_x(), grid.canvas->width() / 2, 1);

    QTest::keyClick(&grid, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(grid.zoom_level(), 0);
    EXPECT_TRUE(in_view());
    EXPECT_EQ(grid.zoom_label->text(), QStringLiteral("100%"));
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&grid, Qt::Key_Minus, Qt::ControlModifier);
    }
    EXPECT_EQ(grid.zoom_level(), MIN_ZOOM_LEVEL);
    EXPECT_TRUE(in_view());
}

// The window keeps what it measured of the labels while an option or the zoom changes,
// takes the widths of labels it measured before for other events, lays out the columns
// as they come into view, and switches its layers over the columns it has: each frame it
// draws, the first after other events too, is the one a window opened in that state draws.
TEST(GridViewTest, AKeptFrameEqualsTheFrameOfAWindowOpenedAnew) {
    const auto events_from = [](int first_bar) {
        std::vector<std::pair<FlatSet<std::string>, std::vector<std::string>>> columns;
        for (int c = 0; c < 300; ++c) {
            columns.push_back(c % 3 == 0 ? std::pair{FlatSet<std::string>{"G7", "D7", "C"},
                                                     std::vector<std::string>{"G"}}
                                         : std::pair{FlatSet<std::string>{"C", "G", "Am"},
                                                     std::vector<std::string>{"C"}});
        }
        return events_of(columns, first_bar);
    };
    GridFixture fixture(events_from(995));
    GridWindow& grid = *fixture.grid;
    grid.resize(900, 700);
    const auto show_layers = [](GridWindow& window, bool color) {
        const QSignalBlocker entropy(window.show_entropy_var);
        window.show_entropy_var->setChecked(true);
        window.show_resolutions_var->setChecked(true);
        window.color_pdf_var->setChecked(color);
        window.redraw();
    };
    struct State {
        int zoom_level;
        bool color;
        double scrolled; // share of the scroll range
        int first_bar;   // of the events shown
    };
    const State states[] = {{0, true, 0, 995},       {0, true, 0.37, 995},  {0, true, 1, 995},
                            {-3, true, 0.5, 995},    {2, true, 0.81, 995},  {2, false, 0.23, 995},
                            {-3, false, 0.6, 99995}, {0, true, 0.9, 99995}, {0, true, 0.5, 995},
                            {-3, true, 0.1, 99995}};
    int first_bar = 995;
    show_layers(grid, true);
    for (const State& state : states) {
        SCOPED_TRACE(::testing::Message()
                     << "zoom " << state.zoom_level << ", colour " << state.color << ", scrolled "
                     << state.scrolled << ", from bar " << state.first_bar);
        if (state.first_bar != first_bar) {
            first_bar = state.first_bar;
            hold_events(*fixture.main.window, events_from(first_bar));
            show_layers(grid, state.color);
        }
        if (grid.color_pdf_var->isChecked() != state.color) {
            grid.color_pdf_var->setChecked(state.color);
        }
        grid.zoom_to(state.zoom_level, QPoint(0, 0));
        const int value = static_cast<int>(grid.scroll_bar->maximum() * state.scrolled);
        grid.scroll_bar->setValue(value);
        const QImage kept = fixture.canvas_image();

        GridWindow anew(fixture.main.window->controller(), fixture.main.dialogs, nullptr);
        anew.resize(grid.size());
        anew.show();
        show_layers(anew, state.color);
        anew.zoom_to(state.zoom_level, QPoint(0, 0));
        anew.scroll_bar->setValue(value);
        QApplication::processEvents();
        ASSERT_EQ(anew.canvas->size(), grid.canvas->size());
        EXPECT_TRUE(anew.canvas->grab().toImage() == kept);
    }
}

TEST(GridLegendTest, NamesTheShapesAndTheGreysTheGridShows) {
    GridFixture fixture(events_of({{{"C7", "D7"}, {"C"}}, {{"Dm"}, {}}}));
    GridWindow& grid = *fixture.grid;
    ASSERT_TRUE(grid.legend->isVisible());
    EXPECT_EQ(grid.legend->height(), grid.legend->heightForWidth(grid.legend->width()));
    EXPECT_GT(grid.legend->height(), 0);
    EXPECT_LE(grid.legend->geometry().bottom(), grid.rect().bottom());
    EXPECT_EQ(grid.legend->entries().size(), 14u);
    // The second darkest grey fills both equal drives and its square in the legend.
    EXPECT_EQ(fixture.pixel(65, 365), QColor(QStringLiteral("#2A2A2A")));
    const QImage legend = grid.legend->grab().toImage();
    bool shows_grey = false;
    for (int y = 0; y < legend.height() && !shows_grey; ++y) {
        for (int x = 0; x < legend.width() && !shows_grey; ++x) {
            shows_grey = legend.pixelColor(x, y) == QColor(QStringLiteral("#2A2A2A"));
        }
    }
    EXPECT_TRUE(shows_grey);

    grid.color_pdf_var->setChecked(false);
    EXPECT_EQ(grid.legend->entries().size(), 4u);
    grid.show_resolutions_var->setChecked(true);
    ASSERT_EQ(grid.legend->entries().size(), 5u);
    EXPECT_EQ(grid.legend->entries().back().mark, LegendMark::resolution);
}

TEST(GridPictureTest, SvgHoldsTheLabelsAndPngIsTheWholeGrid) {
    GridFixture fixture(events_of({{{"C7no3"}, {"C"}}, {{"F"}, {}}, {{"Dm"}, {}}}));
    GridWindow& grid = *fixture.grid;
    FakeDialogs& dialogs = fixture.main.dialogs;

    const auto svg = fixture.main.folder / "grid.svg";
    dialogs.save_answers.push_back(qpath(svg));
    grid.export_svg_btn->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Export Successful"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("SVG saved to:\n") + qpath(svg));
    EXPECT_EQ(dialogs.questions.back().title, QStringLiteral("Save Grid as SVG"));
    EXPECT_EQ(dialogs.questions.back().filters, QStringList{QStringLiteral("SVG images (*.svg)")});
    EXPECT_EQ(dialogs.questions.back().default_suffix, QStringLiteral("svg"));
    const QStringList texts = svg_texts(read_file(svg));
    for (const char* text : {"1.1", "2.1", "3.1", "F♯/G♭", "C", "bass note", "≥ 60%"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text)))
            << text << " in " << texts.join('|').toStdString();
    }

    // The PNG: row names, the grid at its natural size and the legend under it. The F
    // major triad, alone in its event, is black.
    const auto png = fixture.main.folder / "grid.png";
    dialogs.save_answers.push_back(qpath(png));
    grid.export_png_btn->click();
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("PNG saved to:\n") + qpath(png));
    QImage image(qpath(png));
    ASSERT_FALSE(image.isNull());
    const int width = std::max(480, LABEL_COLUMN_WIDTH + 2 * PADDING + 3 * CELL_SIZE);
    const int legend = grid_legend_height(grid_legend_entries(true, false), width);
    EXPECT_EQ(image.size(), QSize(width, GRID_HEIGHT + legend));
    EXPECT_EQ(image.pixelColor(LABEL_COLUMN_WIDTH + cell_centre_x(1), cell_centre_y(7) + 7),
              QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(LABEL_COLUMN_WIDTH + cell_centre_x(1), cell_centre_y(6) + 7),
              QColor(Qt::white));

    // With the entropy graph and arrows shown, so is the picture.
    grid.show_entropy_var->setChecked(true);
    grid.show_resolutions_var->setChecked(true);
    dialogs.save_answers.push_back(qpath(png));
    grid.export_png_btn->click();
    image = QImage(qpath(png));
    EXPECT_EQ(image.height(), GRID_HEIGHT_WITH_ENTROPY +
                                  grid_legend_height(grid_legend_entries(true, true), width));

    // A cancelled question writes and says nothing.
    const std::size_t messages = dialogs.messages.size();
    grid.export_svg_btn->click();
    EXPECT_EQ(dialogs.messages.size(), messages);
}

TEST(GridPictureTest, NothingToExportAndTooWideAPngAreSaidAndWriteNothing) {
    GridFixture empty(EventMap{});
    empty.main.dialogs.save_answers.push_back(qpath(empty.main.folder / "none.png"));
    empty.grid->export_png_btn->click();
    ASSERT_EQ(empty.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(empty.main.dialogs.messages[0].text, QStringLiteral("Nothing to export."));
    EXPECT_FALSE(std::filesystem::exists(empty.main.folder / "none.png"));

    // 600 columns are 30,000 pixels of grid: an SVG holds them, a PNG does not, and an
    // earlier file keeps its bytes.
    GridFixture wide(c_major_columns(600));
    FakeDialogs& dialogs = wide.main.dialogs;
    const auto png = wide.main.folder / "wide.png";
    write_file(png, "earlier");
    dialogs.save_answers.push_back(qpath(png));
    wide.grid->export_png_btn->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Export Error"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Failed to export PNG:\n")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("export it as SVG or PDF")));
    EXPECT_EQ(read_file(png), "earlier");

    const auto svg = wide.main.folder / "wide.svg";
    dialogs.save_answers.push_back(qpath(svg));
    wide.grid->export_svg_btn->click();
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Export Successful"));
    EXPECT_TRUE(svg_texts(read_file(svg)).contains(QStringLiteral("600.1")));

    // A folder that does not exist.
    dialogs.save_answers.push_back(qpath(wide.main.folder / "missing" / "wide.svg"));
    wide.grid->export_svg_btn->click();
    EXPECT_EQ(dialogs.messages.back().title, QStringLiteral("Export Error"));
}

} // namespace
} // namespace tonvale::testing
