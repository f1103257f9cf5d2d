/*
 * Builds a scrolling column of option controls, fills them from the session, and on Apply turns
 * their states back into option values for the controller. The widgets themselves hold the pending
 * edits, so closing the window drops whatever was not applied; the strength dialog's result skips
 * this stage and goes straight to the controller. Every control must exist before
 * fill_from_options and the three update_ methods run, which is why build_sections calls them
 * last. Those methods are connected to user clicks only, so code that sets boxes itself has to
 * call them afterwards. A filter on the whole application turns wheel events over this window into
 * scrolling.
 */
#include "gui/settings/settings_window.hpp"

#include "analysis/analysis_option_rules.hpp"
#include "analysis/analysis_option_texts.hpp"
#include "base/resource_path.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "gui/widgets/choice_list.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/look.hpp"
#include "gui/widgets/session_controller.hpp"
#include "gui/widgets/window_place.hpp"
#include "session/analysis_session.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tonvale {

namespace {

constexpr int WINDOW_WIDTH = 350;
// Qt gives wheel angles in eighths of a degree, and a usual mouse notch is 15 degrees, hence 120.
constexpr int WHEEL_NOTCH = 120;
constexpr int SCROLL_UNIT_PIXELS = 20;

// Passes the length explicitly because a string_view need not end in a null character; the bytes
// are read as UTF-8.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The texts of a table's enumerators but `left_out` (the pedal's Off, which is its
// unticked box), in table order.
template <typename Enum, std::size_t N>
QStringList list_texts(const std::array<OptionText<Enum>, N>& table,
                       std::optional<Enum> left_out = std::nullopt) {
    QStringList texts;
    for (const OptionText<Enum>& row : table) {
        // An empty optional never equals a value, so without `left_out` each row of the table is
        // kept.
        if (row.value != left_out) {
            texts.append(qt(row.text));
        }
    }
    return texts;
}

// The list text a window shows for a stored `min_duration`; "8th notes" when none
// matches, as for the filter switched off.
std::string_view duration_text_of(double min_duration) {
    // The doubles are compared exactly, so a stored value that differs from a table entry even in
    // its last bit falls through to the text below the loop.
    for (const auto& choice : DURATION_FILTER_CHOICES) {
        if (choice.min_duration == min_duration) {
            return choice.text;
        }
    }
    return "8th notes";
}

// Installs a layout on `area`, which must therefore not have one yet; the fresh area from
// create_setting_section meets this. The layout also makes the box a managed child of `area`, and
// Qt deletes both with it.
QCheckBox* enabled_box(QWidget* area) {
    auto* box = new QCheckBox(QStringLiteral("Enabled"), area);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(24, 0, 24, 4);
    layout->addWidget(box);
    layout->addStretch(1);
    return box;
}

// Like enabled_box, this needs an area without a layout. The caller adds the widgets and ends the
// row with a stretch if they should stay at the left.
QHBoxLayout* control_row(QWidget* area) {
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(24, 0, 24, 4);
    layout->setSpacing(0);
    return layout;
}

} // namespace

SettingsWindow::SettingsWindow(SessionController& controller, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(controller.session()), controller_(controller),
      dialogs_(dialogs) {
    // Qt deletes the window once it is closed, so it must be created with new, and a plain pointer
    // kept elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analysis Settings"));
    // Background and text colour are set as a pair, so labels stay dark on light even if the
    // desktop's palette is a dark one.
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor("#f5f5f5"));
    light.setColor(QPalette::WindowText, Qt::black);
    setPalette(light);
    setAutoFillBackground(true);
    setFont(ui_font(9));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    build_title(layout);

    // Loaded before build_sections, which hands this pixmap to the info mark of each section. A
    // failed load only prints a warning, and the window is still built with a null pixmap.
    QString error;
    info_icon_ =
        load_image(QString::fromStdString(resource_path("assets/images/info_button.png")), error);
    if (info_icon_.isNull()) {
        print_diagnostic("Warning: Could not load info button image: " + error.toStdString());
    }

    scroll_area = new QScrollArea(this);
    // The content follows the width of the viewport. Together with the horizontal bar being off,
    // this leaves vertical scrolling as the only kind.
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // eventFilter reads this step back from the bar, so changing it here also changes how far a
    // wheel notch scrolls.
    scroll_area->verticalScrollBar()->setSingleStep(SCROLL_UNIT_PIXELS);
    // Created without a parent because setWidget below takes ownership of it. Its layout is
    // installed and filled before that call, so the scroll area gets a content widget that already
    // knows its size.
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    build_sections(sections);
    // Takes up spare height when the sections are shorter than the viewport, so that they stay
    // packed at the top instead of spreading out.
    sections->addStretch(1);
    scroll_area->setWidget(content);
    auto* scroll_box = new QVBoxLayout;
    scroll_box->setContentsMargins(10, 0, 10, 10);
    scroll_box->addWidget(scroll_area);
    // The stretch factor of 1 gives extra height to the scroll area, while title and footer keep
    // their own heights.
    layout->addLayout(scroll_box, 1);
    build_footer(layout);
    new SecondaryWindow(*this, QStringLiteral("settings"));

    // Installed on the application because a filter on this window alone would not see events sent
    // to its child widgets. It comes last, when scroll_area already exists, since eventFilter uses
    // that pointer without a check.
    qApp->installEventFilter(this);
}

