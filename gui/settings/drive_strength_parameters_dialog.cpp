/*
 * Lets the user edit chord base strengths and factor bonuses as text and turns them into a
 * strength map and rule parameters. The constructor picks the starting maps, builds two tabs whose
 * input widgets are registered under their keys in strength_vars and rule_vars, and then fills
 * them, so the tabs must exist before any text is set. Filling, validating, resetting and presets
 * all pass through PresetFields, a plain set of key and text pairs. Edits stay in the widgets
 * until apply() accepts them and stores the new maps and a result, which cancelling clears again.
 */
#include "gui/settings/drive_strength_parameters_dialog.hpp"

#include "base/atomic_file.hpp"
#include "base/resource_path.hpp"
#include "formats/preset_file.hpp"
#include "gui/widgets/diagnostics.hpp"
#include "gui/widgets/look.hpp"
#include "harmony/chord_templates.hpp"
#include "scoring/strength_factors.hpp"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tonvale {

namespace {

// Passes the length along, so the view need not end in a null character. The bytes are read as
// UTF-8.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Merely shows the range. The fields have no validator attached, so other text can be typed and is
// first checked when apply() runs.
QLabel* hint_label(QWidget* parent) {
    auto* hint = new QLabel(QStringLiteral("(0-100)"), parent);
    hint->setFont(ui_font(8));
    hint->setStyleSheet(QStringLiteral("QLabel { color: grey; }"));
    return hint;
}

QLineEdit* number_field(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    QFontMetrics metrics(field->font());
    // Room for ten average characters and 12 pixels more: with an average width of 7 pixels the
    // field is 82 wide.
    field->setFixedWidth(metrics.averageCharWidth() * 10 + 12);
    return field;
}

// A tab's scrollable page; the content keeps its natural size at the top-left corner.
// The page is never narrower than its content beside the vertical bar, so the dialog
// grows to hold the widest tab and needs no horizontal bar.
QScrollArea* scroll_page(QWidget* content) {
    auto* page = new QScrollArea;
    page->setFrameShape(QFrame::NoFrame);
    page->setWidgetResizable(false);
    page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content->setAutoFillBackground(true);
    // The page does not resize its content, so the content must get its final size here, with its
    // children already in place. The minimum width below is computed from that size.
    content->adjustSize();
    page->setWidget(content);
    // With content 500 wide and a bar of 16 the page asks for at least 516, as the frame width is
    // zero without a frame. Leaving out the bar would let it cover part of the content.
    page->setMinimumWidth(content->width() + page->verticalScrollBar()->sizeHint().width() +
                          2 * page->frameWidth());
    return page;
}

const QString TAB_SHOWN =
    QStringLiteral("QPushButton { background: #808080; color: white; border: 1px inset #b0b0b0;"
                   " padding: 3px; } QPushButton:hover { background: #f0f0f0; color: black; }");
const QString TAB_HIDDEN =
    QStringLiteral("QPushButton { background: #d0d0d0; color: black; border: 1px outset #b0b0b0;"
                   " padding: 3px; } QPushButton:hover { background: #f0f0f0; color: black; }");

} // namespace

