/*
 * Shows a session's chord grid in a window of its own, with zoom, fit, hover texts, legend,
 * entropy view and export. Results are taken from the session into members, the drawing is rebuilt
 * from them, and the canvas then paints just the columns in view. The canvas keeps no state: it
 * hands its paint, mouse, wheel and resize events to the window and reads its scroll position from
 * the window's two scroll bars. New results must go through taking, rebuilding and redrawing in
 * that order, since column numbers index the current event list. A marked event is shared with the
 * other views through the session controller, and its signals lead back here.
 */
#include "gui/grid/grid_window.hpp"

#include "base/error.hpp"
#include "base/resource_path.hpp"
#include "gui/grid/entropy_review_window.hpp"
#include "gui/grid/grid_export.hpp"
#include "gui/grid/grid_legend.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/human_analysis_loading.hpp"
#include "gui/widgets/look.hpp"
#include "gui/widgets/session_controller.hpp"
#include "gui/widgets/window_naming.hpp"
#include "gui/widgets/window_place.hpp"
#include "harmony/chord_families.hpp"
#include "harmony/note_table.hpp"
#include "render/chord_categories.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_zoom.hpp"
#include "session/analysis_session.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tonvale {

namespace {

// Shared by the canvas and the label column, so that neither keeps the other from shrinking to
// this height.
constexpr int MIN_CANVAS_HEIGHT = 4 * CELL_SIZE;
// The two extremes of int stand for a jump, not a distance; step_column() tests for them before it
// adds a step to a column.
constexpr int STEP_TO_FIRST = std::numeric_limits<int>::min();
constexpr int STEP_TO_LAST = std::numeric_limits<int>::max();
// The lines where a bar starts: darker than the grid's own lines, lighter than its shapes;
// drawn only where neighbouring ones stand this many pixels apart.
const QColor BAR_LINE_COLOR(QStringLiteral("#a8a8a8"));
constexpr double MIN_BAR_LINE_GAP = 4;

} // namespace

