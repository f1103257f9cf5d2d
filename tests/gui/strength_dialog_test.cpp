#include "base/number_text.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "gui/widgets/info_mark.hpp"
#include "widget_test_support.hpp"

#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// A strength dialog opened over a plain parent, with answerable dialogs.
struct DialogFixture {
    explicit DialogFixture(const std::optional<StrengthMap>& strengths = std::nullopt,
                           const std::optional<RuleParams>& rules = std::nullopt,
                           bool with_assets = true,
                           const std::optional<Key>& score_key = std::nullopt) {
        set_base_directory(with_assets ? std::filesystem::path(TONVALE_APP_DIR)
                                       : empty_folder.path());
        dialog = new DriveStrengthParametersDialog(&parent, dialogs, strengths, rules, score_key);
    }

    QLineEdit* strength(const std::string& quality) {
        for (auto& [name, field] : dialog->strength_vars) {
            if (name == quality) {
                return field;
            }
        }
        throw std::logic_error("no strength field " + quality);
    }
    QLineEdit* rule(std::string_view key) {
        for (auto& [name, field] : dialog->rule_vars) {
            if (name == key) {
                return qobject_cast<QLineEdit*>(field);
            }
        }
        throw std::logic_error("no rule field");
    }
    QStringList messages() const {
        QStringList texts;
        for (const auto& message : dialogs.messages) {
            texts << message.title + ": " + message.text;
        }
        return texts;
    }

    TempDir folder;
    TempDir empty_folder;
    FakeDialogs dialogs;
    QWidget parent;
    DriveStrengthParametersDialog* dialog;
};

TEST(StrengthDialogTest, OpensOnTheStrengthsTabWithTheDialogDefaults) {
    DialogFixture fixture;
    DriveStrengthParametersDialog& dialog = *fixture.dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drive Strength Configuration"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.current_tab, 0);
    EXPECT_EQ(dialog.tabs->currentIndex(), 0);
    EXPECT_TRUE(dialog.result.empty());
    ASSERT_EQ(dialog.strength_vars.size(), 14u);
    ASSERT_EQ(dialog.rule_vars.size(), 10u);
    for (std::size_t i = 0; i < RULE_PARAM_KEYS.size(); ++i) {
        EXPECT_EQ(dialog.rule_vars[i].first, RULE_PARAM_KEYS[i]);
    }
    for (const auto& [quality, value] : DEFAULT_STRENGTH_MAP()) {
        EXPECT_EQ(fixture.strength(quality)->text().toStdString(), plain_number_text(value))
            << quality;
    }
    // With no parameters held it shows those the scoring uses (not 2 for factor 3).
    EXPECT_EQ(fixture.rule(RULE3_ROOT_REPETITION)->text(), QStringLiteral("20"));
    EXPECT_EQ(fixture.rule(RULE1_BASS_SUPPORT)->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog.tonic_field->currentText(), QStringLiteral("No Tonic"));

    dialog.factors_tab_btn->click();
    EXPECT_EQ(dialog.current_tab, 1);
    EXPECT_EQ(dialog.tabs->currentIndex(), 1);
}

TEST(StrengthDialogTest, EveryTabFitsWithoutAHorizontalBarAtTheOpeningSize) {
    DialogFixture fixture;
    DriveStrengthParametersDialog& dialog = *fixture.dialog;
    const QSize opening = dialog.size();
    for (int tab = 0; tab < dialog.tabs->count(); ++tab) {
        dialog.show_tab(tab);
        QApplication::processEvents();
        auto* page = qobject_cast<QScrollArea*>(dialog.tabs->widget(tab));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dialog.size(), opening);
        EXPECT_LE(page->widget()->width(), page->viewport()->width()) << tab;
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << tab;
    }
}

