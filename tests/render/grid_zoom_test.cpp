#include "render/chord_categories.hpp"
#include "render/column_label_fit.hpp"
#include "render/grid_legend.hpp"
#include "render/grid_zoom.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tonvale {
namespace {

TEST(GridZoom, WholeStepsThatComeBackExactlyAndStopAtTheEnds) {
    EXPECT_EQ(zoom_factor(0), 1.0);
    EXPECT_DOUBLE_EQ(zoom_factor(2), 1.5625);
    EXPECT_DOUBLE_EQ(zoom_factor(-1), 0.8);
    EXPECT_EQ(zoom_factor(MAX_ZOOM_LEVEL + 3), zoom_factor(MAX_ZOOM_LEVEL));
    EXPECT_EQ(zoom_factor(MIN_ZOOM_LEVEL - 3), zoom_factor(MIN_ZOOM_LEVEL));
    EXPECT_EQ(clamped_zoom_level(MIN_ZOOM_LEVEL - 1), MIN_ZOOM_LEVEL);
    // Small enough that a long score fits a screen, large enough for a 50-pixel cell to
    // hold a legible label.
    EXPECT_LT(zoom_factor(MIN_ZOOM_LEVEL), 0.5);
    EXPECT_GT(zoom_factor(MAX_ZOOM_LEVEL), 2.5);
}

TEST(GridZoom, ScrollKeepsThePointUnderTheAnchor) {
    struct Case {
        int scroll, anchor;
        double before, after;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 1, 2, 0},          // the left edge stays the left edge
        {0, 100, 1, 2, 100},      // drawing x 100 moves from 100 to 200 on screen
        {500, 300, 1, 1.25, 700}, // drawing x 800 -> 1000, still 300 from the edge
        {700, 300, 1.25, 1, 500}, // and back
        {100, 50, 2, 0.5, -13},   // below the range: the scroll bar clamps it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scroll_keeping_anchor(c.scroll, c.anchor, c.before, c.after), c.expected)
            << c.scroll << " " << c.anchor;
    }
}

TEST(GridZoom, WheelTurnsAddUpToWholeSteps) {
    int rest = 0;
    EXPECT_EQ(wheel_zoom_steps(120, rest), 1);
    EXPECT_EQ(wheel_zoom_steps(-240, rest), -2);
    EXPECT_EQ(wheel_zoom_steps(60, rest), 0); // half a notch waits
    EXPECT_EQ(wheel_zoom_steps(60, rest), 1);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(wheel_zoom_steps(-50, rest), 0);
    EXPECT_EQ(wheel_zoom_steps(-50, rest), 0);
    EXPECT_EQ(wheel_zoom_steps(-50, rest), -1);
    EXPECT_EQ(rest, -30);
}

TEST(ColumnLabelFit, ShrinksToTheMinimumThenLabelsEveryFewColumns) {
    // A label as wide as 3.5 times its type size: "1234.1" at about 0.58 em a digit.
    const auto widest = [](int pixels, const LabelFits&) { return 3.5 * pixels; };
    struct Case {
        double column_width;
        int preferred;
        LabelFit expected;
    };
    const Case cases[] = {
        {70, 16, {16, 1}},   // 56 + 4 fits
        {50, 16, {13, 1}},   // 45.5 + 4 fits, 49 + 4 does not
        {39, 16, {10, 1}},   // the minimum just fits
        {38, 16, {10, 2}},   // 35 + 4 needs a second column
        {20.5, 10, {10, 2}}, // the smallest zoom
        {12, 10, {10, 4}},
    };
    // Labels measured one by one that stop at the first one too wide: the same fits.
    const auto stopping = [](int pixels, const LabelFits& fits) {
        double widest = 0;
        for (const double em : {2.0, 3.5, 3.0, 1.0}) {
            widest = std::max(widest, em * pixels);
            if (!fits(em * pixels)) {
                return em * pixels;
            }
        }
        return widest;
    };
    for (const Case& c : cases) {
        for (const auto& widest_at : {LabelWidths(widest), LabelWidths(stopping)}) {
            const LabelFit fit = fit_column_labels(c.column_width, c.preferred,
                                                   MIN_COLUMN_LABEL_PIXELS, 4, widest_at);
            EXPECT_EQ(fit.pixels, c.expected.pixels) << c.column_width;
            EXPECT_EQ(fit.stride, c.expected.stride) << c.column_width;
        }
    }
}

TEST(ColumnLabelFit, PreferredSizeFollowsTheZoomWithinLimits) {
    EXPECT_EQ(preferred_label_pixels(1.0), COLUMN_LABEL_PIXELS);
    EXPECT_EQ(preferred_label_pixels(1.25), 20);
    EXPECT_EQ(preferred_label_pixels(3.0), MAX_COLUMN_LABEL_PIXELS);
    EXPECT_EQ(preferred_label_pixels(0.41), MIN_COLUMN_LABEL_PIXELS);
}

TEST(GridLegend, ShapesAlwaysArrowWithResolutionsGreysWithColour) {
    const auto texts = [](bool color, bool resolutions) {
        std::vector<std::string> all;
        for (const LegendEntry& entry : grid_legend_entries(color, resolutions)) {
            all.push_back(entry.text);
        }
        return all;
    };
    const std::vector<std::string> shapes = {"major triad", "minor triad", "seventh or other drive",
                                             "bass note"};
    EXPECT_EQ(texts(false, false), shapes);
    auto with_arrow = shapes;
    with_arrow.push_back("resolution a fifth down");
    EXPECT_EQ(texts(false, true), with_arrow);
    auto with_greys = shapes;
    with_greys.insert(with_greys.end(),
                      {"Share of the event's strength:", "≥ 60%", "50–59%", "40–49%", "30–39%",
                       "25–29%", "20–24%", "15–19%", "< 15%", "no share"});
    EXPECT_EQ(texts(true, false), with_greys);
    with_arrow.insert(with_arrow.end(), with_greys.begin() + 4, with_greys.end());
    EXPECT_EQ(texts(true, true), with_arrow);

    // The greys are the categories' own, strongest first, then the fill of a drive
    // without a share.
    const auto entries = grid_legend_entries(true, false);
    for (std::size_t i = 5; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].mark, LegendMark::grey) << entries[i].text;
    }
    EXPECT_EQ(entries[5].color, "#000000");
    EXPECT_EQ(entries[entries.size() - 2].color, "#EEEEEE");
    EXPECT_EQ(entries.back().color, strength_category_color(FALLBACK_CATEGORY));
}

} // namespace
} // namespace tonvale
