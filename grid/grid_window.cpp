#include "grid/grid_window.hpp"

#include "engine/error.hpp"
#include "grid/entropy_review_window.hpp"
#include "grid/pdf_export.hpp"
#include "scoring/strength_entropy.hpp"
#include "session/analysis_session.hpp"
#include "session/resource_path.hpp"
#include "ui/dialogs.hpp"
#include "ui/look.hpp"
#include "ui/pdf_export_report.hpp"
#include "ui/session_notifier.hpp"
#include "ui/window_naming.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tonvale {

namespace {

const QColor GRID_LINE_COLOR(QStringLiteral("#ddd"));
const QColor SELECTED_COLUMN_COLOR(QStringLiteral("#fff1a8"));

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

} // namespace

GridWindow::GridWindow(const AnalysisSession& session, Dialogs& dialogs, SessionNotifier& notifier,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs), notifier_(notifier) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titled(QStringLiteral("Chord Grid Visualization"),
                          QString::fromStdString(session_.input_name())));
    setStyleSheet(QStringLiteral("GridWindow { background: white; }"));
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);

    custom_strength_map = session_.options().custom_strength_map;
    custom_rule_params = session_.rule_params();
    events = session_.listed_events();
    if (!session_.options().include_non_drive_events) {
        std::erase_if(events, [](const auto& entry) { return entry.second.chords.empty(); });
    }
    for (const auto& entry : events) {
        sorted_events.push_back(entry.first);
    }

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(5, 5, 5, 5);
    controls->setSpacing(10);
    const QString check_style =
        running_on_macos() ? QStringLiteral("QCheckBox { background: white; color: white; }")
                           : QStringLiteral("QCheckBox { background: white; color: black; }");
    auto add_check = [&](const QString& text, bool checked) {
        auto* box = new QCheckBox(text, this);
        box->setChecked(checked);
        box->setStyleSheet(check_style);
        controls->addWidget(box);
        return box;
    };
    show_resolutions_var = add_check(QStringLiteral("Show Resolution Patterns"), false);
    color_pdf_var = add_check(QStringLiteral("Color-code Chords"), true);
    show_entropy_var = add_check(QStringLiteral("Show Entropy"), false);
    export_btn = new QPushButton(QStringLiteral("Export as PDF"), this);
    export_btn->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; }"));
    controls->addWidget(export_btn);
    controls->addStretch(1);
    connect(show_resolutions_var, &QCheckBox::toggled, this, &GridWindow::redraw);
    connect(color_pdf_var, &QCheckBox::toggled, this, &GridWindow::redraw);
    connect(show_entropy_var, &QCheckBox::toggled, this, &GridWindow::redraw_entropy);
    connect(&notifier_, &SessionNotifier::event_selected, this, &GridWindow::select_event);
    connect(export_btn, &QPushButton::clicked, this, &GridWindow::export_pdf);

    label_column = new GridLabelColumn(this);
    canvas = new GridCanvas(*this);
    scroll_bar = new QScrollBar(Qt::Horizontal, this);
    connect(scroll_bar, &QScrollBar::valueChanged, canvas, qOverload<>(&QWidget::update));
    tooltip = new QLabel(canvas);
    tooltip->setStyleSheet(
        QStringLiteral("QLabel { background: #008080; color: white; border: 1px solid black; }"));
    tooltip->setFont(ui_font(10));
    tooltip->hide();

    auto* canvas_column = new QVBoxLayout;
    canvas_column->setContentsMargins(0, 0, 0, 0);
    canvas_column->setSpacing(0);
    canvas_column->addWidget(canvas, 1);
    canvas_column->addWidget(scroll_bar);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(label_column);
    body->addLayout(canvas_column, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(controls);
    layout->addLayout(body, 1);

    draw_grid();
    update_scroll_range();
}

// The canvas paints from this window's state and may still get events (a leave or a
// hide under the pointer) while Qt takes the children down: it goes first.
GridWindow::~GridWindow() {
    delete canvas;
    canvas = nullptr;
    tooltip = nullptr;
}