// Builds, fills and shows the whole dialog. The label of the score's tonic choice is composed
// first, from the score's key or "none", because the factors tab adds it to its list and the text
// conversions compare against it.
DriveStrengthParametersDialog::DriveStrengthParametersDialog(
    QWidget* parent, Dialogs& dialogs, const std::optional<StrengthMap>& current_strength_map,
    const std::optional<RuleParams>& current_rule_params, const std::optional<Key>& score_key)
    : QDialog(parent),
      score_tonic_choice(QStringLiteral("%1 (%2)").arg(
          qt(FROM_THE_SCORE_TONIC),
          score_key ? qt(key_name({score_key->tonic, false})) : QStringLiteral("none"))),
      tooltip(std::make_shared<TooltipSlot>()), dialogs_(dialogs) {
    // A missing map and an empty one are treated alike: both start the dialog from the default
    // strengths.
    strength_map = current_strength_map && !current_strength_map->empty() ? *current_strength_map
                                                                          : DEFAULT_STRENGTH_MAP();
    // Without parameters of its own the scoring uses its defaults: the dialog shows them.
    rule_params = current_rule_params && !current_rule_params->empty()
                      ? *current_rule_params
                      : SCORING_DEFAULT_RULE_PARAMS();
    setWindowTitle(QStringLiteral("Drive Strength Configuration"));
    // Has to be set before show() at the end of the constructor, since modality does not take
    // effect on a window that is already visible.
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor("#f5f5f5"));
    light.setColor(QPalette::WindowText, Qt::black);
    setPalette(light);
    setAutoFillBackground(true);
    setFont(ui_font(9));

    QString error;
    // Loaded before the tabs are built, because build_factors_tab hands the icon to its info
    // marks. A failed load prints a diagnostic and the dialog opens all the same.
    info_icon_ =
        load_image(QString::fromStdString(resource_path("assets/images/info_button.png")), error);
    if (info_icon_.isNull()) {
        print_diagnostic("Warning: Could not load info button image: " + error.toStdString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    auto* tab_bar = new QHBoxLayout;
    tab_bar->setSpacing(2);
    strengths_tab_btn = new QPushButton(QStringLiteral("Chord Base Strengths"), this);
    factors_tab_btn = new QPushButton(QStringLiteral("Factor Bonuses"), this);
    QFontMetrics tab_metrics(ui_font(10));
    for (QPushButton* button : {strengths_tab_btn, factors_tab_btn}) {
        button->setFont(ui_font(10));
        // Measured with the same font the buttons get, so the twenty-character width fits their
        // text size.
        button->setFixedWidth(tab_metrics.averageCharWidth() * 20 + 12);
        // Push buttons in a QDialog are auto-default unless told otherwise, and pressing Enter in
        // a number field would then click one of them.
        button->setAutoDefault(false);
        tab_bar->addWidget(button);
    }
    tab_bar->addStretch(1);
    layout->addLayout(tab_bar);
    layout->addSpacing(10);
    // The numbers are the pages' positions in the stack, so they must follow the order in which
    // the two pages are added below.
    connect(strengths_tab_btn, &QPushButton::clicked, this, [this] { show_tab(0); });
    connect(factors_tab_btn, &QPushButton::clicked, this, [this] { show_tab(1); });

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(1, 1, 1, 1);
    tabs = new QStackedWidget(panel);
    // The strengths page must go in first, as show_tab takes index 0 for it and 1 for the factors.
    // The stack becomes the owner of both pages.
    tabs->addWidget(scroll_page(build_strengths_tab()));
    tabs->addWidget(scroll_page(build_factors_tab()));
    panel_layout->addWidget(tabs);
    layout->addWidget(panel, 1);
    layout->addSpacing(10);
    build_buttons(layout);

    // Comes after both tabs are built: set_field_texts looks the widgets up in the lists the
    // builders fill, and would find none earlier.
    set_field_texts(fields_from_maps(strength_map, rule_params));
    show_tab(0);

    // At least 600 wide, or more if the layout needs it, since scroll_page gives each page the
    // width of its content as a minimum.
    resize(std::max(600, minimumSizeHint().width()), 580);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        // 290 is half the height of 580 set above, so the two must change together. On a 1920 by
        // 1080 screen a 600 wide dialog lands at 660, 250.
        move(area.width() / 2 - width() / 2, area.height() / 2 - 290);
    }
    // The dialog is visible as soon as it is constructed; a caller need not show it.
    show();
}

DriveStrengthParametersDialog::~DriveStrengthParametersDialog() = default;

// Makes a row for each chord template and registers its field under the chord's quality. The
// returned widget has no parent yet; scroll_page gives it one through setWidget.
QWidget* DriveStrengthParametersDialog::build_strengths_tab() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Chord Base Strengths"), content);
    title->setFont(ui_font(12, true));
    layout->addWidget(title);
    layout->addSpacing(5);
    auto* about = new QLabel(
        QStringLiteral("Configure the base strength points for each chord type (Range: 0-100)"),
        content);
    about->setFont(ui_font(9));
    layout->addWidget(about);
    layout->addSpacing(2);
    auto* zero =
        new QLabel(QStringLiteral("A score of 0 will remove this drive from the search"), content);
    zero->setFont(ui_font(9, false, true));
    zero->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    layout->addWidget(zero);

    auto* rows = new QGridLayout;
    rows->setContentsMargins(80, 10, 80, 10);
    rows->setVerticalSpacing(2);
    rows->setHorizontalSpacing(0);
    QFontMetrics metrics(content->font());
    int row_number = 0;
    for (const ChordTemplate& chord : CHORDS()) {
        // The word "major" stands in for an empty quality in the label alone. The field is still
        // registered under the quality as the template has it, which is the key the maps and
        // presets are matched by.
        const std::string_view suffix = chord.quality.empty() ? "major" : chord.quality;
        auto* label =
            new QLabel(QStringLiteral("%1 (%2):").arg(qt(chord.title), qt(suffix)), content);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(metrics.averageCharWidth() * 35);
        QLineEdit* field = number_field(content);
        rows->addWidget(label, row_number, 0);
        rows->addItem(new QSpacerItem(10, 0), row_number, 1);
        rows->addWidget(field, row_number, 2);
        rows->addItem(new QSpacerItem(5, 0), row_number, 3);
        rows->addWidget(hint_label(content), row_number, 4);
        // This list is how the other methods reach the field. A row left out of it would be shown
        // but neither filled, validated nor saved.
        strength_vars.emplace_back(chord.quality, field);
        ++row_number;
    }
    layout->addLayout(rows);
    layout->addStretch(1);
    return content;
}

