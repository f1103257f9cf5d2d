#include "gui/grid/grid_drawing.hpp"

#include "compare/agreement_report.hpp"
#include "harmony/chord_families.hpp"
#include "render/chord_categories.hpp"
#include "scoring/strength_entropy.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tonvale {

namespace {

const QColor GRID_LINE_COLOR(QStringLiteral("#ddd"));
const QColor SELECTED_COLUMN_COLOR(QStringLiteral("#fff1a8"));
constexpr int ENTROPY_AXIS_PIXELS = 12;

QColor color_of(std::string_view hex) {
    return QColor(QString::fromUtf8(hex.data(), static_cast<qsizetype>(hex.size())));
}

// Draws a line ending in an arrowhead of Tk's default shape (8, 10, 3).
void draw_arrow(QPainter& painter, const LineSegment& line, double width) {
    const double length = std::hypot(line.x2 - line.x1, line.y2 - line.y1);
    if (length == 0) {
        return;
    }
    const double ux = (line.x2 - line.x1) / length;
    const double uy = (line.y2 - line.y1) / length;
    const double neck = 8;
    const double back = 10;
    const double side = 3 + width / 2;
    painter.setPen(QPen(Qt::black, width));
    painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2 - ux * neck, line.y2 - uy * neck));
    QPolygonF head;
    head << QPointF(line.x2, line.y2)
         << QPointF(line.x2 - ux * back - uy * side, line.y2 - uy * back + ux * side)
         << QPointF(line.x2 - ux * neck, line.y2 - uy * neck)
         << QPointF(line.x2 - ux * back + uy * side, line.y2 - uy * back - ux * side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(head);
}

