#pragma once

#include "render/grid_layout.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// Screen geometry of the grid window, in pixels of the scrolled drawing (x from the
// drawing's left edge, y downwards from its top).
inline constexpr int CELL_SIZE = 50;
inline constexpr int PADDING = 40;
inline constexpr int GRID_ROWS = 12;
inline constexpr int SHAPE_HALF_SIZE = CELL_SIZE * 65 / 200;            // 16
inline constexpr int GRID_HEIGHT = 2 * PADDING + GRID_ROWS * CELL_SIZE; // 680
inline constexpr int LABEL_COLUMN_WIDTH = 3 * PADDING > 100 ? 3 * PADDING : 100;

// The entropy graph under the grid.
inline constexpr int ENTROPY_GRAPH_HEIGHT = 110;
inline constexpr int ENTROPY_SCALE = 20; // pixels per bit
inline constexpr int ENTROPY_AXIS_X = PADDING - 14;
inline constexpr int ENTROPY_BASELINE_Y = GRID_HEIGHT - PADDING + ENTROPY_GRAPH_HEIGHT - 10; // 740
inline constexpr int GRID_HEIGHT_WITH_ENTROPY = GRID_HEIGHT + ENTROPY_GRAPH_HEIGHT;          // 790

inline int cell_centre_x(int column) {
    return PADDING + column * CELL_SIZE + CELL_SIZE / 2;
}
inline int cell_centre_y(int row) {
    return PADDING + row * CELL_SIZE + CELL_SIZE / 2;
}

// A drive shape as drawn, in drawing order; the hover test reads them.
struct ChordPosition {
    int column = 0;
    int row = 0;
    int x = 0;
    int y = 0;
    std::string chord;   // the analysis's name
    std::string written; // the tooltip's name with names as written; empty for `chord`
    // The numeral and key of a functional reading ("V7 in C") when the drive is its event's
    // functional drive; empty otherwise.
    std::string function;
};

// Adds the drive shapes of `grid_column`, drawn as column `column`, to `positions`.
void add_chord_positions(const GridColumn& grid_column, int column,
                         std::vector<ChordPosition>& positions);

// A plotted point of the entropy graph.
struct EntropyPoint {
    double x = 0;
    double y = 0;
    double entropy = 0; // bits
};

EntropyPoint entropy_point(int column, double entropy);

// What a detailed tooltip tells of a drive besides its name.
struct DriveDetail {
    EventLabel label;    // of its event, as the listing names it
    double strength = 0; // its score, of which its grey's share is taken
    double share = 0;    // that share of the event's scores, in percent
};
// The detail of a drive shape, asked for only when the pointer is over it.
using DriveDetailSource = std::function<DriveDetail(const ChordPosition&)>;

// A drive's tooltip: its name with ♭ and ♯, followed with a detail by its place, its
// strength score and the share its grey shows ("C♯7 · Bar 12, Beat 3 · score 85.50, 43%").
std::string drive_tooltip(std::string_view chord, const DriveDetail* detail);

// The tooltip text at (mx, my): the first drive within 30 px (drive_tooltip, with the
// detail `detail_of` gives when it is set, then its function, if any, after " · "), else the first
// entropy point within 6 px
// ("H = 1.000"); nullopt for neither.
std::optional<std::string> hover_text(const std::vector<ChordPosition>& chords,
                                      const std::vector<EntropyPoint>* entropy_points, double mx,
                                      double my, const DriveDetailSource& detail_of = {});

// The first position within `radius` of (mx, my) in list order, not the nearest.
template <typename Points>
std::optional<std::size_t> first_hit(const Points& points, double mx, double my, double radius);

// Size of an Entropy Review window for `text`: 400..1400 px wide by its longest line,
// 300..600 px high by its number of lines.
struct WindowSize {
    int width = 0;
    int height = 0;
};
WindowSize review_window_size(const std::string& text, int char_width);

} // namespace tonvale