// The drawing is given the members that take_session_results() fills, so those must be filled
// before the first rebuild. Children are created before the connections and calls that use them
// can fire, which fixes much of the order below.
GridWindow::GridWindow(SessionController& controller, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(controller.session()), controller_(controller),
      dialogs_(dialogs), drawing_(events, custom_strength_map, custom_rule_params, labels,
                                  human_analysis, functional_reading) {
    // Closing also deletes the window, but through the event loop, so it lives on for a moment
    // after close() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setStyleSheet(QStringLiteral("GridWindow { background: white; }"));
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    // Comes before the widgets, because the row names and the first drawing are made from these
    // results.
    take_session_results();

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
    auto add_button = [&](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setStyleSheet(QStringLiteral("QPushButton { background: white; color: black; }"));
        controls->addWidget(button);
        return button;
    };
    show_resolutions_var = add_check(QStringLiteral("Show Resolution Patterns"), false);
    color_pdf_var = add_check(QStringLiteral("Color-code Chords"), true);
    show_entropy_var = add_check(QStringLiteral("Show Entropy"), false);
    export_btn = add_button(QStringLiteral("Export as PDF"));
    export_svg_btn = add_button(QStringLiteral("Export as SVG"));
    export_png_btn = add_button(QStringLiteral("Export as PNG"));
    controls->addStretch(1);
    // Zoom by the keys anywhere in the window, or by the buttons beside its percentage.
    auto add_zoom = [&](const QString& text, const QString& button_text, const QString& keys,
                        int step) {
        auto* action = new QAction(text, this);
        action->setShortcuts(QKeySequence::listFromString(keys));
        addAction(action);
        // Step 0 stands for level 0, the actual size; other steps count from the level at the
        // moment of the trigger. While the grid is fitted, that is still the level it had before
        // fitting.
        connect(action, &QAction::triggered, this,
                [this, step] { zoom_by_keys(step == 0 ? 0 : zoom_level_ + step); });
        QPushButton* button = add_button(button_text);
        button->setToolTip(text + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        // Without focus of its own, a click on the button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(
            std::max(32, button->fontMetrics().horizontalAdvance(button_text) + 16));
        // The click goes through the action, so that button and shortcut cannot come to do
        // different things.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return action;
    };
    zoom_out_action =
        add_zoom(QStringLiteral("Zoom Out"), QStringLiteral("−"), QStringLiteral("Ctrl+-"), -1);
    zoom_label = new QLabel(this);
    zoom_label->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    zoom_label->setAlignment(Qt::AlignCenter);
    // Room for three digits is reserved, so that the buttons beside the label do not shift when
    // the percentage goes from two digits to three.
    zoom_label->setMinimumWidth(
        QFontMetrics(zoom_label->font()).horizontalAdvance(QStringLiteral("305%")) + 4);
    controls->addWidget(zoom_label);
    // The second shortcut spares the Shift key where plus and equals share a key. The tooltip
    // names the first one in the list.
    zoom_in_action = add_zoom(QStringLiteral("Zoom In"), QStringLiteral("+"),
                              QStringLiteral("Ctrl++; Ctrl+="), 1);
    zoom_reset_action =
        add_zoom(QStringLiteral("Actual Size"), QStringLiteral("1:1"), QStringLiteral("Ctrl+0"), 0);
    fit_action = new QAction(QStringLiteral("Fit to Window"), this);
    fit_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+9")));
    addAction(fit_action);
    connect(fit_action, &QAction::triggered, this, &GridWindow::fit_to_window);
    QPushButton* fit_button = add_button(QStringLiteral("Fit"));
    fit_button->setToolTip(QStringLiteral("Fit to Window (") +
                           fit_action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
    fit_button->setFocusPolicy(Qt::NoFocus);
    connect(fit_button, &QPushButton::clicked, fit_action, &QAction::trigger);
    // The arrows step the marked column, whatever control of the window has the focus.
    for (const auto& [keys, step] :
         {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1},
          std::pair{Qt::Key_Home, STEP_TO_FIRST}, std::pair{Qt::Key_End, STEP_TO_LAST}}) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(keys));
        addAction(action);
        // The step is copied into the closure, so each of the four actions keeps its own after the
        // loop has moved on.
        connect(action, &QAction::triggered, this, [this, step = step] { step_column(step); });
    }
    // Connected after the boxes got their first states: a toggle during setup would run redraw(),
    // which needs the canvas, scroll bars and legend that are created further down.
    connect(show_resolutions_var, &QCheckBox::toggled, this, &GridWindow::redraw);
    connect(color_pdf_var, &QCheckBox::toggled, this, &GridWindow::redraw);
    // This box has a slot of its own because it also opens the review window and changes the
    // window's size.
    connect(show_entropy_var, &QCheckBox::toggled, this, &GridWindow::redraw_entropy);
    const SessionNotifier& notifier = controller_.notifier();
    connect(&notifier, &SessionNotifier::analysis_changed, this, &GridWindow::follow_analysis);
    connect(&notifier, &SessionNotifier::human_analysis_changed, this,
            &GridWindow::follow_human_analysis);
    connect(&notifier, &SessionNotifier::event_selected, this, &GridWindow::select_event);
    connect(export_btn, &QPushButton::clicked, this, &GridWindow::export_pdf);
    connect(export_svg_btn, &QPushButton::clicked, this,
            [this] { export_picture(PictureFormat::svg); });
    connect(export_png_btn, &QPushButton::clicked, this,
            [this] { export_picture(PictureFormat::png); });

    label_column = new GridLabelColumn(this);
    label_column->name_rows(grid_row_labels(labels ? &*labels : nullptr));
    // The canvas reaches for the scroll bars, the label column and the zoom label as soon as it is
    // resized or painted, so all of them must exist before the window is laid out and shown.
    canvas = new GridCanvas(*this);
    scroll_bar = new QScrollBar(Qt::Horizontal, this);
    vertical_scroll_bar = new QScrollBar(Qt::Vertical, this);
    // Stays hidden until update_scroll_range() finds the rows taller than the canvas.
    vertical_scroll_bar->hide();
    // A tooltip names what lay under the pointer before the drawing moved: it goes.
    connect(scroll_bar, &QScrollBar::valueChanged, this, [this] {
        tooltip->hide();
        canvas->update();
    });
    connect(vertical_scroll_bar, &QScrollBar::valueChanged, this, [this](int value) {
        tooltip->hide();
        // The row names are a separate widget and have to be moved along with the rows.
        label_column->follow(zoom(), value);
        canvas->update();
    });
    // A window of its own, as the desktop's tooltips are: never cut at the grid's edge.
    tooltip = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    // The tooltip must take neither the activation nor the pointer: if it caught the pointer, the
    // canvas would get a leave event and hide it again.
    tooltip->setAttribute(Qt::WA_ShowWithoutActivating);
    tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tooltip->setStyleSheet(
        QStringLiteral("QLabel { background: #008080; color: white; border: 1px solid black; }"));
    tooltip->setFont(ui_font(10));
    tooltip->hide();
    analysis_caption_label = new QLabel(this);
    analysis_caption_label->setFont(grid_font(12));
    analysis_caption_label->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    analysis_caption_label->setContentsMargins(6, 4, 6, 0);
    // Hidden explicitly, since show_analysis_row() takes this state to mean that the row was not
    // there before.
    analysis_caption_label->hide();
    legend = new GridLegend(this);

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
    body->addWidget(vertical_scroll_bar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(controls);
    layout->addLayout(body, 1);
    layout->addWidget(analysis_caption_label);
    layout->addWidget(legend);

    // The legend and the size hint are both read from the drawing, so it is built first.
    // show_analysis_row() comes last and also sets the scroll ranges.
    draw_grid();
    update_legend();
    show_analysis_row();
    // All rows at once where the screen allows (Qt would open a window at two thirds of
    // the screen's height); SecondaryWindow keeps it within the screen.
    resize(sizeHint());
    new SecondaryWindow(*this, QStringLiteral("grid"));
}