// The graph's points come placed; its axis and baseline stand `baseline_y` down.
void paint_entropy_graph(QPainter& painter, const std::vector<EntropyPoint>& points, int first,
                         int last, int grid_right, int baseline_y) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(ENTROPY_AXIS_X, baseline_y, ENTROPY_AXIS_X, baseline_y - 4 * ENTROPY_SCALE);
    QPen dashed(Qt::black, 1);
    dashed.setDashPattern({2, 2});
    painter.setPen(dashed);
    painter.drawLine(PADDING, baseline_y, grid_right, baseline_y);
    painter.setFont(grid_font(ENTROPY_AXIS_PIXELS));
    for (int h = 0; h <= 4; ++h) {
        const int y = baseline_y - ENTROPY_SCALE * h;
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(ENTROPY_AXIS_X - 5, y, ENTROPY_AXIS_X + 5, y);
        painter.drawText(QRect(0, y - 10, 16, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(h));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int point_first = std::max(0, first - 1);
    const int point_last = std::min(static_cast<int>(points.size()), last + 1);
    painter.setPen(QPen(Qt::red, 2));
    for (int c = point_first; c + 1 < point_last; ++c) {
        painter.drawLine(QPointF(points[c].x, points[c].y),
                         QPointF(points[c + 1].x, points[c + 1].y));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    for (int c = point_first; c < point_last; ++c) {
        painter.drawEllipse(QPointF(points[c].x, points[c].y), 3, 3);
    }
}

// The cells of columns [first, last) of the analysis row: the key where it changes over
// the numeral, a repeated chord in grey, the columns whose root differs tinted.
void paint_analysis_row(QPainter& painter, const std::vector<AnalysisCell>& cells, int first,
                        int last, int grid_right) {
    constexpr int KEY_PIXELS = 11;
    constexpr int NUMERAL_PIXELS = 15;
    constexpr int SMALLEST_NUMERAL_PIXELS = 9;
    constexpr int KEY_HEIGHT = 15;
    const int top = ANALYSIS_ROW_TOP;
    const int bottom = ANALYSIS_ROW_TOP + ANALYSIS_ROW_BAND;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int c = first; c < last; ++c) {
        if (cells[static_cast<std::size_t>(c)].root_differs) {
            painter.fillRect(QRect(PADDING + c * CELL_SIZE, top, CELL_SIZE, ANALYSIS_ROW_BAND),
                             color_of(ROOT_DIFFERS_COLOR));
        }
    }
    painter.setPen(QPen(GRID_LINE_COLOR, 1));
    const int line_left = std::max(PADDING, PADDING + first * CELL_SIZE - 1);
    const int line_right = std::min(grid_right, PADDING + last * CELL_SIZE + 1);
    if (line_left < line_right) {
        painter.drawLine(line_left, top, line_right, top);
        painter.drawLine(line_left, bottom, line_right, bottom);
    }
    for (int c = first; c <= last; ++c) {
        painter.drawLine(PADDING + c * CELL_SIZE, top, PADDING + c * CELL_SIZE, bottom);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont key_font = grid_font(KEY_PIXELS);
    for (int c = first; c < last; ++c) {
        const AnalysisCell& cell = cells[static_cast<std::size_t>(c)];
        const int left = PADDING + c * CELL_SIZE;
        if (!cell.key.empty()) {
            painter.setFont(key_font);
            painter.setPen(QColor(QStringLiteral("#404040")));
            painter.drawText(QRectF(left + 3, top + 1, 4 * CELL_SIZE, KEY_HEIGHT),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(cell.key));
        }
        if (cell.numeral.empty()) {
            continue;
        }
        // A long numeral (viiø7/V) takes a smaller type, down to a legible size, then is cut.
        const QString numeral = QString::fromStdString(cell.numeral);
        const double room = CELL_SIZE - 4;
        int pixels = NUMERAL_PIXELS;
        while (pixels > SMALLEST_NUMERAL_PIXELS &&
               QFontMetricsF(grid_font(pixels)).horizontalAdvance(numeral) > room) {
            --pixels;
        }
        const QFont font = grid_font(pixels);
        painter.setFont(font);
        painter.setPen(cell.same_chord ? QColor(QStringLiteral("#a0a0a0")) : QColor(Qt::black));
        painter.drawText(QRectF(left + 2, top + KEY_HEIGHT, room, ANALYSIS_ROW_BAND - KEY_HEIGHT),
                         Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(numeral, Qt::ElideRight, room));
    }
}

// The band of keys over columns [first, last): each region framed, its key's name at its
// left edge (or at the first painted column of a region begun out of sight).
void paint_key_band(QPainter& painter, const std::vector<KeyRegion>& regions, int first, int last) {
    constexpr int KEY_NAME_PIXELS = 11;
    const QColor fills[] = {QColor(QStringLiteral("#eef3fb")), QColor(QStringLiteral("#dde7f6"))};
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(grid_font(KEY_NAME_PIXELS));
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const KeyRegion& region = regions[r];
        if (region.last <= first || region.first >= last) {
            continue;
        }
        const QRect box(PADDING + region.first * CELL_SIZE, KEY_BAND_TOP,
                        (region.last - region.first) * CELL_SIZE, KEY_BAND_HEIGHT);
        painter.fillRect(box, fills[r % 2]);
        painter.setPen(QPen(color_of(FUNCTION_OUTLINE_COLOR), 1));
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(Qt::black);
        const int text_left = PADDING + std::max(region.first, first) * CELL_SIZE + 3;
        painter.drawText(QRect(text_left, KEY_BAND_TOP, box.right() - text_left, KEY_BAND_HEIGHT),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(key_name(region.key)));
    }
}

} // namespace

QFont grid_font(int pixels) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(pixels);
    return font;
}

GridDrawing::GridDrawing(const EventMap& events, const std::optional<StrengthMap>& strength_map,
                         const std::optional<RuleParams>& rule_params,
                         const std::optional<EventLabels>& labels,
                         const std::optional<HumanAnalysis>& human,
                         const std::optional<FunctionalReading>& functions)
    : events_(events), strength_map_(strength_map), rule_params_(rule_params), labels_(labels),
      human_(human), functions_(functions) {
    rebuild();
}