TEST(StrengthDialogTest, FieldsShowTheGivenMapsAndDefaultsForWhatTheyLack) {
    RuleParams rules = {{std::string(RULE3_ROOT_REPETITION), std::int64_t{7}},
                        {std::string(RULE2_SELECTED_TONIC), std::string("Eb")}};
    DialogFixture fixture(StrengthMap{{"7", 55}}, rules);
    EXPECT_EQ(fixture.strength("7")->text(), QStringLiteral("55"));
    EXPECT_EQ(fixture.strength("m7")->text().toStdString(),
              plain_number_text(DEFAULT_STRENGTH_MAP()[3].second));
    EXPECT_EQ(fixture.rule(RULE3_ROOT_REPETITION)->text(), QStringLiteral("7"));
    EXPECT_EQ(fixture.rule(RULE5_CLEAN_VOICING)->text(), QStringLiteral("10"));
    EXPECT_EQ(fixture.dialog->tonic_field->currentText(), QStringLiteral("Eb"));
}

TEST(StrengthDialogTest, ValidationListsEveryProblemInTabOrder) {
    DialogFixture fixture;
    fixture.strength("7")->setText(QStringLiteral(" 70 "));
    fixture.strength("7b5")->setText(QStringLiteral("70.0"));
    fixture.strength("7#5")->setText(QStringLiteral("seventy"));
    fixture.strength("m7")->setText(QString());
    fixture.strength("ø7")->setText(QStringLiteral("101"));
    fixture.strength("")->setText(QStringLiteral("x"));
    fixture.strength("7no3")->setText(QStringLiteral("-1"));
    fixture.rule(RULE2_TONIC_DOMINANT)->setText(QStringLiteral("150"));
    fixture.rule(RULE1_BASS_SUPPORT)->setText(QStringLiteral("lots"));
    fixture.dialog->tonic_field->setEditText(QStringLiteral("c"));

    EXPECT_FALSE(fixture.dialog->apply());
    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(fixture.dialogs.messages[0].title, QStringLiteral("Validation Error"));
    EXPECT_EQ(fixture.dialogs.messages[0].text.toStdString(),
              "Chord strength for 7b5: must be a number\n"
              "Chord strength for 7#5: must be a number\n"
              "Chord strength for m7: must be a number\n"
              "Half-diminished 7th: must be 0-100 (got 101)\n"
              "Dom 7th (no 3rd): must be 0-100 (got -1)\n"
              "Chord strength for : must be a number\n"
              "Factor 1 (Bass Support): must be a number\n"
              "rule2_tonic_dominant: must be 0-100 (got 150)");
    EXPECT_TRUE(fixture.dialog->result.empty());
    EXPECT_TRUE(fixture.dialog->isVisible());
    EXPECT_EQ(fixture.strength("7b5")->text(), QStringLiteral("70.0")); // text untouched
}

TEST(StrengthDialogTest, ApplyStagesCompleteMapsAndAFailedApplyKeepsThem) {
    DialogFixture fixture;
    fixture.strength("7")->setText(QStringLiteral(" 70 "));
    fixture.strength("")->setText(QStringLiteral("0"));
    fixture.dialog->tonic_field->setEditText(QStringLiteral("c"));
    ASSERT_TRUE(fixture.dialog->apply());
    EXPECT_EQ(fixture.dialog->result, "apply");
    EXPECT_TRUE(fixture.dialog->isVisible());
    const StrengthMap& staged = fixture.dialog->new_strength_map;
    ASSERT_EQ(staged.size(), 14u);
    EXPECT_EQ(staged[0], (std::pair<std::string, double>("7", 70)));
    EXPECT_EQ(staged[10], (std::pair<std::string, double>("", 0)));
    const RuleParams& rules = fixture.dialog->new_rule_params;
    ASSERT_EQ(rules.size(), 10u);
    EXPECT_EQ(rule_value_text(*find_rule_param(rules, RULE2_SELECTED_TONIC)), "c");
    EXPECT_EQ(rule_value_text(*find_rule_param(rules, RULE7_ROOT_TRIPLED)), "50");

    fixture.strength("7")->setText(QStringLiteral("500"));
    EXPECT_FALSE(fixture.dialog->apply());
    EXPECT_EQ(fixture.dialog->result, "apply");
    EXPECT_EQ(fixture.dialog->new_strength_map[0].second, 70);
}

