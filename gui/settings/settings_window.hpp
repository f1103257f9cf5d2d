#pragma once

#include "analysis/analysis_options.hpp"
#include "gui/widgets/info_mark.hpp"

#include <QPixmap>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace tonvale {

class AnalysisSession;
class Dialogs;
class SessionController;

// The window that edits the session's analysis options. It shows the options as they
// were when it opened; "Apply" hands every control's value to the session's controller
// (which analyses again), "Restore defaults" resets the controls only, and "Configure"
// opens the strength dialog, whose result is adopted at once. It opens to the right of
// `parent`.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(SessionController& controller, Dialogs& dialogs, QWidget* parent);
    ~SettingsWindow() override;

    // Adds a heading row (heading and info mark) and an empty control area below it to
    // `parent`, and returns the control area.
    QWidget* create_setting_section(QVBoxLayout* parent, const QString& heading,
                                    const QString& tooltip);

    void update_checkbox_states();
    void update_pedal_combo_state();
    void update_duration_combo_state();
    void apply_settings();
    void restore_defaults();
    void open_strength_dialog();

    QLabel* title_label = nullptr;
    QScrollArea* scroll_area = nullptr;
    QRadioButton* event_mode_radio = nullptr;
    QRadioButton* time_segment_radio = nullptr;
    QComboBox* segment_size_combo = nullptr;
    QCheckBox* include_triads_check = nullptr;
    QCheckBox* include_anacrusis_check = nullptr;
    QCheckBox* arpeggio_searching_check = nullptr;
    QCheckBox* neighbour_notes_check = nullptr;
    QCheckBox* remove_repeats_check = nullptr;
    QCheckBox* include_non_drive_check = nullptr;
    QCheckBox* functions_check = nullptr;
    QCheckBox* bars_as_printed_check = nullptr;
    QCheckBox* names_as_written_check = nullptr;
    QCheckBox* detailed_tooltips_check = nullptr;
    QCheckBox* pedal_check = nullptr;
    QComboBox* pedal_mode_combo = nullptr;
    QCheckBox* duration_check = nullptr;
    QComboBox* duration_combo = nullptr;
    QComboBox* sensitivity_combo = nullptr;
    QPushButton* configure_btn = nullptr;
    QPushButton* restore_btn = nullptr;
    QPushButton* apply_btn = nullptr;

protected:
    // Wheel events over this window scroll its sections (whatever child is under the
    // pointer); wheel events over other windows are left alone.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_title(QVBoxLayout* layout);
    void build_sections(QVBoxLayout* layout);
    void build_footer(QVBoxLayout* layout);
    void fill_from_options();
    void place_beside_parent();
    AnalysisMode chosen_mode() const;

    const AnalysisSession& session_;
    SessionController& controller_;
    Dialogs& dialogs_;
    QPixmap info_icon_;
    bool placed_ = false;
    std::vector<std::shared_ptr<TooltipSlot>> tooltip_slots_;
};

} // namespace tonvale
