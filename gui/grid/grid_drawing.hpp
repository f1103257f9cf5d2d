#pragma once

#include "harmony/strength_map.hpp"
#include "render/column_label_fit.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_screen.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"
#include "session/human_analysis.hpp"
#include "tonality/functional_reading.hpp"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace tonvale {

// The row of a human analysis's chords under the grid, when the drawing has one: its band
// lies between the grid and the entropy graph, which moves down by ANALYSIS_ROW_HEIGHT.
inline constexpr int ANALYSIS_ROW_TOP = PADDING + GRID_ROWS * CELL_SIZE + 10;
inline constexpr int ANALYSIS_ROW_BAND = 44;
inline constexpr int ANALYSIS_ROW_HEIGHT = ANALYSIS_ROW_BAND + 10;
// The row's name left of it.
inline const QString ANALYSIS_ROW_NAME = QStringLiteral("Analysis");
// The tint of the columns where the root of the strongest drive is not the analysed one.
inline constexpr std::string_view ROOT_DIFFERS_COLOR = "#f7c4c4";

// The band of local keys a functional reading adds in the margin above the rows; the
// column labels move up to make room for it.
inline constexpr int KEY_BAND_HEIGHT = 14;
inline constexpr int KEY_BAND_TOP = PADDING - KEY_BAND_HEIGHT;
// The outline of each column's functional drive.
inline constexpr std::string_view FUNCTION_OUTLINE_COLOR = "#1f4fa0";
inline constexpr int FUNCTION_OUTLINE_WIDTH = 3;

// A run of neighbouring columns [first, last) read in one local key.
struct KeyRegion {
    int first = 0;
    int last = 0;
    Key key;
};

// What a drawing of the grid shows besides the shapes and bass dots.
struct GridDrawingStyle {
    bool color = true; // shapes filled with their strength category's grey, else white
    bool show_resolutions = false;
    const std::vector<EntropyPoint>* entropy = nullptr; // the graph under the grid, if any
    std::optional<std::size_t> selected_column;         // shaded behind its shapes
};

// A column label where it is drawn, in the painter's pixels.
struct PlacedLabel {
    std::size_t column = 0;
    QString text;
    QRectF box; // the text's own extent
};

struct PlacedLabels {
    QFont font;
    int stride = 1; // every stride-th column is labelled
    std::vector<PlacedLabel> labels;
};

// The type face of the grid's texts at a size in pixels, the same on screen and in the
// SVG and PNG pictures whatever their resolution.
QFont grid_font(int pixels);

// The grid of an event map in the grid's own units (grid_screen.hpp: CELL_SIZE cells
// inside a PADDING margin), drawn by the window at any zoom and into pictures at the
// natural size. It holds the events, maps and human analysis by reference. A column's
// strength categories are scored when it is first drawn in colour after a rebuild.
class GridDrawing {
public:
    // `labels` names the columns other than by their keys' bar.beat when it holds a value;
    // `human`, compared with the events, adds the row of its chords under the grid;
    // `functions`, a reading of the events, adds the band of its keys above the rows and
    // outlines each column's functional drive.
    GridDrawing(const EventMap& events, const std::optional<StrengthMap>& strength_map,
                const std::optional<RuleParams>& rule_params,
                const std::optional<EventLabels>& labels, const std::optional<HumanAnalysis>& human,
                const std::optional<FunctionalReading>& functions);

    // The columns anew from the events, the maps and the human analysis as they are now.
    // Each column's shapes are laid out when it is first asked for: a long score's
    // columns take longer than a frame to lay out, and a frame shows a few dozen.
    void rebuild();
    // Column `c` of [0, column_count()).
    const GridColumn& column(std::size_t c);
    const EventKey& column_key(std::size_t c) const { return order_[c]->first; }
    int column_count() const { return static_cast<int>(order_.size()); }
    // Width of the drawing in grid units, margins included.
    int width() const { return 2 * PADDING + column_count() * CELL_SIZE; }
    // Height of the drawing in grid units, with the entropy graph or without.
    int height(bool with_entropy) const;
    // The human analysis whose row the drawing shows, or null for none.
    const HumanAnalysis* analysis_row() const;
    const std::vector<AnalysisCell>& analysis_cells() const { return analysis_cells_; }
    // Whether the drawing shows the band of keys (it has a functional reading).
    bool shows_key_band() const { return functions_.has_value(); }
    // Height of the margin above the rows that the column labels are centred in.
    int label_margin() const { return shows_key_band() ? KEY_BAND_TOP : PADDING; }
    // The runs of columns in one key, left to right; columns without a key are in none.
    const std::vector<KeyRegion>& key_regions() const { return key_regions_; }
    // The reading of each column's event, null where the reading has none or is absent.
    const std::vector<const EventFunction*>& column_functions() const { return column_functions_; }
    // One point of the entropy graph per column.
    std::vector<EntropyPoint> entropy_points() const;

    // Paints columns [first, last), the frame and, when the style has one, the entropy
    // graph, in grid units; the caller's painter scales and scrolls. Column labels are
    // not part of it: they keep a legible size whatever the scale (column_labels).
    void paint(QPainter& painter, int first, int last, const GridDrawingStyle& style);

    // The labels of columns [first, last) for the grid drawn at `scale` pixels per grid
    // unit with the drawing's top-left corner at `origin` (pixels): centred over their
    // columns in the margin above the grid, sized to fit one column or, past the
    // smallest size, on every stride-th column, so that no two of them touch. The size
    // and stride hang on the widest label of the whole grid, not of the columns shown,
    // so that they stay put while scrolling.
    PlacedLabels column_labels(int first, int last, double scale, QPointF origin);
    // The size and stride of the labels at `scale`, as column_labels sets them. Measuring
    // a long score's labels for the first time takes longer than a frame.
    LabelFit label_fit(double scale);
    // The names of the rows, top to bottom, as the labels have them (grid_row_labels).
    std::array<std::string, 12> row_labels() const {
        return grid_row_labels(labels_ ? &*labels_ : nullptr);
    }

private:
    const std::vector<std::string_view>& categories_of(std::size_t column);
    const EventRecord& record(std::size_t c) const { return order_[c]->second; }
    double widest_label(int pixels, const LabelFits& fits);

    const EventMap& events_;
    const std::optional<StrengthMap>& strength_map_;
    const std::optional<RuleParams>& rule_params_;
    const std::optional<EventLabels>& labels_;
    const std::optional<HumanAnalysis>& human_;
    const std::optional<FunctionalReading>& functions_;
    std::vector<const EventMap::value_type*> order_;   // the events column by column
    std::vector<std::unique_ptr<GridColumn>> columns_; // those laid out so far
    std::vector<const EventFunction*> column_functions_;
    std::vector<KeyRegion> key_regions_;
    std::vector<AnalysisCell> analysis_cells_; // one per column when the row is shown
    std::vector<QString> label_texts_;
    std::vector<std::optional<std::vector<std::string_view>>> categories_;
    std::map<int, double> widest_label_; // by type size in pixels
    std::size_t widest_text_ = 0;        // the label found widest last
    // The width of each label at a type size, of the labels last measured at that size.
    std::map<int, QHash<QString, double>> label_widths_;
};

void paint_column_labels(QPainter& painter, const PlacedLabels& labels);

// The line of agreement figures that goes with the row of a human analysis, compared
// with the events: "Human analysis: Root 66.7% · Quality 66.7% · dom7 recall ...".
QString analysis_caption(const HumanAnalysis& human);

} // namespace tonvale