const HumanAnalysis* GridDrawing::analysis_row() const {
    return human_ && human_->comparison ? &*human_ : nullptr;
}

int GridDrawing::height(bool with_entropy) const {
    return (with_entropy ? GRID_HEIGHT_WITH_ENTROPY : GRID_HEIGHT) +
           (analysis_row() != nullptr ? ANALYSIS_ROW_HEIGHT : 0);
}

void GridDrawing::rebuild() {
    const EventLabels* labels = labels_ ? &*labels_ : nullptr;
    order_.clear();
    order_.reserve(events_.size());
    std::vector<QString> texts;
    texts.reserve(events_.size());
    for (const auto& entry : events_) {
        order_.push_back(&entry);
        texts.push_back(QString::fromStdString(column_label(label_of(entry.first, labels))));
    }
    columns_.clear();
    columns_.resize(order_.size());
    categories_.assign(order_.size(), std::nullopt);
    if (texts != label_texts_) {
        label_texts_ = std::move(texts);
        widest_label_.clear();
        widest_text_ = 0;
    }
    analysis_cells_.clear();
    if (const HumanAnalysis* human = analysis_row()) {
        std::vector<EventKey> keys;
        keys.reserve(order_.size());
        for (const EventMap::value_type* entry : order_) {
            keys.push_back(entry->first);
        }
        analysis_cells_ = tonvale::analysis_cells(*human, keys);
    }
    column_functions_.assign(order_.size(), nullptr);
    key_regions_.clear();
    if (!functions_) {
        return;
    }
    for (std::size_t c = 0; c < order_.size(); ++c) {
        const EventFunction* function = functions_->find(column_key(c));
        column_functions_[c] = function;
        if (function == nullptr || !function->key) {
            continue;
        }
        const int column = static_cast<int>(c);
        if (!key_regions_.empty() && key_regions_.back().last == column &&
            key_regions_.back().key == *function->key) {
            key_regions_.back().last = column + 1;
        } else {
            key_regions_.push_back({column, column + 1, *function->key});
        }
    }
}

std::vector<EntropyPoint> GridDrawing::entropy_points() const {
    const int below_row = analysis_row() != nullptr ? ANALYSIS_ROW_HEIGHT : 0;
    std::vector<EntropyPoint> points;
    points.reserve(order_.size());
    StrengthEntropyScorer scorer(strength_map_, rule_params_);
    for (std::size_t c = 0; c < order_.size(); ++c) {
        points.push_back(entropy_point(static_cast<int>(c), scorer.entropy(record(c))));
        points.back().y += below_row;
    }
    return points;
}

const GridColumn& GridDrawing::column(std::size_t c) {
    std::unique_ptr<GridColumn>& built = columns_[c];
    if (!built) {
        built =
            std::make_unique<GridColumn>(grid_column(column_key(c), record(c), false, strength_map_,
                                                     rule_params_, labels_ ? &*labels_ : nullptr));
    }
    return *built;
}

const std::vector<std::string_view>& GridDrawing::categories_of(std::size_t c) {
    auto& categories = categories_[c];
    if (!categories) {
        const auto scored = event_strength_categories(record(c), strength_map_, rule_params_);
        categories.emplace();
        for (const RowDrive& drive : column(c).drives) {
            const auto it = scored.find(drive.chord);
            categories->push_back(it == scored.end() ? FALLBACK_CATEGORY : it->second);
        }
    }
    return *categories;
}