// Makes a framed group for each entry of FACTORS, with a title line and a line for the points. The
// tonic box sits inside one of these groups but is registered as a rule of its own.
QWidget* DriveStrengthParametersDialog::build_factors_tab() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Factor Bonus Parameters"), content);
    title->setFont(ui_font(12, true));
    layout->addWidget(title);

    auto* groups = new QVBoxLayout;
    groups->setContentsMargins(80, 10, 80, 10);
    groups->setSpacing(5);
    for (const FactorInfo& factor : FACTORS) {
        auto* group = new QFrame(content);
        group->setFrameShape(QFrame::StyledPanel);
        auto* group_layout = new QVBoxLayout(group);
        group_layout->setContentsMargins(10, 10, 10, 10);
        group_layout->setSpacing(0);

        auto* title_line = new QHBoxLayout;
        title_line->setSpacing(8);
        QString title = QStringLiteral("%1: %2").arg(qt(factor.label), qt(factor.title));
        // The note is added in brackets only when there is one, so other titles do not end in an
        // empty pair.
        if (!factor.points_note.empty()) {
            title += QStringLiteral(" (%1)").arg(qt(factor.points_note));
        }
        auto* factor_title = new QLabel(title, group);
        factor_title->setFont(ui_font(11, true));
        title_line->addWidget(factor_title);
        // The marks share one tooltip slot with the dialog, which lets reject() close an open
        // tooltip without knowing which mark opened it.
        title_line->addWidget(
            new InfoMark(qt(factor.description), info_icon_, 300, tooltip, QSize(0, 0), group));
        title_line->addStretch(1);
        group_layout->addLayout(title_line);
        group_layout->addSpacing(15);

        auto* value_line = new QHBoxLayout;
        value_line->setSpacing(0);
        value_line->addWidget(new QLabel(QStringLiteral("Points:"), group));
        value_line->addSpacing(5);
        QLineEdit* points = number_field(group);
        value_line->addWidget(points);
        rule_vars.emplace_back(factor.rule_key, points);
        // This factor has two inputs, its points and a tonic, and so adds two entries to
        // rule_vars. The other factors add one.
        if (factor.rule_key == RULE2_TONIC_DOMINANT) {
            value_line->addSpacing(10);
            value_line->addWidget(new QLabel(QStringLiteral("Tonic:"), group));
            tonic_field = new QComboBox(group);
            // Editable, so a tonic outside the list can be typed or loaded from a preset; NoInsert
            // keeps such text from being added to the choices. The value is read as text and not
            // as an index.
            tonic_field->setEditable(true);
            tonic_field->setInsertPolicy(QComboBox::NoInsert);
            for (std::string_view tonic : TONIC_CHOICES) {
                tonic_field->addItem(qt(tonic));
            }
            tonic_field->addItem(score_tonic_choice);
            tonic_field->setToolTip(QStringLiteral(
                "\"From the score\" takes the tonic of the loaded score's main key (the key "
                "most of its events are read in) and follows every score loaded."));
            tonic_field->lineEdit()->setAlignment(Qt::AlignCenter);
            QFontMetrics metrics(tonic_field->font());
            // Wide enough for six average characters or the score choice, whichever is wider, and
            // 40 pixels more. With 7 pixels a character and a score choice of 130 the box is 170
            // wide.
            tonic_field->setFixedWidth(std::max(metrics.averageCharWidth() * 6,
                                                metrics.horizontalAdvance(score_tonic_choice)) +
                                       40);
            value_line->addWidget(tonic_field);
            rule_vars.emplace_back(RULE2_SELECTED_TONIC, tonic_field);
            value_line->addSpacing(10);
        } else {
            value_line->addSpacing(5);
        }
        value_line->addWidget(hint_label(group));
        value_line->addStretch(1);
        group_layout->addLayout(value_line);
        groups->addWidget(group);
    }
    layout->addLayout(groups);
    layout->addStretch(1);
    return content;
}

