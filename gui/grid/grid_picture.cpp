#include "gui/grid/grid_picture.hpp"

#include "base/atomic_file.hpp"
#include "base/error.hpp"
#include "gui/grid/grid_drawing.hpp"
#include "gui/grid/grid_legend.hpp"
#include "harmony/chord_families.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <string_view>
#include <vector>

namespace tonvale {

namespace {

// Room for the legend's lines beside a narrow grid.
constexpr int MIN_PICTURE_WIDTH = 480;
constexpr int ROW_NAME_PIXELS = 16;

constexpr int CAPTION_PIXELS = 12;
constexpr int CAPTION_MARGIN = 6;

std::vector<LegendEntry> legend_of(const GridDrawing& drawing, const GridPictureStyle& style) {
    return legend_entries_of(drawing, style.color, style.show_resolutions);
}

// Where the agreement figures of a human analysis's row go, under the drawing and above
// the legend, broken into lines at the picture's width; empty without the row.
QRect caption_box(const GridDrawing& drawing, const GridPictureStyle& style, int width) {
    const HumanAnalysis* human = drawing.analysis_row();
    const int top = drawing.height(style.show_entropy);
    if (human == nullptr) {
        return {0, top, width, 0};
    }
    const QRect text = QFontMetrics(grid_font(CAPTION_PIXELS))
                           .boundingRect(QRect(0, 0, width - 2 * CAPTION_MARGIN, 10000),
                                         Qt::TextWordWrap, analysis_caption(*human));
    return {0, top, width, text.height() + 2 * CAPTION_MARGIN};
}

} // namespace

QSize grid_picture_size(GridDrawing& drawing, const GridPictureStyle& style) {
    const int width = std::max(MIN_PICTURE_WIDTH, LABEL_COLUMN_WIDTH + drawing.width());
    return {width, caption_box(drawing, style, width).bottom() + 1 +
                       grid_legend_height(legend_of(drawing, style), width)};
}

void paint_grid_picture(QPainter& painter, GridDrawing& drawing, const GridPictureStyle& style) {
    const QSize size = grid_picture_size(drawing, style);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setFont(grid_font(ROW_NAME_PIXELS));
    painter.setPen(Qt::black);
    const std::array<std::string, 12> rows = drawing.row_labels();
    for (int r = 0; r < GRID_ROWS; ++r) {
        const QString name = QString::fromStdString(rows[static_cast<std::size_t>(r)]);
        painter.drawText(QRect(0, cell_centre_y(r) - 15, LABEL_COLUMN_WIDTH - 8, 30),
                         Qt::AlignRight | Qt::AlignVCenter, name);
    }
    if (drawing.analysis_row() != nullptr) {
        painter.drawText(QRect(0, ANALYSIS_ROW_TOP, LABEL_COLUMN_WIDTH - 8, ANALYSIS_ROW_BAND),
                         Qt::AlignRight | Qt::AlignVCenter, ANALYSIS_ROW_NAME);
    }
    std::vector<EntropyPoint> entropy;
    GridDrawingStyle drawing_style;
    drawing_style.color = style.color;
    drawing_style.show_resolutions = style.show_resolutions;
    if (style.show_entropy) {
        entropy = drawing.entropy_points();
        drawing_style.entropy = &entropy;
    }
    painter.save();
    painter.translate(LABEL_COLUMN_WIDTH, 0);
    drawing.paint(painter, 0, drawing.column_count(), drawing_style);
    painter.restore();
    paint_column_labels(painter, drawing.column_labels(0, drawing.column_count(), 1.0,
                                                       QPointF(LABEL_COLUMN_WIDTH, 0)));
    const QRect caption = caption_box(drawing, style, size.width());
    if (const HumanAnalysis* human = drawing.analysis_row()) {
        painter.setFont(grid_font(CAPTION_PIXELS));
        painter.setPen(Qt::black);
        painter.drawText(
            caption.adjusted(CAPTION_MARGIN, CAPTION_MARGIN, -CAPTION_MARGIN, -CAPTION_MARGIN),
            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, analysis_caption(*human));
    }
    const int legend_top = caption.bottom() + 1;
    paint_grid_legend(painter, legend_of(drawing, style),
                      QRectF(0, legend_top, size.width(), size.height() - legend_top));
}

QByteArray grid_svg(GridDrawing& drawing, const GridPictureStyle& style, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size = grid_picture_size(drawing, style);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Chord grid drawn by Tonvale"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        throw Error("Could not start the SVG drawing.");
    }
    paint_grid_picture(painter, drawing, style);
    painter.end();
    return bytes;
}

QByteArray grid_png(GridDrawing& drawing, const GridPictureStyle& style) {
    const QSize size = grid_picture_size(drawing, style);
    if (size.width() > MAX_PNG_WIDTH) {
        throw Error("The grid is " + std::to_string(size.width()) +
                    " pixels wide, more than a PNG picture takes here (" +
                    std::to_string(MAX_PNG_WIDTH) + "): export it as SVG or PDF instead.");
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        throw Error("Not enough memory for a PNG picture of " + std::to_string(size.width()) +
                    " by " + std::to_string(size.height()) + " pixels.");
    }
    QPainter painter(&image);
    paint_grid_picture(painter, drawing, style);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        throw Error("Could not encode the PNG picture.");
    }
    return bytes;
}

void write_grid_picture(PictureFormat format, GridDrawing& drawing, const GridPictureStyle& style,
                        const QString& title, const std::filesystem::path& target) {
    const QByteArray bytes =
        format == PictureFormat::svg ? grid_svg(drawing, style, title) : grid_png(drawing, style);
    write_file_atomically(
        target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace tonvale
