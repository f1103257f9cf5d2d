#pragma once

#include "engine/event_map.hpp"
#include "grid/grid_layout.hpp"
#include "grid/grid_screen.hpp"
#include "harmony/strength_map.hpp"
#include "scoring/rule_parameters.hpp"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tonvale {

class AnalysisSession;
class Dialogs;
class SessionNotifier;
class GridCanvas;
class GridLabelColumn;

// The chord grid of one analysis: twelve root rows in circle-of-fifths order against
// the events, drives shaded by strength, bass dots, resolution arrows and the entropy
// graph. Only the visible columns are painted. It shows the session's listed events and
// strength settings as they were when it opened; the entropy review and the PDF footer
// come from the session when asked for. Closing the window destroys it.
class GridWindow : public QWidget {
    Q_OBJECT
public:
    GridWindow(const AnalysisSession& session, Dialogs& dialogs, SessionNotifier& notifier,
               QWidget* parent);
    ~GridWindow() override;

    void redraw();
    void draw_grid();
    std::string_view get_chord_strength_category(const std::string& chord, const EventKey& key);
    void on_mouse_move(QPoint canvas_position);
    double compute_entropy(const EventKey& key) const;
    void redraw_entropy();
    QWidget* show_entropy_info_window(const QString& text);
    void export_pdf();
    // Marks the column of `key` (if it has one) and scrolls it into the middle.
    void select_event(const EventKey& key);
    // Marks the column under a click and tells the other views.
    void on_click(QPoint canvas_position);
    // The marked column's event.
    std::optional<EventKey> selected_event() const;

    std::optional<StrengthMap> custom_strength_map;
    std::optional<RuleParams> custom_rule_params;
    EventMap events;
    std::vector<EventKey> sorted_events;
    std::vector<ChordPosition> chord_positions;
    std::optional<std::vector<EntropyPoint>> entropy_points;

    QCheckBox* show_resolutions_var = nullptr;
    QCheckBox* color_pdf_var = nullptr;
    QCheckBox* show_entropy_var = nullptr;
    QPushButton* export_btn = nullptr;
    GridCanvas* canvas = nullptr;
    QScrollBar* scroll_bar = nullptr;
    QLabel* tooltip = nullptr;
    GridLabelColumn* label_column = nullptr;

private:
    friend class GridCanvas;
    void paint_canvas(class QPainter& painter, int scroll_x, int visible_width);
    const std::vector<std::string_view>& categories_of(std::size_t column);
    void update_scroll_range();
    int content_width() const;

    const AnalysisSession& session_;
    Dialogs& dialogs_;
    SessionNotifier& notifier_;
    std::optional<std::size_t> selected_column_;
    std::vector<GridColumn> columns_;
    // Strength categories of a column's drives, scored when the column is first painted
    // after a drawing; the colour switch only changes whether they are used.
    std::vector<std::optional<std::vector<std::string_view>>> categories_;
    std::optional<QRect> remembered_geometry_;
};

// The scrolled drawing of the grid.
class GridCanvas : public QWidget {
    Q_OBJECT
public:
    explicit GridCanvas(GridWindow& grid);
    QSize sizeHint() const override;
    int scroll_x() const;

protected:
    void paintEvent(class QPaintEvent* event) override;
    void mouseMoveEvent(class QMouseEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void leaveEvent(class QEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;
    void wheelEvent(class QWheelEvent* event) override;

private:
    GridWindow& grid_;
};

// The row labels left of the grid: an image per root, or the root's name.
class GridLabelColumn : public QWidget {
    Q_OBJECT
public:
    GridLabelColumn(QWidget* parent);
    // Whether row r shows its image (false: the text fallback).
    bool shows_image(int row) const { return !images_[static_cast<std::size_t>(row)].isNull(); }

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::array<QPixmap, 12> images_;
};

} // namespace tonvale