// Takes the filter off while the children still exist, so no wheel event can reach eventFilter
// once the scroll area is being destroyed.
SettingsWindow::~SettingsWindow() {
    qApp->removeEventFilter(this);
}

// Shows the title image, or the same title as bold text when the image cannot be loaded, so the
// label is never left empty.
void SettingsWindow::build_title(QVBoxLayout* layout) {
    title_label = new QLabel(this);
    title_label->setAlignment(Qt::AlignCenter);
    QString error;
    QPixmap title = load_image(
        QString::fromStdString(resource_path("assets/images/settings_title.png")), error);
    if (!title.isNull()) {
        title_label->setPixmap(title);
    } else {
        print_diagnostic("Warning: Could not load settings title image: " + error.toStdString());
        title_label->setText(QStringLiteral("Analysis Settings"));
        title_label->setFont(ui_font(16, true));
    }
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 10, 0, 15);
    box->addWidget(title_label);
    layout->addLayout(box);
}

QWidget* SettingsWindow::create_setting_section(QVBoxLayout* parent, const QString& heading,
                                                const QString& tooltip) {
    // Neither this row nor the control area below is given a parent here; adding them to a layout
    // that is already installed on a widget makes them children of that widget.
    auto* heading_row = new QWidget;
    auto* row = new QHBoxLayout(heading_row);
    row->setContentsMargins(12, 8, 12, 2);
    row->setSpacing(8);
    auto* heading_label = new QLabel(heading, heading_row);
    heading_label->setFont(ui_font(11));
    row->addWidget(heading_label);
    // Each section gets a tooltip slot of its own. The info mark receives it, and the window keeps
    // a share in tooltip_slots_, so the slot lives at least as long as the window's members.
    auto slot = std::make_shared<TooltipSlot>();
    tooltip_slots_.push_back(slot);
    row->addWidget(new InfoMark(tooltip, info_icon_, 250, slot, QSize(8, 6), heading_row));
    row->addStretch(1);
    parent->addWidget(heading_row);

    auto* controls = new QWidget;
    parent->addWidget(controls);
    return controls;
}

