#pragma once

#include "formats/preset_file.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/info_mark.hpp"
#include "harmony/strength_map.hpp"
#include "scoring/rule_parameters.hpp"
#include "tonality/key.hpp"

#include <QDialog>
#include <QPixmap>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tonvale {

// The modal window that edits the strength map and the rule parameters as text fields,
// checks them, and stages two complete maps for its opener (result "apply"); it also
// saves and loads strength preset files. Nothing reaches the main window until the
// opener takes the staged maps after the window has closed.
class DriveStrengthParametersDialog : public QDialog {
    Q_OBJECT
public:
    // Builds and shows the dialog at once; either map may be absent (or empty), and the
    // dialog then starts from its defaults. The tonic list ends in "From the score", which
    // names the tonic of `score_key` (the loaded score's main key, if any) and stands for
    // FROM_THE_SCORE_TONIC in the maps and preset files.
    DriveStrengthParametersDialog(QWidget* parent, Dialogs& dialogs,
                                  const std::optional<StrengthMap>& current_strength_map,
                                  const std::optional<RuleParams>& current_rule_params,
                                  const std::optional<Key>& score_key);
    ~DriveStrengthParametersDialog() override;

    // The fields' texts, strengths in tab order, rules in rule_vars order (tonic included).
    PresetFields field_texts() const;
    void set_field_texts(const PresetFields& fields);

    std::vector<std::string> validate_inputs() const;
    bool apply();
    void ok();
    void cancel();
    void reject() override; // the close control and Escape act as Cancel
    void show_tab(int tab);
    void reset_defaults();
    void save_preset();
    void load_preset();

    const std::string& result_text() const { return result; }

    StrengthMap strength_map;
    RuleParams rule_params;
    std::vector<std::pair<std::string, QLineEdit*>> strength_vars;
    std::vector<std::pair<std::string, QWidget*>> rule_vars;
    QComboBox* tonic_field = nullptr;
    QString score_tonic_choice; // the tonic list's last item: "From the score (A)"
    int current_tab = 0;
    std::string result;
    StrengthMap new_strength_map;
    RuleParams new_rule_params;

    QPushButton* strengths_tab_btn = nullptr;
    QPushButton* factors_tab_btn = nullptr;
    QPushButton* reset_btn = nullptr;
    QPushButton* save_preset_btn = nullptr;
    QPushButton* load_preset_btn = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* apply_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QStackedWidget* tabs = nullptr;
    std::shared_ptr<TooltipSlot> tooltip;

private:
    QWidget* build_strengths_tab();
    QWidget* build_factors_tab();
    void build_buttons(QVBoxLayout* layout);
    QString field_text(QWidget* field) const;
    void set_field_text(QWidget* field, const QString& text);

    Dialogs& dialogs_;
    QPixmap info_icon_;
};

} // namespace tonvale