// The canvas paints from this window's state and may still get events (a leave or a
// hide under the pointer) while Qt takes the children down: it goes first.
GridWindow::~GridWindow() {
    // Deleting a child takes it out of its parent's list, so Qt does not delete it a second time.
    delete canvas;
    canvas = nullptr;
    tooltip = nullptr;
}

// Fills the members from the session but redraws nothing. Afterwards selected_column_ may point
// into the old event list, so a caller that keeps a mark must translate it, as follow_analysis()
// does.
void GridWindow::take_session_results() {
    setWindowTitle(titled(QStringLiteral("Chord Grid Visualization"),
                          QString::fromStdString(session_.input_name())));
    custom_strength_map = session_.options().custom_strength_map;
    custom_rule_params = session_.rule_params();
    events = session_.listed_events();
    // Reset first, so that labels of an earlier analysis do not linger when the session has none
    // now.
    labels.reset();
    if (session_.event_labels() != nullptr) {
        labels = *session_.event_labels();
    }
    detailed_tooltips = session_.display_options().detailed_tooltips;
    human_analysis = session_.human_analysis();
    functional_reading = session_.functional_reading();
    // A key's position here is its column number in the grid. column_of() searches by halving, so
    // the events must come in ascending key order.
    sorted_events.clear();
    sorted_events.reserve(events.size());
    for (const auto& entry : events) {
        sorted_events.push_back(entry.first);
    }
}