// Each create_setting_section call appends to the same layout, so the order of the statements here
// is the order on screen. A new control also needs a line in fill_from_options, apply_settings and
// restore_defaults, or it will not show, pass on or reset its value.
void SettingsWindow::build_sections(QVBoxLayout* layout) {
    QWidget* area = create_setting_section(
        layout, QStringLiteral("Analysis Mode"),
        QStringLiteral("Choose between event-based analysis (recommended, detects actual musical "
                       "events) or time-segment analysis (divides music into regular time "
                       "intervals)"));
    auto* mode_box = new QVBoxLayout(area);
    mode_box->setContentsMargins(24, 0, 24, 4);
    mode_box->setSpacing(0);
    event_mode_radio = new QRadioButton(QStringLiteral("Event-based (current method)"), area);
    event_mode_radio->setContentsMargins(0, 2, 0, 2);
    mode_box->addWidget(event_mode_radio);
    auto* segment_row = new QHBoxLayout;
    segment_row->setSpacing(0);
    time_segment_radio = new QRadioButton(QStringLiteral("Time-segment based"), area);
    segment_row->addWidget(time_segment_radio);
    segment_row->addSpacing(10);
    segment_row->addWidget(new QLabel(QStringLiteral("Size:"), area));
    segment_row->addSpacing(5);
    segment_size_combo = new ChoiceList(list_texts(SEGMENT_SIZE_TEXTS), 12, area);
    segment_row->addWidget(segment_size_combo);
    segment_row->addStretch(1);
    mode_box->addLayout(segment_row);
    // The group makes the two radios exclusive: checking one unchecks the other, so the rest of
    // the code sets only the one it wants.
    auto* modes = new QButtonGroup(area);
    modes->addButton(event_mode_radio);
    modes->addButton(time_segment_radio);
    // `clicked` fires for the user's clicks but not for setChecked, so filling or resetting the
    // controls does not trigger the update on its own.
    connect(event_mode_radio, &QRadioButton::clicked, this,
            &SettingsWindow::update_checkbox_states);
    connect(time_segment_radio, &QRadioButton::clicked, this,
            &SettingsWindow::update_checkbox_states);

    include_triads_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Include Triads"),
        QStringLiteral(
            "Detect and analyze three-note chords (triads) in addition to seventh chords")));
    include_anacrusis_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Include Anacrusis"),
        QStringLiteral("Analyze pickup notes (anacruses) that occur before the main beat")));
    arpeggio_searching_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Arpeggio Searching"),
        QStringLiteral("Detect arpeggiated chords (broken chords played in sequence) and group "
                       "them together")));
    neighbour_notes_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Neighbour Notes"),
        QStringLiteral("Include neighbour note analysis (non-chord tones that move by step and "
                       "return)")));
    remove_repeats_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Remove Repeated Patterns"),
        QStringLiteral("Eliminate duplicate harmonic events that occur consecutively")));
    include_non_drive_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Include Non-Drive Events"),
        QStringLiteral("Include events of 3 pitches or more, which don't contribute to harmonic "
                       "drive (e.g. trichords that don't form diatonic chords). The bass note "
                       "only will be recorded on the grid in a column of its own.")));
    functions_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Functions"),
        QStringLiteral("Also read the local key at every event and the drive that functions "
                       "there, with its Roman numeral (\"V7\", \"V65/V\"). The grid shows the "
                       "keys in a band above its rows and outlines each functional drive; the "
                       "events stay as they are.")));

    area = create_setting_section(
        layout, QStringLiteral("Sustain Pedal"),
        QStringLiteral("Simulate sustain pedal to hold notes across time boundaries, creating "
                       "richer harmonic analysis"));
    QHBoxLayout* row = control_row(area);
    pedal_check = new QCheckBox(QStringLiteral("Enabled"), area);
    row->addWidget(pedal_check);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Mode:"), area));
    row->addSpacing(5);
    pedal_mode_combo =
        new ChoiceList(list_texts(PEDAL_MODE_TEXTS, std::optional(PedalMode::Off)), 12, area);
    row->addWidget(pedal_mode_combo);
    row->addStretch(1);
    connect(pedal_check, &QCheckBox::clicked, this, &SettingsWindow::update_pedal_combo_state);

    area = create_setting_section(
        layout, QStringLiteral("Duration Filter"),
        QStringLiteral("Exclude very short notes from analysis to focus on structurally "
                       "significant events"));
    row = control_row(area);
    duration_check = new QCheckBox(QStringLiteral("Enabled"), area);
    row->addWidget(duration_check);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Shorter than:"), area));
    row->addSpacing(5);
    QStringList duration_texts;
    // The list is filled from the table that duration_text_of searches, so the text found for a
    // stored duration is also an entry of the list.
    for (const auto& choice : DURATION_FILTER_CHOICES) {
        duration_texts << qt(choice.text);
    }
    duration_combo = new ChoiceList(duration_texts, 12, area);
    row->addWidget(duration_combo);
    row->addStretch(1);
    connect(duration_check, &QCheckBox::clicked, this,
            &SettingsWindow::update_duration_combo_state);

    area = create_setting_section(
        layout, QStringLiteral("Event Change Sensitivity"),
        QStringLiteral("Control how sensitive the analysis is to chord fluctuations - fine "
                       "detail captures every change, broad grouping focuses on significant "
                       "shifts"));
    row = control_row(area);
    QStringList level_texts;
    for (const auto& level : SENSITIVITY_LEVELS) {
        level_texts << qt(level.text);
    }
    sensitivity_combo = new ChoiceList(level_texts, 0, area);
    // The list itself takes the stretch here, so it fills the row, unlike the rows above that end
    // in an empty stretch.
    row->addWidget(sensitivity_combo, 1);

    // This box and the next two are stored in the session's DisplayOptions, not in its
    // AnalysisOptions; apply_settings collects them separately.
    bars_as_printed_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Bars as Printed"),
        QStringLiteral("Name events by the score's own measure numbers and the beat within the "
                       "measure, instead of bars counted from the time signatures alone (which "
                       "drift after pickups and irregular bars). Labels only: the analysis and "
                       "saved files stay the same.")));
    names_as_written_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Names as Written"),
        QStringLiteral("Spell roots and basses as the score writes those notes (B\u266d, not "
                       "A\u266f; E\u266f, not F), where the event's notes say. Labels only: the "
                       "analysis and saved files stay the same.")));
    detailed_tooltips_check = enabled_box(create_setting_section(
        layout, QStringLiteral("Detailed Tooltips"),
        QStringLiteral("In the chord grid, the tooltip of a drive also names its event's bar "
                       "and beat (as the listing does), the drive's strength score from the "
                       "event's own factors and its share of the event, which picks its grey.")));

    area = create_setting_section(
        layout, QStringLiteral("Drive Strength Configuration"),
        QStringLiteral("Customize the harmonic drive strength values and analysis rules for "
                       "different chord types"));
    row = control_row(area);
    configure_btn = new QPushButton(QStringLiteral("Configure"), area);
    configure_btn->setStyleSheet(classic_button_style());
    row->addWidget(configure_btn);
    row->addStretch(1);
    connect(configure_btn, &QPushButton::clicked, this, &SettingsWindow::open_strength_dialog);

    // The values go in first, then the dependent states are derived from them. With time segments
    // in force and anacrusis stored as true, the fill ticks the anacrusis box and
    // update_checkbox_states then unticks and disables it.
    fill_from_options();
    update_pedal_combo_state();
    update_duration_combo_state();
    update_checkbox_states();
}

