#include "render/grid_screen.hpp"

#include "harmony/note_table.hpp"
#include "scoring/review_cells.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonvale {

void add_chord_positions(const GridColumn& grid_column, int column,
                         std::vector<ChordPosition>& positions) {
    for (const RowDrive& drive : grid_column.drives) {
        const std::optional<WrittenName> written = written_name(drive.chord, grid_column.names);
        positions.push_back(
            {column, drive.row, cell_centre_x(column), cell_centre_y(drive.row), drive.chord,
             written ? std::string(written->root) + std::string(written->rest) : std::string()});
    }
}

EntropyPoint entropy_point(int column, double entropy) {
    return {static_cast<double>(PADDING + column * CELL_SIZE + CELL_SIZE / 2),
            ENTROPY_BASELINE_Y - ENTROPY_SCALE * entropy, entropy};
}

template <typename Points>
std::optional<std::size_t> first_hit(const Points& points, double mx, double my, double radius) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = mx - points[i].x;
        const double dy = my - points[i].y;
        if (std::abs(dx) < radius && std::abs(dy) < radius && std::hypot(dx, dy) < radius) {
            return i;
        }
    }
    return std::nullopt;
}

template std::optional<std::size_t> first_hit(const std::vector<ChordPosition>&, double, double,
                                              double);
template std::optional<std::size_t> first_hit(const std::vector<EntropyPoint>&, double, double,
                                              double);

std::string drive_tooltip(std::string_view chord, const DriveDetail* detail) {
    std::string text = beautify_chord(chord);
    if (detail != nullptr) {
        text += " · Bar " + detail->label.bar + ", Beat " + std::to_string(detail->label.beat) +
                " · score " + listing_total_text(detail->strength) + ", " +
                std::to_string(std::lround(detail->share)) + "%";
    }
    return text;
}

std::optional<std::string> hover_text(const std::vector<ChordPosition>& chords,
                                      const std::vector<EntropyPoint>* entropy_points, double mx,
                                      double my, const DriveDetailSource& detail_of) {
    const double chord_radius = std::max(30, CELL_SIZE / 2);
    if (const auto hit = first_hit(chords, mx, my, chord_radius)) {
        const ChordPosition& drive = chords[*hit];
        const std::string& name = drive.written.empty() ? drive.chord : drive.written;
        std::optional<DriveDetail> detail;
        if (detail_of) {
            detail = detail_of(drive);
        }
        std::string text = drive_tooltip(name, detail ? &*detail : nullptr);
        if (!drive.function.empty()) {
            text += " · " + drive.function;
        }
        return text;
    }
    if (entropy_points != nullptr) {
        if (const auto hit = first_hit(*entropy_points, mx, my, 6)) {
            char text[48];
            std::snprintf(text, sizeof text, "H = %.3f", (*entropy_points)[*hit].entropy);
            return std::string(text);
        }
    }
    return std::nullopt;
}

namespace {

// Length in code points.
std::size_t characters(std::string_view line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

WindowSize review_window_size(const std::string& text, int char_width) {
    std::size_t longest = 0;
    std::size_t lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        longest = std::max(longest, characters(line));
        ++lines;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    const auto width =
        std::min<std::size_t>(longest * static_cast<std::size_t>(char_width) + 60, 1400);
    const auto height = std::min<std::size_t>(lines * 15 + 100, 600);
    return {std::max(400, static_cast<int>(width)), std::max(300, static_cast<int>(height))};
}

} // namespace tonvale