// Places the row below the tabs and connects it. The stretch in the middle keeps the reset and
// preset buttons at the left and OK, Apply and Cancel at the right.
void DriveStrengthParametersDialog::build_buttons(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    auto make = [this, row](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setFont(ui_font(9));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: #e0e0e0; color: black; border: 1px outset #b0b0b0;"
            " padding: 3px 10px; } QPushButton:pressed { border-style: inset; }"));
        row->addWidget(button);
        return button;
    };
    reset_btn = make(QStringLiteral("Reset Defaults"));
    save_preset_btn = make(QStringLiteral("Save Preset..."));
    load_preset_btn = make(QStringLiteral("Load Preset..."));
    row->addStretch(1);
    ok_btn = make(QStringLiteral("OK"));
    apply_btn = make(QStringLiteral("Apply"));
    cancel_btn = make(QStringLiteral("Cancel"));
    layout->addLayout(row);
    connect(reset_btn, &QPushButton::clicked, this, &DriveStrengthParametersDialog::reset_defaults);
    connect(save_preset_btn, &QPushButton::clicked, this,
            &DriveStrengthParametersDialog::save_preset);
    connect(load_preset_btn, &QPushButton::clicked, this,
            &DriveStrengthParametersDialog::load_preset);
    connect(ok_btn, &QPushButton::clicked, this, &DriveStrengthParametersDialog::ok);
    // The lambda drops the bool that apply() returns. Unlike OK, this button leaves the dialog
    // open whether or not the entries were accepted.
    connect(apply_btn, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancel_btn, &QPushButton::clicked, this, &DriveStrengthParametersDialog::cancel);
}

// Switches the page and restyles both buttons together, so that exactly one of them looks pressed
// for index 0 or 1.
void DriveStrengthParametersDialog::show_tab(int tab) {
    current_tab = tab;
    tabs->setCurrentIndex(tab);
    strengths_tab_btn->setStyleSheet(tab == 0 ? TAB_SHOWN : TAB_HIDDEN);
    factors_tab_btn->setStyleSheet(tab == 1 ? TAB_SHOWN : TAB_HIDDEN);
}

// Turns the shown text into the one to store. The score choice is displayed with the current
// score's key in brackets, and here it becomes the bare FROM_THE_SCORE_TONIC, so a preset does not
// tie itself to the score that was open.
QString DriveStrengthParametersDialog::field_text(QWidget* field) const {
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        return combo == tonic_field && combo->currentText() == score_tonic_choice
                   ? qt(FROM_THE_SCORE_TONIC)
                   : combo->currentText();
    }
    // The cast holds because rule_vars contains just line edits and the tonic box, which was
    // handled above. Another kind of widget would need a branch of its own.
    return static_cast<QLineEdit*>(field)->text();
}

// The reverse of field_text: the stored FROM_THE_SCORE_TONIC is shown with this score's key, and
// other texts go in unchanged. The two must stay in step, or a value would change on its way
// through the dialog.
void DriveStrengthParametersDialog::set_field_text(QWidget* field, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        combo->setEditText(
            combo == tonic_field && text == qt(FROM_THE_SCORE_TONIC) ? score_tonic_choice : text);
    } else {
        static_cast<QLineEdit*>(field)->setText(text);
    }
}

// Collects the texts as typed, without parsing them, so the result may hold entries that are not
// valid. Validation, apply() and saving a preset all start from it.
PresetFields DriveStrengthParametersDialog::field_texts() const {
    PresetFields fields;
    for (const auto& [quality, field] : strength_vars) {
        fields.strengths.emplace_back(quality, field->text().toStdString());
    }
    for (const auto& [key, field] : rule_vars) {
        fields.rules.emplace_back(key, field_text(field).toStdString());
    }
    return fields;
}

// Matches by key and not by position. A key with no field here is ignored, and a field whose key
// is missing keeps its present text, so a partial preset changes just the entries it names. If a
// key occurs twice, the later text stays.
void DriveStrengthParametersDialog::set_field_texts(const PresetFields& fields) {
    for (const auto& [quality, text] : fields.strengths) {
        for (auto& [field_quality, field] : strength_vars) {
            if (field_quality == quality) {
                field->setText(qt(text));
            }
        }
    }
    for (const auto& [key, text] : fields.rules) {
        for (auto& [field_key, field] : rule_vars) {
            if (field_key == key) {
                set_field_text(field, qt(text));
            }
        }
    }
}