// Apply and Restore defaults stay in sight below the sections, however far these scroll.
void SettingsWindow::build_footer(QVBoxLayout* layout) {
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 5, 10, 10);
    buttons->setSpacing(0);
    buttons->addStretch(1);
    restore_btn = new QPushButton(QStringLiteral("Restore defaults"), this);
    apply_btn = new QPushButton(QStringLiteral("Apply"), this);
    // The minimum widths grow with the font: at an average character width of 6 pixels, Restore
    // defaults gets at least 14 * 6 + 16 = 100 pixels and Apply 12 * 6 + 16 = 88.
    QFontMetrics metrics(ui_font(10));
    restore_btn->setMinimumWidth(metrics.averageCharWidth() * 14 + 16);
    apply_btn->setMinimumWidth(metrics.averageCharWidth() * 12 + 16);
    for (QPushButton* button : {restore_btn, apply_btn}) {
        button->setStyleSheet(classic_button_style());
    }
    buttons->addSpacing(5);
    buttons->addWidget(restore_btn);
    buttons->addSpacing(5);
    buttons->addWidget(apply_btn);
    layout->addLayout(buttons);
    connect(restore_btn, &QPushButton::clicked, this, &SettingsWindow::restore_defaults);
    connect(apply_btn, &QPushButton::clicked, this, &SettingsWindow::apply_settings);
}