TEST(StrengthDialogTest, OkClosesOnlyAfterSuccessfulValidationAndCancelClearsTheResult) {
    DialogFixture fixture;
    fixture.strength("7")->setText(QStringLiteral("x"));
    fixture.dialog->ok_btn->click();
    EXPECT_TRUE(fixture.dialog->isVisible());
    fixture.strength("7")->setText(QStringLiteral("80"));
    fixture.dialog->ok_btn->click();
    EXPECT_FALSE(fixture.dialog->isVisible());
    EXPECT_EQ(fixture.dialog->result, "apply");

    DialogFixture second;
    ASSERT_TRUE(second.dialog->apply());
    second.dialog->cancel_btn->click();
    EXPECT_FALSE(second.dialog->isVisible());
    EXPECT_TRUE(second.dialog->result.empty());
}

TEST(StrengthDialogTest, ResetDefaultsRestoresTheScoringDefaultsWithoutStaging) {
    RuleParams rules = DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE2_SELECTED_TONIC, std::string("F#"));
    DialogFixture fixture(StrengthMap{{"7", 1}}, rules);
    EXPECT_EQ(fixture.rule(RULE3_ROOT_REPETITION)->text(), QStringLiteral("2"));
    fixture.dialog->reset_btn->click();
    EXPECT_EQ(fixture.rule(RULE3_ROOT_REPETITION)->text(), QStringLiteral("20"));
    EXPECT_EQ(fixture.rule(RULE5_CLEAN_VOICING)->text(), QStringLiteral("50"));
    EXPECT_EQ(fixture.dialog->tonic_field->currentText(), QStringLiteral("No Tonic"));
    EXPECT_EQ(fixture.strength("7")->text().toStdString(),
              plain_number_text(DEFAULT_STRENGTH_MAP()[0].second));
    EXPECT_TRUE(fixture.dialog->result.empty());
    EXPECT_TRUE(fixture.dialogs.messages.empty());
}

TEST(StrengthPresetTest, SavingAndLoadingGivesBackEveryField) {
    DialogFixture fixture;
    fixture.strength("7")->setText(QStringLiteral("150"));
    fixture.strength("ø7")->setText(QStringLiteral("33"));
    fixture.strength("m")->setText(QStringLiteral("junk"));
    fixture.rule(RULE6_SAME_CHORD)->setText(QStringLiteral("9"));
    fixture.dialog->tonic_field->setEditText(QStringLiteral("Gb"));
    auto path = fixture.folder / "My_jazz_set_preset.json";
    fixture.dialogs.text_answers.push_back(QStringLiteral("My jazz set"));
    fixture.dialogs.save_answers.push_back(QString::fromStdString(path.string()));
    fixture.dialog->save_preset_btn->click();
    ASSERT_EQ(fixture.dialogs.questions.size(), 2u);
    EXPECT_EQ(fixture.dialogs.questions[0].title, QStringLiteral("Save Preset"));
    EXPECT_EQ(fixture.dialogs.questions[0].filters,
              QStringList{QStringLiteral("Enter a name for this preset:")});
    EXPECT_EQ(fixture.dialogs.questions[1].title, QStringLiteral("Save Drive Strength Preset"));
    EXPECT_EQ(fixture.dialogs.questions[1].proposed_name,
              QStringLiteral("My_jazz_set_preset.json"));
    EXPECT_EQ(fixture.dialogs.questions[1].default_suffix, QStringLiteral("json"));
    EXPECT_EQ(fixture.messages(),
              QStringList{QStringLiteral("Success: Preset 'My jazz set' saved successfully!")});
    std::string saved = read_file(path);
    EXPECT_NE(saved.find("\"name\": \"My jazz set\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"\\u00f87\": 33"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"m\": 0"), std::string::npos) << saved; // not a number: stored as 0
    EXPECT_EQ(saved.back(), '}');

    DialogFixture second;
    second.dialogs.open_answers.push_back(QString::fromStdString(path.string()));
    second.dialog->load_preset_btn->click();
    EXPECT_EQ(second.dialogs.questions[0].title, QStringLiteral("Load Drive Strength Preset"));
    EXPECT_EQ(second.messages(),
              QStringList{QStringLiteral("Success: Preset 'My jazz set' loaded successfully!")});
    EXPECT_EQ(second.strength("7")->text(), QStringLiteral("150"));
    EXPECT_EQ(second.strength("ø7")->text(), QStringLiteral("33"));
    EXPECT_EQ(second.strength("m")->text(), QStringLiteral("0"));
    EXPECT_EQ(second.rule(RULE6_SAME_CHORD)->text(), QStringLiteral("9"));
    EXPECT_EQ(second.dialog->tonic_field->currentText(), QStringLiteral("Gb"));
    EXPECT_TRUE(second.dialog->result.empty()); // loading stages nothing
    EXPECT_FALSE(second.dialog->apply());       // 150 is refused at Apply
}