// Starts afresh from a new analysis: options go back to their defaults, entropy and remembered
// size are dropped, and the mark is carried over by event rather than by column. Without listed
// events the window closes itself.
void GridWindow::follow_analysis() {
    for (const auto& [box, checked] :
         {std::pair{show_resolutions_var, false}, std::pair{color_pdf_var, true},
          std::pair{show_entropy_var, false}}) {
        // Silenced, because a toggle here would redraw with the old results, and the entropy box
        // would even restore the old geometry.
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    entropy_points.reset();
    remembered_geometry_.reset();
    if (!session_.has_listed_events()) {
        // Closed, it waits for its deletion: it follows nothing more.
        disconnect(&controller_.notifier(), nullptr, this, nullptr);
        close();
        return;
    }
    // The scroll bars keep their places, held within the new drawing's size.
    const std::optional<EventKey> marked = selected_event();
    take_session_results();
    label_column->name_rows(grid_row_labels(labels ? &*labels : nullptr));
    selected_column_ = marked ? column_of(*marked) : std::nullopt;
    tooltip->hide();
    // The rebuild has to precede redraw(), which takes the entropy, the legend and the scroll
    // ranges from the drawing.
    draw_grid();
    redraw();
    show_analysis_row();
}

// The events stay as they are, so the marked column and the check boxes remain valid and are left
// alone.
void GridWindow::follow_human_analysis() {
    human_analysis = session_.human_analysis();
    // Compared with the session's strength settings: drawn with others, the grid scores
    // the strongest drives as it draws them.
    if (human_analysis && human_analysis->comparison &&
        (custom_strength_map != session_.options().custom_strength_map ||
         custom_rule_params != session_.rule_params())) {
        human_analysis->comparison = compare_human_analysis(
            human_analysis->chords, *session_.analyzed_events(), session_.onsets(),
            custom_strength_map, custom_rule_params, *session_.score());
    }
    draw_grid();
    redraw();
    show_analysis_row();
}

void GridWindow::show_analysis_row() {
    const HumanAnalysis* shown = drawing_.analysis_row();
    // Must be asked before setVisible() changes the answer. isHidden() is used because isVisible()
    // is also false for a label whose window has not been shown yet.
    const bool appears = shown != nullptr && analysis_caption_label->isHidden();
    label_column->name_analysis_row(shown != nullptr);
    analysis_caption_label->setVisible(shown != nullptr);
    analysis_caption_label->setText(shown != nullptr ? analysis_caption(*shown) : QString());
    analysis_caption_label->setToolTip(
        shown != nullptr ? QString::fromStdU16String(shown->path.u16string()) : QString());
    if (appears) {
        // Taller by the row and its figures, as far as the screen allows, rather than
        // scrolling the row out of sight at once.
        QSize room = size().expandedTo(sizeHint());
        if (const QScreen* shown_on = screen()) {
            room = room.boundedTo(shown_on->availableGeometry().size());
        }
        resize(room);
    }
    // Needed even without a resize, since the row changes the drawing's height and a canvas that
    // keeps its size gets no resize event.
    update_scroll_range();
}

void GridWindow::dragEnterEvent(QDragEnterEvent* event) {
    // An ignored drag gets no drop, so the pointer already tells whether the dragged data can be
    // loaded into this session.
    if (dragged_human_analysis(*event->mimeData(), session_)) {
        event->acceptProposedAction();
    }
}

void GridWindow::dropEvent(QDropEvent* event) {
    const std::optional<std::filesystem::path> analysis =
        dragged_human_analysis(*event->mimeData(), session_);
    if (analysis) {
        event->acceptProposedAction();
        load_human_analysis(controller_, dialogs_, this, *analysis);
    }
}

// The search gives the first key not less than the wanted one, which need not be equal. Among keys
// 2 and 5, looking for 4 lands on 5, and the comparison turns that into no column.
std::optional<std::size_t> GridWindow::column_of(const EventKey& key) const {
    const auto found = std::lower_bound(sorted_events.begin(), sorted_events.end(), key);
    if (found == sorted_events.end() || !(*found == key)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - sorted_events.begin());
}

// The rows' scale. When fitted it is worked out anew from the canvas's height at each call, so it
// follows a resize without being stored. It does not exceed 1: a drawing 400 high gets 0.75 on a
// canvas of 300, and still 1 on a canvas of 600.
double GridWindow::zoom() const {
    if (!fitted_) {
        return zoom_factor(zoom_level_);
    }
    const bool entropy = entropy_points && show_entropy_var->isChecked();
    return std::min(1.0, static_cast<double>(canvas->height()) / drawing_.height(entropy));
}

// The columns' scale. It equals zoom() at a chosen level, but fitting treats width and height
// apart, so code that turns x into pixels must use this one and code for y the other.
double GridWindow::zoom_x() const {
    if (!fitted_) {
        return zoom_factor(zoom_level_);
    }
    return std::min(1.0, static_cast<double>(canvas->width()) / drawing_.width());
}

// Leaves zoom_level_ untouched, as the level to step from when the fit ends. The scales derive
// from fitted_, so it is set before the ranges are computed.
void GridWindow::fit_to_window() {
    fitted_ = true;
    tooltip->hide();
    update_scroll_range();
    scroll_bar->setValue(0);
    vertical_scroll_bar->setValue(0);
    canvas->update();
}

void GridWindow::step_column(int step) {
    const auto n = static_cast<long>(sorted_events.size());
    if (n == 0) {
        return;
    }
    // Without a marked column, both arrows start at the first one.
    long column = 0;
    // The jumps are settled before the addition, as adding the largest int could overflow where
    // long has 32 bits. For ordinary steps the clamp stops at the ends: with 10 columns, a step
    // right from column 9 stays at 9.
    if (step == STEP_TO_LAST) {
        column = n - 1;
    } else if (step != STEP_TO_FIRST && selected_column_) {
        column = std::clamp(static_cast<long>(*selected_column_) + step, 0L, n - 1);
    }
    // Through the session, so that the listing marks the same event.
    controller_.select_event(sorted_events[static_cast<std::size_t>(column)]);
}

// Must follow each change of scale, canvas size or drawing size. The ranges are in scaled pixels:
// a drawing 2000 wide at scale 0.5 takes 1000, and a canvas of 800 leaves a range of 0 to 200.
// Setting a range also pulls the bar's value back into it.
void GridWindow::update_scroll_range() {
    const double scale = zoom();
    const double scale_x = zoom_x();
    // Rounded up, so that the last fraction of a pixel can still be scrolled into view.
    const int width = static_cast<int>(std::ceil(drawing_.width() * scale_x));
    const int visible = canvas->width();
    scroll_bar->setPageStep(std::max(1, visible));
    scroll_bar->setSingleStep(std::max(1, static_cast<int>(CELL_SIZE * scale_x)));
    scroll_bar->setRange(0, std::max(0, width - visible));

    const int drawing_height = drawing_.height(entropy_points && show_entropy_var->isChecked());
    const int height = static_cast<int>(std::ceil(drawing_height * scale));
    const int visible_height = canvas->height();
    vertical_scroll_bar->setPageStep(std::max(1, visible_height));
    vertical_scroll_bar->setSingleStep(std::max(1, static_cast<int>(CELL_SIZE * scale)));
    vertical_scroll_bar->setRange(0, std::max(0, height - visible_height));
    // Showing or hiding this bar changes the canvas's width, and the resize that follows brings
    // control back here with the new width.
    vertical_scroll_bar->setVisible(height > visible_height);
    // Called directly, because the bar signals a changed value but not a changed scale. It comes
    // after the range, which may have moved the value.
    label_column->follow(scale, vertical_scroll_bar->value());
    zoom_label->setText(QStringLiteral("%1%").arg(std::lround(scale_x * 100)));
}

void GridWindow::update_legend() {
    legend->show_entries(
        legend_entries_of(drawing_, color_pdf_var->isChecked(), show_resolutions_var->isChecked()));
}

// Brings everything derived from the drawing up to date, but does not rebuild the drawing itself;
// for new results draw_grid() comes first. Entropy is computed just when it is shown.
void GridWindow::redraw() {
    if (show_entropy_var->isChecked()) {
        entropy_points = drawing_.entropy_points();
    }
    update_legend();
    update_scroll_range();
    canvas->update();
}

// Leaves the scroll ranges and the legend as they were, so each caller updates them afterwards.
void GridWindow::draw_grid() {
    drawing_.rebuild();
    // The labels measured with the events' arrival, not in the first frame that shows them.
    drawing_.label_fit(zoom_x());
    canvas->update();
}

// Lists the chords of columns first up to but not including last, with bounds outside the grid cut
// off. Asked for -1 to 2, it gives columns 0 and 1.
std::vector<ChordPosition> GridWindow::chord_positions(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, drawing_.column_count());
    std::vector<ChordPosition> positions;
    const std::vector<const EventFunction*>& functions = drawing_.column_functions();
    for (int c = first; c < last; ++c) {
        const auto column = static_cast<std::size_t>(c);
        // All columns share one list; this marks where the current column's entries begin, so that
        // its function is not attached to a chord of an earlier column.
        const std::size_t before = positions.size();
        add_chord_positions(drawing_.column(column), c, positions);
        const EventFunction* function = functions[column];
        for (std::size_t p = before; function != nullptr && p < positions.size(); ++p) {
            if (function->function_chord == positions[p].chord) {
                positions[p].function = function_summary(*function);
            }
        }
    }
    return positions;
}