// Copies the session's values into the controls without changing the session. The lists are set
// through setEditText, which changes the shown text but not the current index, so they have to be
// read back with currentText, as apply_settings does.
void SettingsWindow::fill_from_options() {
    const AnalysisOptions& options = session_.options();
    (options.analysis_mode == AnalysisMode::TimeSegment ? time_segment_radio : event_mode_radio)
        ->setChecked(true);
    segment_size_combo->setEditText(qt(option_text(options.segment_size)));
    include_triads_check->setChecked(options.include_triads);
    include_anacrusis_check->setChecked(options.include_anacrusis);
    arpeggio_searching_check->setChecked(options.arpeggio_searching);
    neighbour_notes_check->setChecked(options.neighbour_notes_searching);
    remove_repeats_check->setChecked(options.remove_repeats);
    include_non_drive_check->setChecked(options.include_non_drive_events);
    functions_check->setChecked(options.functions);
    bars_as_printed_check->setChecked(session_.display_options().bars_as_printed);
    names_as_written_check->setChecked(session_.display_options().names_as_written);
    detailed_tooltips_check->setChecked(session_.display_options().detailed_tooltips);
    // One stored value feeds two controls: Off becomes an unticked box, and the list then shows
    // the Auto text, so that ticking the box has a real mode to offer.
    pedal_check->setChecked(options.pedal_mode != PedalMode::Off);
    pedal_mode_combo->setEditText(qt(
        option_text(options.pedal_mode != PedalMode::Off ? options.pedal_mode : PedalMode::Auto)));
    // A stored duration of 0 means the filter is off; a positive one ticks the box and picks the
    // list's text.
    duration_check->setChecked(options.min_duration > 0.0);
    duration_combo->setEditText(qt(duration_text_of(options.min_duration)));
    // The level whose thresholds are in force, so that an unchanged Apply analyses alike.
    sensitivity_combo->setEditText(qt(sensitivity_level(sensitivity_level_in_force(options)).text));
}

AnalysisMode SettingsWindow::chosen_mode() const {
    return time_segment_radio->isChecked() ? AnalysisMode::TimeSegment : AnalysisMode::Event;
}

// Time segments rule out these three searches, so their boxes are cleared as well as disabled.
// Going back to events enables them but does not bring the ticks back: a user who switches to
// segments and returns finds all three unticked.
void SettingsWindow::update_checkbox_states() {
    bool segments = chosen_mode() == AnalysisMode::TimeSegment;
    for (QCheckBox* box :
         {include_anacrusis_check, arpeggio_searching_check, neighbour_notes_check}) {
        if (segments) {
            box->setChecked(false);
        }
        box->setEnabled(!segments);
    }
}

// Disabling leaves the list's text alone, so unticking and ticking the box again returns to the
// same mode.
void SettingsWindow::update_pedal_combo_state() {
    pedal_mode_combo->setEnabled(pedal_check->isChecked());
}

void SettingsWindow::update_duration_combo_state() {
    duration_combo->setEnabled(duration_check->isChecked());
}

void SettingsWindow::apply_settings() {
    // Starts from a copy of the session's options, so that fields without a control here, such as
    // custom_strength_map, keep their values.
    AnalysisOptions options = session_.options();
    options.analysis_mode = chosen_mode();
    // The lists show only texts of their tables (and the pedal's "Off"), so both are known.
    options.segment_size =
        segment_size_from_text(segment_size_combo->currentText().toStdString()).value();
    options.include_triads = include_triads_check->isChecked();
    options.remove_repeats = remove_repeats_check->isChecked();
    options.include_anacrusis = include_anacrusis_check->isChecked();
    options.arpeggio_searching = arpeggio_searching_check->isChecked();
    options.neighbour_notes_searching = neighbour_notes_check->isChecked();
    // Called once the mode and the three searches it disables in the window are in `options`.
    // Fields assigned further down still hold the session's old values at this point.
    apply_analysis_mode_rule(options);
    options.include_non_drive_events = include_non_drive_check->isChecked();
    options.functions = functions_check->isChecked();
    options.min_duration = min_duration_for_filter(duration_check->isChecked(),
                                                   duration_combo->currentText().toStdString());
    options.pedal_mode =
        pedal_check->isChecked()
            ? pedal_mode_from_text(pedal_mode_combo->currentText().toStdString()).value()
            : PedalMode::Off;
    apply_sensitivity_level(
        options, sensitivity_level_from_text(sensitivity_combo->currentText().toStdString()));

    // Also a copy, for the same reason: display options that this window does not show are passed
    // on as they were.
    DisplayOptions display = session_.display_options();
    display.bars_as_printed = bars_as_printed_check->isChecked();
    display.names_as_written = names_as_written_check->isChecked();
    display.detailed_tooltips = detailed_tooltips_check->isChecked();
    // The session is only a const reference here, so changes go through the controller. Both sets
    // are complete by now and travel in one call.
    controller_.apply_options(options, display);
}

