#pragma once

#include "gui/grid/grid_drawing.hpp"
#include "gui/grid/grid_picture.hpp"
#include "harmony/strength_map.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_screen.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace tonvale {

class AnalysisSession;
class Dialogs;
class SessionController;
class GridCanvas;
class GridLabelColumn;
class GridLegend;

// The chord grid of one analysis: twelve root rows in circle-of-fifths order against
// the events, drives shaded by strength, bass dots, resolution arrows and the entropy
// graph, with a legend of the shapes and greys below. Only the visible columns are
// painted. Ctrl with the wheel, Ctrl++, Ctrl+- and Ctrl+0 zoom it. It shows the
// session's listed events with the strength map and rule parameters in force when it
// opened, and follows every new analysis in place with those then in force: strengths
// adopted in between change nothing in it (nor in its exports) until the next analysis.
// Following, it keeps its size and place, zoom, scroll position and marked column (while
// that column's event is listed) and sets the three switches back as a newly opened grid
// has them; an analysis that leaves nothing to show closes the window. Closing the window
// destroys it.
//
// With a human analysis compared with the events (loaded in the session, or dropped on
// the window), a row under the grid shows its numerals at each column's event, its keys
// where they change and, tinted, the columns whose strongest drive is on another root; a
// line above the legend gives the agreement figures; a cell's tooltip names its chord. They
// score the drives with the grid's own strength settings, and its SVG and PNG pictures show
// them too.
class GridWindow : public QWidget {
    Q_OBJECT
public:
    GridWindow(SessionController& controller, Dialogs& dialogs, QWidget* parent);
    ~GridWindow() override;

    // The layers the switches show, over the columns as they stand: a switch changes
    // nothing in the columns, whose building takes longer than a frame.
    void redraw();
    // The columns anew from the events, maps and readings the window holds.
    void draw_grid();
    void on_mouse_move(QPoint canvas_position);
    void redraw_entropy();
    QWidget* show_entropy_info_window(const QString& text);
    void export_pdf();
    void export_picture(PictureFormat format);
    // Marks the column of `key` (if it has one) and scrolls it into the middle.
    void select_event(const EventKey& key);
    // Marks the column under a click and tells the other views.
    void on_click(QPoint canvas_position);
    // The marked column's event.
    std::optional<EventKey> selected_event() const;

    // Zoom steps from the natural size (grid_zoom.hpp) and the scale they give.
    int zoom_level() const { return zoom_level_; }
    double zoom() const;
    // Across, the scale of the columns: the zoom's, or with "Fit to Window" whatever shows
    // all of them; zoom() is then the rows' scale.
    double zoom_x() const;
    // Zooms to `level`, keeping the drawing under `anchor` (canvas pixels) in place.
    void zoom_to(int level, QPoint anchor);
    // Zooms by the keys: about the marked column, kept in view, or else about the middle.
    void zoom_by_keys(int level);
    // "Fit to Window": the whole grid in view, as long as the window keeps its size; a zoom
    // step goes back to the steps.
    void fit_to_window();
    bool fits_window() const { return fitted_; }
    // Marks the column `step` columns after the marked one (the first one when none is
    // marked), or the first or last column for the two extreme steps, in every view.
    void step_column(int step);
    // The column labels as the canvas shows them now, in canvas pixels; they stay at the
    // top while the rows scroll.
    PlacedLabels visible_column_labels();

    // The session's when the grid opened or last followed an analysis: its drawing,
    // tooltips, entropy and exports score the drives with them.
    std::optional<StrengthMap> custom_strength_map;
    std::optional<RuleParams> custom_rule_params;
    EventMap events;
    std::optional<EventLabels> labels; // the session's labels when they are not the keys'
    // The session's human analysis, compared with `events` under the maps above.
    std::optional<HumanAnalysis> human_analysis;
    // The session's functional reading of `events` when its options ask for one: the band
    // of keys above the rows, the outlined functional drives and their tooltips' numerals.
    std::optional<FunctionalReading> functional_reading;
    bool detailed_tooltips = false; // a drive's tooltip adds its place and strength
    std::vector<EventKey> sorted_events;
    // The drive shapes of columns [first, last) as drawn, in drawing order, each with the
    // numeral of the functional drive it is: the hover test reads those by the pointer.
    std::vector<ChordPosition> chord_positions(int first = 0,
                                               int last = std::numeric_limits<int>::max());
    std::optional<std::vector<EntropyPoint>> entropy_points;