GridDrawingStyle GridWindow::drawing_style() const {
    GridDrawingStyle style;
    style.color = color_pdf_var->isChecked();
    style.show_resolutions = show_resolutions_var->isChecked();
    if (entropy_points && show_entropy_var->isChecked()) {
        // Points into the member, so a style holds good just until the entropy points are next
        // replaced or reset. It is therefore made afresh for each painting.
        style.entropy = &*entropy_points;
    }
    style.selected_column = selected_column_;
    return style;
}

// A range that excludes its end, with a column to spare on each side for shapes that reach out of
// their cells. With the left edge in column 5 and the right edge in column 20 it gives 4 and 22,
// so columns 4 to 21 are painted.
std::pair<int, int> GridWindow::visible_columns() const {
    const double scale = zoom_x();
    const auto column_at = [&](double x) {
        // Floor rather than a plain cast, which would round a position in the left margin up to
        // column 0.
        return static_cast<int>(std::floor((x / scale - PADDING) / CELL_SIZE));
    };
    const int n = drawing_.column_count();
    const int left = canvas->scroll_x();
    return {std::clamp(column_at(left) - 1, 0, n),
            std::clamp(column_at(left + canvas->width()) + 2, 0, n)};
}

void GridWindow::paint_canvas(QPainter& painter) {
    const auto [first, last] = visible_columns();
    const double scale = zoom();
    painter.save();
    // Moved before scaling, because the scroll position is in canvas pixels; the other way round
    // it would be scaled too.
    painter.translate(-canvas->scroll_x(), -canvas->scroll_y());
    painter.scale(zoom_x(), scale);
    drawing_.paint(painter, first, last, drawing_style());
    paint_bar_lines(painter, first, last);
    painter.restore();
    // The labels stay at the top while the rows scroll under them.
    if (canvas->scroll_y() > 0) {
        // Wipes the rows that have scrolled into the top margin. It works in canvas pixels, after
        // the restore, and before the labels so as not to cover them.
        painter.fillRect(QRectF(0, 0, canvas->width(), PADDING * scale), Qt::white);
    }
    paint_column_labels(painter, visible_column_labels());
}

void GridWindow::paint_bar_lines(QPainter& painter, int first, int last) const {
    const double scale = zoom_x();
    // Width 0 is a cosmetic pen: one pixel wide at any scale.
    painter.setPen(QPen(BAR_LINE_COLOR, 0));
    double last_drawn = -MIN_BAR_LINE_GAP;
    // Starts at column 1 at the earliest, since each column is compared with the one before it.
    for (int c = std::max(first, 1); c < last; ++c) {
        const auto column = static_cast<std::size_t>(c);
        const double x = PADDING + c * CELL_SIZE;
        // The gap is measured in pixels from the last line drawn, not the last bar passed. With
        // bars 30 units apart at scale 0.1, the next line would be 3 pixels away and is skipped;
        // the one after it, at 6 pixels, is drawn.
        if (sorted_events[column].bar == sorted_events[column - 1].bar ||
            (x - last_drawn) * scale < MIN_BAR_LINE_GAP) {
            continue;
        }
        painter.drawLine(QPointF(x, PADDING), QPointF(x, PADDING + GRID_ROWS * CELL_SIZE));
        last_drawn = x;
    }
}

PlacedLabels GridWindow::visible_column_labels() {
    const auto [first, last] = visible_columns();
    // Across at the columns' scale, in the margin that the rows' scale gives.
    const double scale_x = zoom_x();
    PlacedLabels placed = drawing_.column_labels(
        first, last, scale_x,
        QPointF(-canvas->scroll_x(), (zoom() - scale_x) * drawing_.label_margin() / 2));
    // A label cut at the canvas's edge would read as another bar's ("70.1" as "0.1").
    const double right = canvas->width();
    std::erase_if(placed.labels, [right](const PlacedLabel& label) {
        return label.box.left() < 0 || label.box.right() > right;
    });
    return placed;
}

