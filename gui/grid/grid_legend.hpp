#pragma once

#include "render/grid_legend.hpp"

#include <QRectF>
#include <QWidget>

#include <vector>

class QPainter;

namespace tonvale {

class GridDrawing;

// The legend of `drawing` with the window's switches: grid_legend_entries, with the outline
// of a functional drive after the bass dot when the drawing shows a functional reading, and
// the tint of the columns whose root differs when it shows a human analysis's row.
std::vector<LegendEntry> legend_entries_of(const GridDrawing& drawing, bool color,
                                           bool show_resolutions);

// The legend's entries laid out left to right in lines no wider than `width` pixels:
// the height they take.
int grid_legend_height(const std::vector<LegendEntry>& entries, int width);
// Paints them so inside `area` (its width decides the lines), black on the painter's
// background.
void paint_grid_legend(QPainter& painter, const std::vector<LegendEntry>& entries,
                       const QRectF& area);

// The grid window's legend under the grid: what each shape and grey stands for, kept in
// step with the window's switches.
class GridLegend : public QWidget {
    Q_OBJECT
public:
    explicit GridLegend(QWidget* parent);
    void show_entries(std::vector<LegendEntry> entries);
    const std::vector<LegendEntry>& entries() const { return entries_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::vector<LegendEntry> entries_;
};

} // namespace tonvale