// Checks what is in the widgets now. The tonvale:: prefix reaches the namespace function, which
// this member would otherwise hide.
std::vector<std::string> DriveStrengthParametersDialog::validate_inputs() const {
    return tonvale::validate_inputs(field_texts());
}

// Validates first and converts afterwards. On a problem it returns false with the maps and result
// of an earlier Apply unchanged, and the user sees the problems together, one to a line.
bool DriveStrengthParametersDialog::apply() {
    std::vector<std::string> problems = validate_inputs();
    if (!problems.empty()) {
        QStringList lines;
        for (const auto& problem : problems) {
            lines << qt(problem);
        }
        dialogs_.show_message(nullptr, MessageKind::Error, QStringLiteral("Validation Error"),
                              lines.join('\n'));
        return false;
    }
    PresetFields fields = field_texts();
    // Converted only once the texts have passed validation. strength_map and rule_params are left
    // alone and still hold the values the dialog opened with.
    new_strength_map = strength_map_from_fields(fields);
    new_rule_params = rule_params_from_fields(fields);
    result = "apply";
    return true;
}

// Closes only if apply() accepted the entries; otherwise the dialog stays open with the texts as
// typed, ready to be corrected.
void DriveStrengthParametersDialog::ok() {
    if (apply()) {
        accept();
    }
}

void DriveStrengthParametersDialog::cancel() {
    reject();
}

// Overridden because QDialog also calls reject() for the Escape key and the window's close button,
// so those ways out clear the result just as Cancel does.
void DriveStrengthParametersDialog::reject() {
    // Withdraws an Apply made earlier in the same dialog as far as result shows it. The new maps
    // keep their values, so result is what tells whether they count.
    result.clear();
    // Closed before the dialog goes, so that an open tooltip is not left on the screen without it.
    tooltip->close();
    QDialog::reject();
}

// Replaces the texts in the fields and nothing more. The defaults take effect through Apply or OK,
// and Cancel still discards them.
void DriveStrengthParametersDialog::reset_defaults() {
    set_field_texts(fields_from_maps(DEFAULT_STRENGTH_MAP(), SCORING_DEFAULT_RULE_PARAMS()));
}

// Asks for a name and then a path, and writes the texts as they stand in the fields, without
// applying them or running the validation.
void DriveStrengthParametersDialog::save_preset() {
    auto name = dialogs_.ask_text(this, QStringLiteral("Save Preset"),
                                  QStringLiteral("Enter a name for this preset:"));
    // A cancelled prompt and an empty name both end the action without a message.
    if (!name || name->isEmpty()) {
        return;
    }
    // A name such as "My set" proposes My_set_preset.json. The spaces are replaced in the file
    // name alone; the name written inside the preset keeps them.
    QString proposed = QString(*name).replace(' ', '_') + QStringLiteral("_preset.json");
    auto path =
        dialogs_.save_file(this, QStringLiteral("Save Drive Strength Preset"),
                           {QStringLiteral("JSON files (*.json)"), QStringLiteral("All files (*)")},
                           QStringLiteral("json"), proposed);
    if (!path) {
        return;
    }
    try {
        write_file_atomically(std::filesystem::path(path->toStdU16String()),
                              preset_json_text(name->toStdString(), field_texts()));
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to save preset:\n%1").arg(error.what()));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Success"),
                          QStringLiteral("Preset '%1' saved successfully!").arg(*name));
}

// Loading just fills the fields. The values go through the usual validation when the user chooses
// Apply or OK.
void DriveStrengthParametersDialog::load_preset() {
    auto path = dialogs_.open_file(
        this, QStringLiteral("Load Drive Strength Preset"),
        {QStringLiteral("JSON files (*.json)"), QStringLiteral("All files (*)")});
    if (!path) {
        return;
    }
    try {
        // The file is read completely before a field is touched, so if reading throws, the texts
        // on screen stay as they were and the error is shown.
        LoadedPreset preset = read_preset_file(std::filesystem::path(path->toStdU16String()));
        set_field_texts(preset.fields);
        dialogs_.show_message(
            this, MessageKind::Information, QStringLiteral("Success"),
            QStringLiteral("Preset '%1' loaded successfully!").arg(qt(preset.name)));
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to load preset:\n%1").arg(error.what()));
    }
}

} // namespace tonvale