// Leaves the strength map and rule parameters alone, including those adopted through Configure.
// The other values reach the session only with the next Apply.
void SettingsWindow::restore_defaults() {
    // Event mode has to be set before update_checkbox_states runs at the end. If time segments
    // were still chosen then, the anacrusis, arpeggio and neighbour boxes ticked below would be
    // cleared again.
    event_mode_radio->setChecked(true);
    segment_size_combo->setEditText(qt(option_text(SegmentSize::Beats)));
    for (QCheckBox* box : {include_triads_check, include_anacrusis_check, arpeggio_searching_check,
                           neighbour_notes_check, remove_repeats_check, include_non_drive_check}) {
        // setChecked also works on disabled boxes, so the three that time segments had disabled
        // take their tick here and are enabled by the last update.
        box->setChecked(true);
    }
    functions_check->setChecked(false);
    bars_as_printed_check->setChecked(false);
    names_as_written_check->setChecked(false);
    detailed_tooltips_check->setChecked(false);
    pedal_check->setChecked(false);
    pedal_mode_combo->setEditText(qt(option_text(PedalMode::Off)));
    duration_check->setChecked(false);
    duration_combo->setEditText(QStringLiteral("8th notes"));
    sensitivity_combo->setEditText(QStringLiteral("Default"));
    update_pedal_combo_state();
    update_duration_combo_state();
    update_checkbox_states();
}

// Waits for the dialog in a local event loop, so the code reads like a blocking call although the
// rest of the program keeps handling events. The QPointer turns null if the dialog is destroyed
// during that wait.
void SettingsWindow::open_strength_dialog() {
    QPointer<DriveStrengthParametersDialog> dialog = new DriveStrengthParametersDialog(
        this, dialogs_, session_.options().custom_strength_map, controller_.chosen_rule_params(),
        session_.score_main_key());
    QEventLoop wait;
    connect(dialog, &DriveStrengthParametersDialog::finished, &wait, &QEventLoop::quit);
    // The dialog shows itself from its constructor. If it is already closed by now, `finished` was
    // emitted before the connection existed, and waiting for it would never end.
    if (dialog->isVisible()) {
        wait.exec();
    }
    // The dialog is a child of this window and may have gone together with it, so neither the
    // dialog nor a member of this window is touched on this path.
    if (!dialog) {
        return;
    }
    // Any other result text means nothing was staged for adoption, and the session keeps its
    // strengths.
    if (dialog->result_text() == "apply") {
        controller_.adopt_strengths(dialog->new_strength_map, dialog->new_rule_params);
    }
    // Needed because the dialog is a child of this window: without it, each use of Configure could
    // leave a closed dialog behind until the window itself goes. The staged maps are read before
    // this.
    dialog->deleteLater();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once, for instance after being hidden. Placing it only the
    // first time keeps the position and size the user has given it since.
    if (!placed_) {
        placed_ = true;
        place_beside_parent();
    }
}

void SettingsWindow::place_beside_parent() {
    QWidget* main = parentWidget();
    if (main == nullptr) {
        resize(WINDOW_WIDTH, height());
        return;
    }
    // The frame geometry includes the window borders, so the two windows do not overlap. A main
    // window whose frame starts at x = 100 and is 1200 wide puts this one at x = 1300, with the
    // same top edge, 350 wide and as high as the main window's inner area.
    QRect frame = main->frameGeometry();
    resize(WINDOW_WIDTH, main->height());
    move(frame.x() + frame.width(), frame.y());
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees every event of the application's GUI thread, so the cheap type test comes
    // first. The widget test guards the cast below: Qt also sends wheel events to its native
    // window objects, which are not widgets.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // window() gives the nearest enclosing top-level window. The strength dialog is a child of
    // this window but a window of its own, so its wheel events pass through untouched.
    if (widget->window() != this) {
        return false;
    }
    // Only the vertical angle counts. A purely sideways turn gives 0 and scrolls nothing, but is
    // still consumed below.
    int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    int units = -(delta / WHEEL_NOTCH); // truncates toward zero: a small turn scrolls nothing
    QScrollBar* bar = scroll_area->verticalScrollBar();
    // Turning two notches towards the user gives a delta of -240, so units is 2 and the bar moves
    // down by 2 * 20 = 40 pixels. setValue limits the result to the bar's range, so the ends need
    // no check.
    bar->setValue(bar->value() + units * bar->singleStep());
    // Consumes the event even when the bar did not move; otherwise a list under the pointer could
    // take the turn and change its choice while the user means to scroll.
    return true;
}

} // namespace tonvale