void GridDrawing::paint(QPainter& painter, int first, int last, const GridDrawingStyle& style) {
    first = std::max(0, first);
    last = std::min(column_count(), last);
    const int grid_right = PADDING + column_count() * CELL_SIZE;
    const int grid_bottom = PADDING + GRID_ROWS * CELL_SIZE;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (style.selected_column) {
        const int c = static_cast<int>(*style.selected_column);
        painter.fillRect(QRect(PADDING + c * CELL_SIZE, PADDING, CELL_SIZE, GRID_ROWS * CELL_SIZE),
                         SELECTED_COLUMN_COLOR);
    }

    // Row lines under the painted columns, a pixel further on each side.
    const int line_left = std::max(PADDING, PADDING + first * CELL_SIZE - 1);
    const int line_right = std::min(grid_right, PADDING + last * CELL_SIZE + 1);
    painter.setPen(QPen(GRID_LINE_COLOR, 1));
    for (int r = 0; r < GRID_ROWS; ++r) {
        const int y = PADDING + r * CELL_SIZE;
        if (line_left < line_right) {
            painter.drawLine(line_left, y, line_right, y);
        }
    }
    for (int c = first; c < last; ++c) {
        const int x = PADDING + c * CELL_SIZE;
        painter.drawLine(x, PADDING, x, grid_bottom);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    if (style.show_resolutions) {
        const auto range_first = static_cast<std::size_t>(std::max(0, first - 1));
        for (const ResolutionArrow& arrow :
             resolution_arrows([this](std::size_t c) -> const GridColumn& { return column(c); },
                               range_first, static_cast<std::size_t>(last))) {
            const int c = static_cast<int>(range_first) + arrow.column;
            draw_arrow(painter,
                       shortened_line(cell_centre_x(c), cell_centre_y(arrow.row),
                                      cell_centre_x(c + 1), cell_centre_y(arrow.row + 1),
                                      0.55 * CELL_SIZE),
                       3);
        }
    }

    const int s = SHAPE_HALF_SIZE;
    for (int c = first; c < last; ++c) {
        const GridColumn& shown = column(static_cast<std::size_t>(c));
        const auto* categories =
            style.color ? &categories_of(static_cast<std::size_t>(c)) : nullptr;
        const EventFunction* function = column_functions_[static_cast<std::size_t>(c)];
        const std::string* function_chord =
            function != nullptr && function->function_chord ? &*function->function_chord : nullptr;
        const int x = cell_centre_x(c);
        for (std::size_t d = 0; d < shown.drives.size(); ++d) {
            const RowDrive& drive = shown.drives[d];
            const int y = cell_centre_y(drive.row);
            painter.setPen(function_chord != nullptr && *function_chord == drive.chord
                               ? QPen(color_of(FUNCTION_OUTLINE_COLOR), FUNCTION_OUTLINE_WIDTH)
                               : QPen(Qt::black, 1));
            painter.setBrush(categories ? color_of(strength_category_color((*categories)[d]))
                                        : QColor(Qt::white));
            const std::string type = classify_chord_type(drive.chord);
            if (type == "maj") {
                const QPointF points[] = {{double(x), double(y - s)},
                                          {double(x - s), double(y + s)},
                                          {double(x + s), double(y + s)}};
                painter.drawPolygon(points, 3);
            } else if (type == "min") {
                const QPointF points[] = {{double(x), double(y + s)},
                                          {double(x - s), double(y - s)},
                                          {double(x + s), double(y - s)}};
                painter.drawPolygon(points, 3);
            } else {
                painter.drawEllipse(QRectF(x - s, y - s, 2 * s, 2 * s));
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (int row : shown.bass_rows) {
            painter.drawEllipse(QPointF(x, cell_centre_y(row) + s), 4, 4);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(GRID_LINE_COLOR, 1));
    painter.drawLine(PADDING, PADDING, grid_right, PADDING);
    painter.drawLine(PADDING, grid_bottom, grid_right, grid_bottom);
    painter.drawLine(PADDING, PADDING, PADDING, grid_bottom);
    painter.drawLine(grid_right, PADDING, grid_right, grid_bottom);

    if (shows_key_band()) {
        paint_key_band(painter, key_regions_, first, last);
    }
    if (!analysis_cells_.empty()) {
        paint_analysis_row(painter, analysis_cells_, first, last, grid_right);
    }
    if (style.entropy != nullptr && !style.entropy->empty()) {
        paint_entropy_graph(painter, *style.entropy, first, last, grid_right,
                            ENTROPY_BASELINE_Y +
                                (analysis_row() != nullptr ? ANALYSIS_ROW_HEIGHT : 0));
    }
    painter.restore();
}

double GridDrawing::widest_label(int pixels, const LabelFits& fits) {
    const auto known = widest_label_.find(pixels);
    if (known != widest_label_.end()) {
        return known->second;
    }
    // Shaping a label takes microseconds, all of a long score's labels longer than a frame:
    // the widths measured before are taken again, as most bar.beat labels of one analysis,
    // or of the next score, were there before. They are kept for a few grids' worth.
    constexpr qsizetype KEPT_GRIDS = 4;
    QHash<QString, double>& measured = label_widths_[pixels];
    const QFontMetricsF metrics(grid_font(pixels));
    const auto width_of = [&](std::size_t label) {
        const QString& text = label_texts_[label];
        auto found = measured.find(text);
        if (found == measured.end()) {
            found = measured.insert(text, metrics.horizontalAdvance(text));
        }
        return *found;
    };
    // The label widest at the size before most likely rules this one out alone.
    if (widest_text_ < label_texts_.size()) {
        if (const double width = width_of(widest_text_); !fits(width)) {
            return width;
        }
    }
    double widest = 0;
    for (std::size_t label = 0; label < label_texts_.size(); ++label) {
        const double width = width_of(label);
        if (width > widest) {
            widest = width;
            widest_text_ = label;
        }
        if (!fits(width)) {
            return width;
        }
    }
    const auto count = static_cast<qsizetype>(label_texts_.size());
    if (measured.size() > KEPT_GRIDS * std::max<qsizetype>(count, 1000)) {
        QHash<QString, double> current;
        current.reserve(count);
        for (const QString& text : label_texts_) {
            current.insert(text, measured.value(text));
        }
        measured = std::move(current);
    }
    widest_label_.emplace(pixels, widest);
    return widest;
}

LabelFit GridDrawing::label_fit(double scale) {
    return fit_column_labels(
        CELL_SIZE * scale, preferred_label_pixels(scale), MIN_COLUMN_LABEL_PIXELS, COLUMN_LABEL_GAP,
        [this](int pixels, const LabelFits& fits) { return widest_label(pixels, fits); });
}

PlacedLabels GridDrawing::column_labels(int first, int last, double scale, QPointF origin) {
    const LabelFit fit = label_fit(scale);
    PlacedLabels placed;
    placed.font = grid_font(fit.pixels);
    placed.stride = fit.stride;
    const QFontMetricsF metrics(placed.font);
    const double centre_y = origin.y() + scale * label_margin() / 2;
    first = std::max(0, first);
    last = std::min(column_count(), last);
    for (int c = first + (fit.stride - first % fit.stride) % fit.stride; c < last;
         c += fit.stride) {
        const QString& text = label_texts_[static_cast<std::size_t>(c)];
        const double width = metrics.horizontalAdvance(text);
        const double centre_x = origin.x() + scale * (PADDING + (c + 0.5) * CELL_SIZE);
        placed.labels.push_back({static_cast<std::size_t>(c), text,
                                 QRectF(centre_x - width / 2, centre_y - metrics.height() / 2,
                                        width, metrics.height())});
    }
    return placed;
}

void paint_column_labels(QPainter& painter, const PlacedLabels& labels) {
    painter.save();
    painter.setFont(labels.font);
    painter.setPen(Qt::black);
    for (const PlacedLabel& label : labels.labels) {
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    }
    painter.restore();
}

QString analysis_caption(const HumanAnalysis& human) {
    return QStringLiteral("Human analysis: ") +
           QString::fromStdString(agreement_line(human.comparison.value().agreement));
}

} // namespace tonvale