// Undoes the transformation of paint_canvas(). With x at 50, the canvas scrolled by 100 and a
// scale of 0.5, the point lies at 300 in the drawing.
QPointF GridWindow::drawing_point(QPoint canvas_position) const {
    return {(canvas_position.x() + canvas->scroll_x()) / zoom_x(),
            (canvas_position.y() + canvas->scroll_y()) / zoom()};
}

DriveDetail GridWindow::drive_detail(const ChordPosition& drive) const {
    const EventKey& key = drawing_.column_key(static_cast<std::size_t>(drive.column));
    // Scored on hover, one event at a time, as the greys are scored when drawn.
    const DriveShare share =
        event_drive_shares(events.at(key), custom_strength_map, custom_rule_params).at(drive.chord);
    return {label_of(key, labels ? &*labels : nullptr), share.score, share.percent.value_or(0)};
}

void GridWindow::on_mouse_move(QPoint canvas_position) {
    const QPointF point = drawing_point(canvas_position);
    // Left empty when detailed tooltips are off, so that no scoring is done on hover.
    DriveDetailSource detail_of;
    if (detailed_tooltips) {
        detail_of = [this](const ChordPosition& drive) { return drive_detail(drive); };
    }
    // The analysis row is asked first, and the chords of the grid are searched only when it has no
    // answer.
    std::optional<std::string> text = analysed_chord_at(point);
    if (!text) {
        // A drive within reach of the pointer is drawn in its column or a neighbour.
        const auto column = static_cast<int>(std::floor((point.x() - PADDING) / CELL_SIZE));
        text = hover_text(chord_positions(column - 1, column + 2),
                          entropy_points ? &*entropy_points : nullptr, point.x(), point.y(),
                          detail_of);
    }
    if (!text) {
        tooltip->hide();
        return;
    }
    tooltip->setText(QString::fromStdString(*text));
    // The size must fit the new text before the place is worked out from it. The position is in
    // screen coordinates, as the tooltip is a window of its own, and is then kept within the
    // available screen area.
    tooltip->adjustSize();
    QRect place(canvas->mapToGlobal(canvas_position + QPoint(10, -10)), tooltip->size());
    if (const QScreen* shown_on = canvas->screen()) {
        place = fitted_geometry(place, {}, shown_on->availableGeometry());
    }
    tooltip->move(place.topLeft());
    tooltip->show();
    tooltip->raise();
}

std::optional<std::string> GridWindow::analysed_chord_at(QPointF point) const {
    const HumanAnalysis* human = drawing_.analysis_row();
    const double x = point.x() - PADDING;
    // Outside the row's band or left of the first column there is nothing to name. The checks on x
    // come before the cast below, which would turn a small negative value into column 0.
    if (human == nullptr || point.y() < ANALYSIS_ROW_TOP ||
        point.y() > ANALYSIS_ROW_TOP + ANALYSIS_ROW_BAND || x < 0 ||
        x / CELL_SIZE >= static_cast<double>(sorted_events.size())) {
        return std::nullopt;
    }
    const AnalysedEvent* analysed =
        human->comparison->at(sorted_events[static_cast<std::size_t>(x / CELL_SIZE)]);
    if (analysed == nullptr) {
        return std::nullopt;
    }
    return analysed_chord_text(human->chords[analysed->chord].chord);
}

// Unticking restores the size the window had before entropy was first shown; ticking opens the
// review, enlarges the window and computes the points through redraw().
void GridWindow::redraw_entropy() {
    if (!show_entropy_var->isChecked()) {
        entropy_points.emplace();
        if (remembered_geometry_) {
            setGeometry(*remembered_geometry_);
        }
        // The drawing is lower without the entropy, so the vertical range has to shrink with it.
        update_scroll_range();
        canvas->update();
        return;
    }
    show_entropy_info_window(entropy_review_of(session_));
    // Noted before the resize and not overwritten by later ticks, so that unticking leads back to
    // the first size. follow_analysis() forgets it.
    if (!remembered_geometry_) {
        remembered_geometry_ = geometry();
    }
    resize(1200, 900 + (drawing_.analysis_row() != nullptr ? ANALYSIS_ROW_HEIGHT : 0));
    fit_on_screen(*this);
    redraw();
}

QWidget* GridWindow::show_entropy_info_window(const QString& text) {
    // An existing review window gets the new text instead of a second window being opened.
    if (!entropy_review_) {
        entropy_review_ = new EntropyReviewWindow(text, controller_, dialogs_, this);
    } else {
        entropy_review_->show_text(text);
    }
    bring_to_front(*entropy_review_);
    return entropy_review_;
}

// The boxes and the strength settings are read at the click, so the file follows what the window
// shows then.
void GridWindow::export_pdf() {
    export_grid_pdf(dialogs_, this, session_,
                    {color_pdf_var->isChecked(), show_resolutions_var->isChecked(),
                     show_entropy_var->isChecked()},
                    custom_strength_map, custom_rule_params);
}

void GridWindow::export_picture(PictureFormat format) {
    GridPictureStyle style;
    style.color = color_pdf_var->isChecked();
    style.show_resolutions = show_resolutions_var->isChecked();
    style.show_entropy = show_entropy_var->isChecked();
    export_grid_picture(dialogs_, this, format, drawing_, style, session_);
}

