#include "gui/grid/grid_legend.hpp"

#include "gui/grid/grid_drawing.hpp"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tonvale {

namespace {

constexpr int TEXT_PIXELS = 12;
constexpr double LINE_HEIGHT = 22;
constexpr double MARK_SIZE = 14; // the mark's square, left of its text
constexpr double MARK_GAP = 5;   // between a mark and its text
constexpr double ENTRY_GAP = 16; // after an entry's text
constexpr double MARGIN = 6;

double entry_width(const LegendEntry& entry, const QFontMetricsF& metrics) {
    const double mark = entry.mark == LegendMark::caption ? 0 : MARK_SIZE + MARK_GAP;
    return mark + metrics.horizontalAdvance(QString::fromStdString(entry.text));
}

// Where each entry goes: its top-left corner, lines broken before an entry that would
// pass the right edge.
std::vector<QPointF> entry_places(const std::vector<LegendEntry>& entries, double width) {
    const QFontMetricsF metrics(grid_font(TEXT_PIXELS));
    std::vector<QPointF> places;
    double x = MARGIN;
    double y = MARGIN;
    for (const LegendEntry& entry : entries) {
        const double needed = entry_width(entry, metrics);
        if (x > MARGIN && x + needed > width - MARGIN) {
            x = MARGIN;
            y += LINE_HEIGHT;
        }
        places.emplace_back(x, y);
        x += needed + ENTRY_GAP;
    }
    return places;
}

void paint_mark(QPainter& painter, const LegendEntry& entry, const QRectF& box) {
    const QPointF c = box.center();
    const double s = box.width() / 2 - 1;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    switch (entry.mark) {
    case LegendMark::major_triad: {
        const QPointF points[] = {
            {c.x(), c.y() - s}, {c.x() - s, c.y() + s}, {c.x() + s, c.y() + s}};
        painter.drawPolygon(points, 3);
        break;
    }
    case LegendMark::minor_triad: {
        const QPointF points[] = {
            {c.x(), c.y() + s}, {c.x() - s, c.y() - s}, {c.x() + s, c.y() - s}};
        painter.drawPolygon(points, 3);
        break;
    }
    case LegendMark::other_drive:
        painter.drawEllipse(c, s, s);
        break;
    case LegendMark::functional_drive:
        painter.setPen(QPen(QColor(QString::fromUtf8(entry.color.data(),
                                                     static_cast<qsizetype>(entry.color.size()))),
                            FUNCTION_OUTLINE_WIDTH));
        painter.drawEllipse(c, s - 1, s - 1);
        break;
    case LegendMark::bass_note:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(c, 4, 4);
        break;
    case LegendMark::resolution: {
        painter.setPen(QPen(Qt::black, 2));
        const QPointF from(box.left() + 1, box.top() + 1);
        const QPointF to(box.right() - 1, box.bottom() - 1);
        painter.drawLine(from, to);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QPointF head[] = {to, to + QPointF(-7, -2), to + QPointF(-2, -7)};
        painter.drawPolygon(head, 3);
        break;
    }
    case LegendMark::grey:
        painter.setBrush(QColor(
            QString::fromUtf8(entry.color.data(), static_cast<qsizetype>(entry.color.size()))));
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case LegendMark::caption:
        break;
    }
}

} // namespace

std::vector<LegendEntry> legend_entries_of(const GridDrawing& drawing, bool color,
                                           bool show_resolutions) {
    std::vector<LegendEntry> entries = grid_legend_entries(color, show_resolutions);
    if (drawing.shows_key_band()) {
        // Beside the shapes it outlines, before the resolution arrow, if shown.
        const auto bass = std::find_if(entries.begin(), entries.end(), [](const LegendEntry& e) {
            return e.mark == LegendMark::bass_note;
        });
        entries.insert(bass + 1,
                       {LegendMark::functional_drive, "functional drive", FUNCTION_OUTLINE_COLOR});
    }
    if (drawing.analysis_row() != nullptr) {
        // With the marks, before the greys' heading: it is not a share of strength.
        const auto greys = std::find_if(entries.begin(), entries.end(), [](const LegendEntry& e) {
            return e.mark == LegendMark::caption;
        });
        entries.insert(
            greys, {LegendMark::grey, "root differs from the human analysis", ROOT_DIFFERS_COLOR});
    }
    return entries;
}

int grid_legend_height(const std::vector<LegendEntry>& entries, int width) {
    if (entries.empty()) {
        return 0;
    }
    const auto places = entry_places(entries, width);
    return static_cast<int>(std::ceil(places.back().y() + LINE_HEIGHT + MARGIN));
}

void paint_grid_legend(QPainter& painter, const std::vector<LegendEntry>& entries,
                       const QRectF& area) {
    painter.save();
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(grid_font(TEXT_PIXELS));
    const auto places = entry_places(entries, area.width());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& entry = entries[i];
        double x = places[i].x();
        const double y = places[i].y();
        if (entry.mark != LegendMark::caption) {
            paint_mark(painter, entry,
                       QRectF(x, y + (LINE_HEIGHT - MARK_SIZE) / 2, MARK_SIZE, MARK_SIZE));
            x += MARK_SIZE + MARK_GAP;
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x, y, 1000, LINE_HEIGHT), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(entry.text));
    }
    painter.restore();
}

GridLegend::GridLegend(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void GridLegend::show_entries(std::vector<LegendEntry> entries) {
    entries_ = std::move(entries);
    updateGeometry();
    update();
}

int GridLegend::heightForWidth(int width) const {
    return grid_legend_height(entries_, width);
}

QSize GridLegend::sizeHint() const {
    const int width = std::max(400, this->width());
    return {width, heightForWidth(width)};
}

void GridLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_grid_legend(painter, entries_, QRectF(rect()));
}

} // namespace tonvale