    QCheckBox* show_resolutions_var = nullptr;
    QCheckBox* color_pdf_var = nullptr;
    QCheckBox* show_entropy_var = nullptr;
    QPushButton* export_btn = nullptr;
    QPushButton* export_svg_btn = nullptr;
    QPushButton* export_png_btn = nullptr;
    QAction* zoom_in_action = nullptr;
    QAction* zoom_out_action = nullptr;
    QAction* zoom_reset_action = nullptr;
    QAction* fit_action = nullptr;
    QLabel* zoom_label = nullptr;
    GridCanvas* canvas = nullptr;
    QScrollBar* scroll_bar = nullptr;
    QScrollBar* vertical_scroll_bar = nullptr;
    QLabel* tooltip = nullptr;
    GridLabelColumn* label_column = nullptr;
    // The agreement figures of the human analysis's row; hidden without one.
    QLabel* analysis_caption_label = nullptr;
    GridLegend* legend = nullptr;

protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    friend class GridCanvas;
    // The session's listing, labels, strength settings and tooltip setting, and the title
    // naming its input.
    void take_session_results();
    // A new analysis: the switches start over and the grid is drawn anew where the window
    // stands, or the window closed when nothing is listed.
    void follow_analysis();
    // A human analysis loaded: its row and figures drawn with the grid's strength settings.
    void follow_human_analysis();
    // The row's name, the canvas's height and the figures line for the drawing as it is.
    void show_analysis_row();
    // The column of `key`, when it has one.
    std::optional<std::size_t> column_of(const EventKey& key) const;
    void paint_canvas(class QPainter& painter);
    GridDrawingStyle drawing_style() const;
    // Columns the canvas shows, one more on each side for arrows and labels.
    std::pair<int, int> visible_columns() const;
    // Canvas pixels to the drawing's own units.
    QPointF drawing_point(QPoint canvas_position) const;
    DriveDetail drive_detail(const ChordPosition& drive) const;
    // The analysed chord of the cell of the human analysis's row at `point` (grid units),
    // in Event Details' words: the tooltip of a numeral cut short or of a key.
    std::optional<std::string> analysed_chord_at(QPointF point) const;
    void update_scroll_range();
    // Faint lines at the columns where a bar starts, in grid units.
    void paint_bar_lines(class QPainter& painter, int first, int last) const;
    void update_legend();
    void scroll_to_column(std::size_t column);
    void on_wheel(class QWheelEvent* event);

    const AnalysisSession& session_;
    SessionController& controller_;
    Dialogs& dialogs_;
    GridDrawing drawing_;
    std::optional<std::size_t> selected_column_;
    std::optional<QRect> remembered_geometry_;
    QPointer<class EntropyReviewWindow> entropy_review_; // the one open, if any
    int zoom_level_ = 0;
    bool fitted_ = false; // "Fit to Window" in force
    int wheel_rest_ = 0;  // a fine wheel's turns short of a zoom step
};

// The scrolled drawing of the grid.
class GridCanvas : public QWidget {
    Q_OBJECT
public:
    explicit GridCanvas(GridWindow& grid);
    QSize sizeHint() const override;
    int scroll_x() const;
    int scroll_y() const;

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

// The row labels left of the grid: an image per root, or the root's name, following
// the grid's zoom and vertical scrolling.
class GridLabelColumn : public QWidget {
    Q_OBJECT
public:
    GridLabelColumn(QWidget* parent);
    // Whether row r shows its image (false: its name as text, for a missing image or a
    // name other than the image's).
    bool shows_image(int row) const;
    // The names of the rows, top to bottom (grid_row_labels); each image shows the default.
    void name_rows(const std::array<std::string, 12>& names);
    const std::array<std::string, 12>& row_names() const { return names_; }
    void follow(double zoom, int scroll_y);
    // Names the row of a human analysis under the grid, or not.
    void name_analysis_row(bool named);

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    std::array<QPixmap, 12> images_;
    std::array<std::string, 12> names_;
    double zoom_ = 1;
    int scroll_y_ = 0;
    bool analysis_row_ = false;
};

} // namespace tonvale