// Puts the column's centre in the middle of the canvas: a centre at 1000 with a canvas of 800
// gives a scroll value of 600. The bar holds the value within its range, so columns near either
// end stay off centre.
void GridWindow::scroll_to_column(std::size_t column) {
    const auto centre =
        static_cast<int>(std::lround(cell_centre_x(static_cast<int>(column)) * zoom_x()));
    scroll_bar->setValue(centre - canvas->width() / 2);
}

// Answers a selection made anywhere in the program. It does not call the controller back, which
// would send the signal round again. An event not listed here leaves the present mark as it is.
void GridWindow::select_event(const EventKey& key) {
    const std::optional<std::size_t> column = column_of(key);
    if (!column) {
        return;
    }
    selected_column_ = column;
    scroll_to_column(*selected_column_);
    canvas->update();
}

// The height of the click does not matter: anywhere above, in or below a column's rows marks that
// column. Clicks in the left margin or past the last event are ignored.
void GridWindow::on_click(QPoint canvas_position) {
    const double x = drawing_point(canvas_position).x() - PADDING;
    if (x < 0 || x / CELL_SIZE >= static_cast<double>(sorted_events.size())) {
        return;
    }
    selected_column_ = static_cast<std::size_t>(x / CELL_SIZE);
    canvas->update();
    // Held as a copy, so that it outlasts whatever the first call sets off before the second one
    // uses it.
    const EventKey key = sorted_events[*selected_column_];
    controller_.select_event(key);
    controller_.request_event_details(key);
}

// Relies on selected_column_ being an index into the present sorted_events.
std::optional<EventKey> GridWindow::selected_event() const {
    if (!selected_column_) {
        return std::nullopt;
    }
    return sorted_events[*selected_column_];
}

// Changes the level while the drawing's point under the anchor stays in place. With a scroll of
// 100, an anchor at 50 and the scale going from 1 to 2, the point at 150 moves to 300, so the
// scroll has to become 250.
void GridWindow::zoom_to(int level, QPoint anchor) {
    level = clamped_zoom_level(level);
    // The same level still counts as a change when the grid is fitted, since the fit has its own
    // scale.
    if (level == zoom_level_ && !fitted_) {
        return;
    }
    // Both old scales are read while fitted_ still holds, because they depend on it.
    const double before = zoom();
    const double before_x = zoom_x();
    const double after = zoom_factor(level);
    fitted_ = false;
    const int x = scroll_keeping_anchor(scroll_bar->value(), anchor.x(), before_x, after);
    const int y = scroll_keeping_anchor(vertical_scroll_bar->value(), anchor.y(), before, after);
    zoom_level_ = level;
    tooltip->hide();
    // The new scroll values are computed before this call, which may cut the bars' values, and set
    // after it, as the old range could be too short for them.
    update_scroll_range();
    scroll_bar->setValue(x);
    vertical_scroll_bar->setValue(y);
    label_column->follow(after, vertical_scroll_bar->value());
    canvas->update();
}

// Keeps the marked column in place if it can be seen, and otherwise zooms about the middle of the
// canvas and then brings the marked column there. That last step happens even where the level is
// at its limit and the zoom changes nothing.
void GridWindow::zoom_by_keys(int level) {
    QPoint anchor(canvas->width() / 2, canvas->height() / 2);
    bool marked_out_of_view = false;
    if (selected_column_) {
        const auto x = static_cast<int>(std::lround(
                           cell_centre_x(static_cast<int>(*selected_column_)) * zoom_x())) -
                       canvas->scroll_x();
        // Decided at the old scale, before zooming moves the column.
        marked_out_of_view = x < 0 || x >= canvas->width();
        if (!marked_out_of_view) {
            anchor.setX(x);
        }
    }
    zoom_to(level, anchor);
    if (marked_out_of_view) {
        scroll_to_column(*selected_column_);
    }
}

// Without Ctrl the wheel scrolls across the columns, even when turned vertically. With Ctrl it
// zooms about the pointer, whose position is already in canvas coordinates because the canvas
// passes on its own event.
void GridWindow::on_wheel(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A part of a zoom step left over from earlier must not count towards a later zoom.
        wheel_rest_ = 0;
        QApplication::sendEvent(scroll_bar, event);
        return;
    }
    event->accept();
    const int steps = wheel_zoom_steps(event->angleDelta().y(), wheel_rest_);
    // Fine wheels and touchpads send many small turns, so a single event may not yet make up a
    // step.
    if (steps != 0) {
        zoom_to(zoom_level_ + steps, event->position().toPoint());
    }
}