int GridWindow::content_width() const {
    const int n = static_cast<int>(sorted_events.size());
    return 2 * PADDING + n * CELL_SIZE;
}

void GridWindow::update_scroll_range() {
    const int visible = canvas->width();
    scroll_bar->setPageStep(std::max(1, visible));
    scroll_bar->setSingleStep(CELL_SIZE);
    scroll_bar->setRange(0, std::max(0, content_width() - visible));
}

void GridWindow::redraw() {
    draw_grid();
    if (show_entropy_var->isChecked()) {
        entropy_points.emplace();
        for (std::size_t c = 0; c < sorted_events.size(); ++c) {
            entropy_points->push_back(
                entropy_point(static_cast<int>(c), compute_entropy(sorted_events[c])));
        }
    }
    update_scroll_range();
    canvas->update();
}

void GridWindow::draw_grid() {
    columns_ = grid_columns(events, false, custom_strength_map, custom_rule_params);
    categories_.assign(columns_.size(), std::nullopt);
    chord_positions = chord_positions_of(columns_);
    canvas->update();
}

const std::vector<std::string_view>& GridWindow::categories_of(std::size_t column) {
    auto& categories = categories_[column];
    if (!categories) {
        const auto found = events.find(columns_[column].key);
        const auto scored =
            event_strength_categories(found->second, custom_strength_map, custom_rule_params);
        categories.emplace();
        for (const RowDrive& drive : columns_[column].drives) {
            const auto it = scored.find(drive.chord);
            categories->push_back(it == scored.end() ? FALLBACK_CATEGORY : it->second);
        }
    }
    return *categories;
}

std::string_view GridWindow::get_chord_strength_category(const std::string& chord,
                                                         const EventKey& key) {
    return tonvale::get_chord_strength_category(chord, key, events, custom_strength_map,
                                                custom_rule_params);
}

double GridWindow::compute_entropy(const EventKey& key) const {
    return event_strength_entropy(events, key, custom_strength_map, custom_rule_params);
}