std::string tonic_text(const PresetFields& fields) {
    for (const auto& [key, text] : fields.rules) {
        if (key == RULE2_SELECTED_TONIC) {
            return text;
        }
    }
    return "";
}

// "From the score" is offered last, naming the tonic of the score the dialog was opened on;
// a preset keeps the choice itself and gives it back on any score, and a tonic of its own
// reads back as before.
TEST(StrengthPresetTest, FromTheScoreIsSavedAsTheChoiceAndReadBackOnAnotherScore) {
    DialogFixture fixture(std::nullopt, std::nullopt, true, Key{9, true});
    QComboBox* tonic = fixture.dialog->tonic_field;
    EXPECT_EQ(tonic->currentText(), QStringLiteral("No Tonic"));
    EXPECT_EQ(tonic->itemText(tonic->count() - 1), QStringLiteral("From the score (A)"));
    tonic->setCurrentIndex(tonic->count() - 1);
    EXPECT_EQ(tonic_text(fixture.dialog->field_texts()), "From the score");
    auto path = fixture.folder / "scored.json";
    fixture.dialogs.text_answers.push_back(QStringLiteral("scored"));
    fixture.dialogs.save_answers.push_back(QString::fromStdString(path.string()));
    fixture.dialog->save_preset_btn->click();
    EXPECT_NE(read_file(path).find("\"rule2_selected_tonic\": \"From the score\""),
              std::string::npos)
        << read_file(path);
    ASSERT_TRUE(fixture.dialog->apply());
    EXPECT_EQ(
        rule_value_text(*find_rule_param(fixture.dialog->new_rule_params, RULE2_SELECTED_TONIC)),
        "From the score");

    const struct {
        const char* name;
        std::optional<Key> score_key;
        QString shown;
    } cases[] = {{"on a score in E flat", Key{3, false}, QStringLiteral("From the score (Eb)")},
                 {"without a score", std::nullopt, QStringLiteral("From the score (none)")}};
    for (const auto& t : cases) {
        DialogFixture second(std::nullopt, std::nullopt, true, t.score_key);
        second.dialogs.open_answers.push_back(QString::fromStdString(path.string()));
        second.dialog->load_preset_btn->click();
        EXPECT_EQ(second.dialog->tonic_field->currentText(), t.shown) << t.name;
        EXPECT_EQ(tonic_text(second.dialog->field_texts()), "From the score") << t.name;
    }

    // A tonic typed by hand, and a map holding one, show as themselves.
    DialogFixture third(std::nullopt, std::nullopt, true, Key{3, false});
    third.dialog->tonic_field->setEditText(QStringLiteral("Eb"));
    EXPECT_EQ(tonic_text(third.dialog->field_texts()), "Eb");
    RuleParams rules = SCORING_DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE2_SELECTED_TONIC, std::string("From the score"));
    DialogFixture held(std::nullopt, rules, true, Key{7, false});
    EXPECT_EQ(held.dialog->tonic_field->currentText(), QStringLiteral("From the score (G)"));
}