GridCanvas::GridCanvas(GridWindow& grid) : QWidget(&grid), grid_(grid) {
    // Without tracking, Qt reports moves only while a button is held, and hovering would show no
    // tooltip.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    // Lower than the rows on a small screen, with the vertical scroll bar for the rest.
    setMinimumHeight(MIN_CANVAS_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize GridCanvas::sizeHint() const {
    // Asks for at most 800 across and leaves the rest to scrolling, but for the full height of the
    // rows without entropy.
    return {std::min(grid_.drawing_.width(), 800), grid_.drawing_.height(false)};
}

int GridCanvas::scroll_x() const {
    return grid_.scroll_bar->value();
}

int GridCanvas::scroll_y() const {
    return grid_.vertical_scroll_bar->value();
}

void GridCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    grid_.paint_canvas(painter);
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
    // When the grid is fitted, a new canvas size means new scales as well, and this call passes
    // them on to the label column and the percentage.
    grid_.update_scroll_range();
}

void GridCanvas::wheelEvent(QWheelEvent* event) {
    grid_.on_wheel(event);
}

GridLabelColumn::GridLabelColumn(QWidget* parent) : QWidget(parent) {
    setFixedWidth(LABEL_COLUMN_WIDTH);
    setMinimumHeight(MIN_CANVAS_HEIGHT);
    setAutoFillBackground(true);
    QPalette white_palette = palette();
    white_palette.setColor(QPalette::Window, Qt::white);
    setPalette(white_palette);
    names_ = grid_row_labels(nullptr);
    for (int r = 0; r < GRID_ROWS; ++r) {
        // The images are numbered from the bottom up: row 0 takes 12.png and row 3 takes 9.png.
        const int number = 12 - r;
        QString error;
        images_[static_cast<std::size_t>(r)] =
            load_image(QString::fromStdString(
                           resource_path("assets/images/" + std::to_string(number) + ".png")),
                       error);
        // A missing image is not fatal: the pixmap stays null and paintEvent() writes the row's
        // name as text.
        if (images_[static_cast<std::size_t>(r)].isNull()) {
            print_diagnostic("[WARNING] Failed to load image " + std::to_string(number) +
                             ".png: " + error.toStdString());
        }
    }
}

// An image shows one fixed name, so it serves only while the row bears that same name; other
// labels have to be written out.
bool GridLabelColumn::shows_image(int row) const {
    const auto r = static_cast<std::size_t>(row);
    return !images_[r].isNull() && names_[r] == pdf_row_label(GRID_ROOTS[r]);
}

void GridLabelColumn::name_rows(const std::array<std::string, 12>& names) {
    if (names != names_) {
        names_ = names;
        update();
    }
}

// Called at each update of the scroll ranges, so it repaints just when the scale or the position
// has really changed.
void GridLabelColumn::follow(double zoom, int scroll_y) {
    if (zoom != zoom_ || scroll_y != scroll_y_) {
        zoom_ = zoom;
        scroll_y_ = scroll_y;
        update();
    }
}

void GridLabelColumn::name_analysis_row(bool named) {
    if (named != analysis_row_) {
        analysis_row_ = named;
        update();
    }
}

void GridLabelColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setFont(ui_font(12));
    painter.setPen(Qt::black);
    // Zoomed out, the images shrink with the rows as far as they stay legible; zoomed
    // in, they keep their own size.
    const double image_scale = std::clamp(zoom_, 0.7, 1.0);
    for (int r = 0; r < GRID_ROWS; ++r) {
        const QPixmap& image = images_[static_cast<std::size_t>(r)];
        // The same scale and scroll as the canvas uses for its rows, which keeps each name level
        // with its row.
        const double y = cell_centre_y(r) * zoom_ - scroll_y_;
        if (shows_image(r)) {
            const QSizeF size = QSizeF(image.size()) * image_scale;
            painter.drawPixmap(QRectF(width() / 2.0 - size.width() / 2, y - size.height() / 2,
                                      size.width(), size.height()),
                               image, QRectF(image.rect()));
        } else if (!image.isNull()) {
            // A name other than its image's, drawn as the images draw theirs.
            painter.save();
            QFont font = painter.font();
            font.setBold(true);
            // Shrinks with the images: 18 pixels at full size, and 12.6 rounded to 13 at the
            // smallest scale.
            font.setPixelSize(static_cast<int>(std::lround(18 * image_scale)));
            painter.setFont(font);
            painter.drawText(QRectF(0, y - 15, width(), 30), Qt::AlignCenter,
                             QString::fromStdString(names_[static_cast<std::size_t>(r)]));
            painter.restore();
        } else {
            const QString name = QString::fromStdString(names_[static_cast<std::size_t>(r)]);
            painter.drawText(QRectF(0, y - 15, LABEL_COLUMN_WIDTH - 8, 30),
                             Qt::AlignRight | Qt::AlignVCenter, name);
        }
    }
    if (analysis_row_) {
        painter.setFont(ui_font(11));
        const double y = (ANALYSIS_ROW_TOP + ANALYSIS_ROW_BAND / 2.0) * zoom_ - scroll_y_;
        painter.drawText(QRectF(0, y - 15, LABEL_COLUMN_WIDTH - 8, 30),
                         Qt::AlignRight | Qt::AlignVCenter, ANALYSIS_ROW_NAME);
    }
}

} // namespace tonvale