void GridWindow::paint_canvas(QPainter& painter, int scroll_x, int visible_width) {
    const int n = static_cast<int>(columns_.size());
    const int grid_right = PADDING + n * CELL_SIZE;
    const int grid_bottom = PADDING + GRID_ROWS * CELL_SIZE;
    // Columns touching the visible strip, one more on each side for arrows and labels.
    const int first = std::max(0, (scroll_x - PADDING) / CELL_SIZE - 1);
    const int last = std::min(n, (scroll_x + visible_width - PADDING) / CELL_SIZE + 2);
    painter.translate(-scroll_x, 0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (selected_column_) {
        const int c = static_cast<int>(*selected_column_);
        painter.fillRect(QRect(PADDING + c * CELL_SIZE, PADDING, CELL_SIZE, GRID_ROWS * CELL_SIZE),
                         SELECTED_COLUMN_COLOR);
    }

    const int line_left = std::max(PADDING, scroll_x - 1);
    const int line_right = std::min(grid_right, scroll_x + visible_width + 1);
    painter.setPen(QPen(GRID_LINE_COLOR, 1));
    for (int r = 0; r < GRID_ROWS; ++r) {
        const int y = PADDING + r * CELL_SIZE;
        if (line_left < line_right) {
            painter.drawLine(line_left, y, line_right, y);
        }
    }
    painter.setFont(ui_font(12));
    for (int c = first; c < last; ++c) {
        const int x = PADDING + c * CELL_SIZE;
        painter.setPen(Qt::black);
        const QRect label_box(x - CELL_SIZE, 0, 3 * CELL_SIZE, 2 * 20);
        painter.drawText(label_box, Qt::AlignCenter,
                         QString::fromStdString(columns_[static_cast<std::size_t>(c)].label));
        painter.setPen(QPen(GRID_LINE_COLOR, 1));
        painter.drawLine(x, PADDING, x, grid_bottom);
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    if (show_resolutions_var->isChecked()) {
        const auto range_first = static_cast<std::size_t>(std::max(0, first - 1));
        for (const ResolutionArrow& arrow :
             resolution_arrows(columns_, range_first, static_cast<std::size_t>(last))) {
            const int c = static_cast<int>(range_first) + arrow.column;
            draw_arrow(painter,
                       shortened_line(cell_centre_x(c), cell_centre_y(arrow.row),
                                      cell_centre_x(c + 1), cell_centre_y(arrow.row + 1),
                                      0.55 * CELL_SIZE),
                       3);
        }
    }

    const bool color = color_pdf_var->isChecked();
    const int s = SHAPE_HALF_SIZE;
    for (int c = first; c < last; ++c) {
        const GridColumn& column = columns_[static_cast<std::size_t>(c)];
        const auto* categories = color ? &categories_of(static_cast<std::size_t>(c)) : nullptr;
        const int x = cell_centre_x(c);
        for (std::size_t d = 0; d < column.drives.size(); ++d) {
            const RowDrive& drive = column.drives[d];
            const int y = cell_centre_y(drive.row);
            painter.setPen(QPen(Qt::black, 1));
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
        for (int row : column.bass_rows) {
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

    if (!entropy_points || entropy_points->empty() || !show_entropy_var->isChecked()) {
        return;
    }
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(ENTROPY_AXIS_X, ENTROPY_BASELINE_Y, ENTROPY_AXIS_X,
                     ENTROPY_BASELINE_Y - 4 * ENTROPY_SCALE);
    QPen dashed(Qt::black, 1);
    dashed.setDashPattern({2, 2});
    painter.setPen(dashed);
    painter.drawLine(PADDING, ENTROPY_BASELINE_Y, grid_right, ENTROPY_BASELINE_Y);
    painter.setFont(ui_font(9));
    for (int h = 0; h <= 4; ++h) {
        const int y = ENTROPY_BASELINE_Y - ENTROPY_SCALE * h;
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(ENTROPY_AXIS_X - 5, y, ENTROPY_AXIS_X + 5, y);
        painter.drawText(QRect(0, y - 10, 16, 20), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(h));
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto& points = *entropy_points;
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

void GridWindow::on_mouse_move(QPoint canvas_position) {
    const double mx = canvas_position.x() + canvas->scroll_x();
    const double my = canvas_position.y();
    const auto text =
        hover_text(chord_positions, entropy_points ? &*entropy_points : nullptr, mx, my);
    if (!text) {
        tooltip->hide();
        return;
    }
    tooltip->setText(QString::fromStdString(*text));
    tooltip->adjustSize();
    tooltip->move(canvas_position.x() + 10, canvas_position.y() - 10);
    tooltip->show();
    tooltip->raise();
}

void GridWindow::redraw_entropy() {
    if (!show_entropy_var->isChecked()) {
        entropy_points.emplace();
        if (remembered_geometry_) {
            setGeometry(*remembered_geometry_);
        }
        update_scroll_range();
        canvas->update();
        return;
    }
    QString text = QStringLiteral("Entropy review information not available.");
    if (session_.entropy_review_text()) {
        text = QString::fromStdString(*session_.entropy_review_text());
    }
    show_entropy_info_window(text);
    if (!remembered_geometry_) {
        remembered_geometry_ = geometry();
    }
    resize(1200, 900);
    redraw();
}

QWidget* GridWindow::show_entropy_info_window(const QString& text) {
    auto* review =
        new EntropyReviewWindow(text, dialogs_, this, QString::fromStdString(session_.input_name()),
                                QString::fromStdString(session_.suggested_stem()));
    review->show();
    return review;
}

void GridWindow::export_pdf() {
    PdfExportRequest request;
    request.color = color_pdf_var->isChecked();
    request.show_resolutions = show_resolutions_var->isChecked();
    request.show_entropy = show_entropy_var->isChecked();
    request.strength_map = custom_strength_map;
    request.rule_params = custom_rule_params;
    request.font_path = pdf_font_path();
    const auto path = dialogs_.save_file(
        this, QStringLiteral("Save Visualization as PDF"), {QStringLiteral("PDF files (*.pdf)")},
        QStringLiteral("pdf"),
        proposed_name(QString::fromStdString(session_.suggested_stem()), ".pdf"));
    if (!path) {
        return;
    }
    if (events.empty()) {
        dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Export"),
                              QStringLiteral("Nothing to export."));
        return;
    }
    request.footer_file_name = session_.footer_file_name();
    request.events = &events;
    export_pdf_reporting(dialogs_, this, *path,
                         [&] { tonvale::export_pdf(request, path->toStdString()); });
}

void GridWindow::select_event(const EventKey& key) {
    const auto found = std::lower_bound(sorted_events.begin(), sorted_events.end(), key);
    if (found == sorted_events.end() || !(*found == key)) {
        return;
    }
    selected_column_ = static_cast<std::size_t>(found - sorted_events.begin());
    const int centre = cell_centre_x(static_cast<int>(*selected_column_));
    scroll_bar->setValue(centre - canvas->width() / 2);
    canvas->update();
}

void GridWindow::on_click(QPoint canvas_position) {
    const int x = canvas_position.x() + canvas->scroll_x() - PADDING;
    if (x < 0 || x / CELL_SIZE >= static_cast<int>(sorted_events.size())) {
        return;
    }
    selected_column_ = static_cast<std::size_t>(x / CELL_SIZE);
    canvas->update();
    emit notifier_.event_selected(sorted_events[*selected_column_]);
    emit notifier_.event_details_requested(sorted_events[*selected_column_]);
}

std::optional<EventKey> GridWindow::selected_event() const {
    if (!selected_column_) {
        return std::nullopt;
    }
    return sorted_events[*selected_column_];
}

GridCanvas::GridCanvas(GridWindow& grid) : QWidget(&grid), grid_(grid) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    setMinimumHeight(GRID_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize GridCanvas::sizeHint() const {
    return {std::min(grid_.content_width(), 800), GRID_HEIGHT};
}

int GridCanvas::scroll_x() const {
    return grid_.scroll_bar->value();
}

void GridCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    grid_.paint_canvas(painter, scroll_x(), width());
}

void GridCanvas::mouseMoveEvent(QMouseEvent* event) {
    grid_.on_mouse_move(event->position().toPoint());
}

void GridCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        grid_.on_click(event->position().toPoint());
    }
}

void GridCanvas::leaveEvent(QEvent*) {
    grid_.tooltip->hide();
}

void GridCanvas::resizeEvent(QResizeEvent*) {
    grid_.update_scroll_range();
}

void GridCanvas::wheelEvent(QWheelEvent* event) {
    QApplication::sendEvent(grid_.scroll_bar, event);
}

GridLabelColumn::GridLabelColumn(QWidget* parent) : QWidget(parent) {
    setFixedWidth(LABEL_COLUMN_WIDTH);
    setMinimumHeight(GRID_HEIGHT);
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    for (int r = 0; r < GRID_ROWS; ++r) {
        const int number = 12 - r;
        QString error;
        images_[static_cast<std::size_t>(r)] =
            load_image(QString::fromStdString(
                           resource_path("assets/images/" + std::to_string(number) + ".png")),
                       error);
        if (images_[static_cast<std::size_t>(r)].isNull()) {
            std::cout << "[WARNING] Failed to load image " << number
                      << ".png: " << error.toStdString() << std::endl;
        }
    }
}

void GridLabelColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(ui_font(12));
    painter.setPen(Qt::black);
    for (int r = 0; r < GRID_ROWS; ++r) {
        const QPixmap& image = images_[static_cast<std::size_t>(r)];
        const int y = cell_centre_y(r);
        if (!image.isNull()) {
            painter.drawPixmap(width() / 2 - image.width() / 2, y - image.height() / 2, image);
        } else {
            const QString name =
                QString::fromStdString(with_music_signs(GRID_ROOTS[static_cast<std::size_t>(r)]));
            painter.drawText(QRect(0, y - 15, LABEL_COLUMN_WIDTH - 8, 30),
                             Qt::AlignRight | Qt::AlignVCenter, name);
        }
    }
}

} // namespace tonvale