TEST(StrengthPresetTest, CancellingTheNameOrTheFileSavesNothingSilently) {
    DialogFixture fixture;
    fixture.dialog->save_preset_btn->click(); // name prompt cancelled
    fixture.dialogs.text_answers.push_back(QString());
    fixture.dialog->save_preset_btn->click(); // empty name
    fixture.dialogs.text_answers.push_back(QStringLiteral("x"));
    fixture.dialog->save_preset_btn->click(); // file dialog cancelled
    fixture.dialog->load_preset_btn->click();
    EXPECT_TRUE(fixture.dialogs.messages.empty());
    EXPECT_EQ(fixture.dialogs.questions.size(), 5u);
}

TEST(StrengthPresetTest, APartialPresetChangesOnlyItsFieldsAndBadFilesAreRefused) {
    DialogFixture fixture;
    QString seventh_before = fixture.strength("m7")->text();
    struct Case {
        const char* name;
        const char* content;
        const char* message;
    };
    for (const Case& c :
         {Case{"partial.json",
               R"({"strength_map": {"7": 61}, "rule_params": {"rule2_selected_tonic": 5}})",
               "Success: Preset 'Unknown' loaded successfully!"},
          Case{"array.json", "[1, 2]", "Error: Failed to load preset:\nInvalid preset file format"},
          Case{"norules.json", R"({"strength_map": {"7": 99}})",
               "Error: Failed to load preset:\nPreset file missing required data"}}) {
        fixture.dialogs.messages.clear();
        auto path = fixture.folder / c.name;
        write_file(path, c.content);
        fixture.dialogs.open_answers.push_back(QString::fromStdString(path.string()));
        fixture.dialog->load_preset();
        EXPECT_EQ(fixture.messages(), QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
    EXPECT_EQ(fixture.strength("7")->text(), QStringLiteral("61"));
    EXPECT_EQ(fixture.dialog->tonic_field->currentText(), QStringLiteral("5"));
    EXPECT_EQ(fixture.strength("m7")->text(), seventh_before);

    fixture.dialogs.messages.clear();
    auto broken = fixture.folder / "broken.json";
    write_file(broken, "{not json");
    fixture.dialogs.open_answers.push_back(QString::fromStdString(broken.string()));
    fixture.dialog->load_preset();
    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        fixture.dialogs.messages[0].text.startsWith(QStringLiteral("Failed to load preset:\n")));
}

TEST(StrengthPresetTest, AFailedSaveIsReportedAndKeepsTheEarlierFile) {
    DialogFixture fixture;
    auto target = fixture.folder / "preset.json";
    std::filesystem::create_directory(target);
    write_file(target / "inside.txt", "kept");
    fixture.dialogs.text_answers.push_back(QStringLiteral("set"));
    fixture.dialogs.save_answers.push_back(QString::fromStdString(target.string()));
    fixture.dialog->save_preset();
    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.dialogs.messages[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(
        fixture.dialogs.messages[0].text.startsWith(QStringLiteral("Failed to save preset:\n")));
    EXPECT_EQ(read_file(target / "inside.txt"), "kept");
}

TEST(StrengthDialogTest, RowsAndFactorsCarryTheirTitlesAndHelp) {
    DialogFixture fixture;
    DriveStrengthParametersDialog& dialog = *fixture.dialog;
    const auto texts_of = [&](int tab, const auto& wanted) {
        QStringList texts;
        auto* page = qobject_cast<QScrollArea*>(dialog.tabs->widget(tab));
        for (QLabel* label : page->widget()->findChildren<QLabel*>()) {
            if (qobject_cast<InfoMark*>(label) == nullptr && wanted(label->text())) {
                texts << label->text();
            }
        }
        return texts;
    };
    EXPECT_EQ(texts_of(0, [](const QString& text) { return text.endsWith(QStringLiteral("):")); }),
              (QStringList{"Dominant 7th (7):", "Dominant 7th ♭5 (7b5):", "Dominant 7th ♯5 (7#5):",
                           "Minor 7th (m7):", "Half-diminished 7th (ø7):",
                           "Minor 9th (no root) (7m9noroot):", "Dominant 7th (no 3rd) (7no3):",
                           "Dominant 7th (no 5th) (7no5):", "Dominant 7th (no root) (7noroot):",
                           "Augmented triad (aug):", "Major triad (major):", "Minor triad (m):",
                           "Major 7th (maj7):", "Minor-major 7th (mMaj7):"}));
    EXPECT_EQ(texts_of(1,
                       [](const QString& text) {
                           return text.startsWith(QStringLiteral("Factor ")) && text.contains(':');
                       }),
              (QStringList{"Factor 1: Bass Support", "Factor 2: Tonic-Dominant Relationship",
                           "Factor 3: Drive Repetition (per occurrence)",
                           "Factor 4: Proportional Resolution (maximum)", "Factor 5: Clean Voicing",
                           "Factor 6a: Same Chord Continuation", "Factor 6b: Dominant Preparation",
                           "Factor 7a: Root Doubled", "Factor 7b: Root Tripled+"}));
    QStringList help;
    for (InfoMark* mark : dialog.findChildren<InfoMark*>()) {
        help << mark->tooltip_text();
    }
    EXPECT_EQ(
        help,
        (QStringList{"Adds points when the bass note supports the drive's root. Bass foundation "
                     "strengthens harmonic clarity.",
                     "Bonus points awarded to the dominant drive of the selected tonic key. "
                     "Strengthens tonal center relationships. Only select tonic if this is clear.",
                     "Cumulative bonus for each repeated drive of any type associated with a given "
                     "root note. Reinforcement through repetition increases drive strength.",
                     "Bonus given to proportional representation of the drive in the piece.",
                     "Bonus for clean drive presentation. Clear voicing enhances harmonic impact.",
                     "Bonus when the same drive continues from the previous event.",
                     "Bonus when the previous drive was a dominant.",
                     "Bonus when the drive root appears exactly twice. Root doubling strengthens "
                     "harmonic foundation.",
                     "Bonus when the drive root appears three or more times. Multiple roots create "
                     "powerful harmonic drive."}));
    QStringList tonics;
    for (int i = 0; i < dialog.tonic_field->count(); ++i) {
        tonics << dialog.tonic_field->itemText(i);
    }
    EXPECT_EQ(tonics,
              (QStringList{"No Tonic", "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G",
                           "G#", "Ab", "A", "A#", "Bb", "B", "From the score (none)"}));
}

TEST(StrengthDialogTest, InfoMarksShowOneTooltipAtATimeBesideThePointer) {
    DialogFixture fixture(std::nullopt, std::nullopt, false);
    fixture.dialog->show_tab(1);
    auto marks = fixture.dialog->findChildren<InfoMark*>();
    ASSERT_EQ(marks.size(), 9);
    EXPECT_EQ(marks[0]->text(), QStringLiteral("i")); // no picture: the text mark
    EXPECT_EQ(marks[0]->cursor().shape(), Qt::PointingHandCursor);

    auto enter = [](QWidget* mark) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), mark->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(mark, &event);
    };
    enter(marks[0]);
    QPointer<QLabel> first = fixture.dialog->tooltip->current();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->text(), marks[0]->tooltip_text());
    EXPECT_EQ(first->pos(), marks[0]->mapToGlobal(QPoint(0, 0)) + QPoint(20, 20));
    enter(marks[1]);
    QApplication::processEvents();
    QLabel* second = fixture.dialog->tooltip->current();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(),
              QStringLiteral("Bonus points awarded to the dominant drive of the selected tonic "
                             "key. Strengthens tonal "
                             "center relationships. Only select tonic if this is clear."));
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(marks[1], &leave);
    EXPECT_EQ(fixture.dialog->tooltip->current(), nullptr);
}

} // namespace
} // namespace tonvale::testing
