#include "gui/explain/event_details_window.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "gui/settings/settings_window.hpp"
#include "gui/widgets/info_mark.hpp"
#include "widget_test_support.hpp"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tonvale::testing {
namespace {

struct SettingsFixture : MainWindowFixture {
    explicit SettingsFixture(bool with_assets = true) : MainWindowFixture(with_assets) {}

    // Closes the settings window if one is open, presses "Settings" and gives the window
    // that opened.
    SettingsWindow& open() {
        for (SettingsWindow* settings : open_windows<SettingsWindow>()) {
            settings->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window->settings_btn->click();
        auto opened = open_windows<SettingsWindow>();
        if (opened.size() != 1) {
            throw std::logic_error("no settings window opened");
        }
        return *opened[0];
    }
};

struct Thresholds {
    double jaccard;
    double bass_overlap;
    int bar_distance;
    int diff_max;
    friend bool operator==(const Thresholds&, const Thresholds&) = default;
};

Thresholds thresholds(const AnalysisOptions& options) {
    return {options.merge_jaccard_threshold, options.merge_bass_overlap, options.merge_bar_distance,
            options.merge_diff_max};
}

void choose(QComboBox* combo, const QString& text) {
    int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

TEST(SettingsWindowTest, OpensBesideTheMainWindowShowingTheStartUpOptions) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Analysis Settings"));
    EXPECT_EQ(settings.width(), 350);
    EXPECT_EQ(settings.height(), fixture.window->height());
    QRect main = fixture.window->frameGeometry();
    EXPECT_EQ(settings.pos(), QPoint(main.x() + main.width(), main.y()));
    EXPECT_FALSE(settings.title_label->pixmap().isNull());

    EXPECT_TRUE(settings.event_mode_radio->isChecked());
    EXPECT_EQ(settings.segment_size_combo->currentText(), QStringLiteral("beats"));
    EXPECT_TRUE(settings.segment_size_combo->isEnabled());
    for (QCheckBox* box : {settings.include_triads_check, settings.include_anacrusis_check,
                           settings.arpeggio_searching_check, settings.neighbour_notes_check,
                           settings.remove_repeats_check, settings.include_non_drive_check}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_FALSE(settings.pedal_check->isChecked());
    EXPECT_FALSE(settings.pedal_mode_combo->isEnabled());
    EXPECT_EQ(settings.pedal_mode_combo->currentText(), QStringLiteral("Auto"));
    EXPECT_FALSE(settings.duration_check->isChecked());
    EXPECT_FALSE(settings.duration_combo->isEnabled());
    EXPECT_EQ(settings.duration_combo->currentText(), QStringLiteral("8th notes"));
    // The start-up analysis merges with level 5's thresholds: the window shows that level.
    EXPECT_EQ(settings.sensitivity_combo->currentText(), QStringLiteral("Focus on clear changes"));
}

QStringList choices(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) {
        texts.append(combo->itemText(i));
    }
    return texts;
}

// The pedal's Off is its unticked box, not a choice of its list.
TEST(SettingsWindowTest, SegmentSizeAndPedalModeChoices) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    EXPECT_EQ(choices(settings.segment_size_combo), (QStringList{"half_beats", "beats", "bars"}));
    EXPECT_EQ(choices(settings.pedal_mode_combo),
              (QStringList{"Every Beat", "Strong Beats", "Half Bar", "Every Bar", "Auto"}));
}

TEST(SettingsWindowTest, ASecondClickRaisesTheOneSettingsWindow) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.include_triads_check->click(); // an edit in progress stays
    fixture.window->settings_btn->click();
    auto windows = open_windows<SettingsWindow>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], &settings);
    EXPECT_FALSE(settings.include_triads_check->isChecked());
    settings.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fixture.window->settings_btn->click(); // once closed, a new one opens
    ASSERT_EQ(open_windows<SettingsWindow>().size(), 1u);
    EXPECT_TRUE(open_windows<SettingsWindow>()[0]->include_triads_check->isChecked());
}

TEST(SettingsWindowTest, WithoutPicturesShowsTheTextTitleAndTextInfoMarks) {
    SettingsFixture fixture(false);
    SettingsWindow& settings = fixture.open();
    EXPECT_TRUE(settings.title_label->pixmap().isNull());
    EXPECT_EQ(settings.title_label->text(), QStringLiteral("Analysis Settings"));
    auto marks = settings.findChildren<InfoMark*>();
    ASSERT_EQ(marks.size(), 15);
    for (InfoMark* mark : marks) {
        EXPECT_EQ(mark->text(), QStringLiteral("i"));
    }
}

// The start-up options hold level 5's thresholds under level 3: an Apply without a change
// used to analyse again with level 3's, and events appeared.
TEST(SettingsWindowTest, ApplyingUnchangedAfterStartUpKeepsTheAnalysis) {
    SettingsFixture fixture;
    EXPECT_EQ(thresholds(fixture.window->session().options()), (Thresholds{0.6, 0.5, 1, 1}));
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    fixture.load_score(corpus_dir() / "large" / "Scriabin__Sonatas__5__xml_score.musicxml");
    const EventMap events = *fixture.window->session().analyzed_events();
    const QString listing = fixture.results();
    SettingsWindow& settings = fixture.open();
    settings.apply_btn->click();
    const AnalysisOptions& options = fixture.window->session().options();
    EXPECT_EQ(thresholds(options), (Thresholds{0.6, 0.5, 1, 1}));
    EXPECT_EQ(*fixture.window->session().analyzed_events(), events);
    EXPECT_EQ(fixture.results(), listing);
    EXPECT_EQ(options.collapse_sensitivity_pos, 5);
    // Level 3's thresholds, which the window used to show, analyse this score otherwise.
    choose(settings.sensitivity_combo, QStringLiteral("Default"));
    settings.apply_btn->click();
    EXPECT_NE(*fixture.window->session().analyzed_events(), events);
    EXPECT_EQ(options.pedal_mode, PedalMode::Off);
    EXPECT_EQ(options.min_duration, 0.0);
    EXPECT_EQ(options.analysis_mode, AnalysisMode::Event);
    EXPECT_TRUE(options.collapse_similar_events);
    EXPECT_TRUE(settings.isVisible()); // Apply does not close the window
}

TEST(SettingsWindowTest, EverySensitivityLevelGivesItsThresholds) {
    struct Case {
        const char* text;
        int level;
        Thresholds values;
    };
    SettingsFixture fixture;
    for (const Case& c :
         {Case{"Record all variations", 1, {0.95, 0.85, 0, 0}},
          Case{"Capture small changes", 2, {0.9, 0.8, 0, 0}}, Case{"Default", 3, {0.85, 0.7, 0, 0}},
          Case{"Focus on clear changes", 5, {0.6, 0.5, 1, 1}},
          Case{"Show only major shifts", 7, {0.45, 0.25, 2, 2}}}) {
        AnalysisOptions options = fixture.window->session().options();
        options.collapse_similar_events = false;
        fixture.window->controller().apply_options(options,
                                                   fixture.window->session().display_options());
        SettingsWindow& settings = fixture.open();
        choose(settings.sensitivity_combo, c.text);
        settings.apply_btn->click();
        EXPECT_EQ(fixture.window->session().options().collapse_sensitivity_pos, c.level) << c.text;
        EXPECT_EQ(thresholds(fixture.window->session().options()), c.values) << c.text;
        EXPECT_TRUE(fixture.window->session().options().collapse_similar_events);
        SettingsWindow& reopened = fixture.open();
        EXPECT_EQ(reopened.sensitivity_combo->currentText(), QString(c.text));
    }
}

TEST(SettingsWindowTest, DurationFilterStoresItsLengthOrZeroWhenOff) {
    struct Case {
        const char* text;
        double value;
    };
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.duration_check->click();
    EXPECT_TRUE(settings.duration_combo->isEnabled());
    for (const Case& c : {Case{"32nd notes", 0.125}, Case{"16th notes", 0.25},
                          Case{"8th notes", 0.5}, Case{"Quarter notes", 1.0}}) {
        choose(settings.duration_combo, c.text);
        settings.apply_btn->click();
        EXPECT_EQ(fixture.window->session().options().min_duration, c.value) << c.text;
    }
    SettingsWindow& reopened = fixture.open();
    EXPECT_TRUE(reopened.duration_check->isChecked());
    EXPECT_EQ(reopened.duration_combo->currentText(), QStringLiteral("Quarter notes"));

    reopened.duration_check->click();
    EXPECT_FALSE(reopened.duration_combo->isEnabled());
    reopened.apply_btn->click();
    EXPECT_EQ(fixture.window->session().options().min_duration, 0.0);
    SettingsWindow& third = fixture.open();
    EXPECT_FALSE(third.duration_check->isChecked());
    EXPECT_FALSE(third.duration_combo->isEnabled());
    EXPECT_EQ(third.duration_combo->currentText(), QStringLiteral("8th notes"));
}

TEST(SettingsWindowTest, TimeSegmentModeUnticksAndDisablesTheThreeSearchBoxes) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    std::vector<QCheckBox*> searches = {settings.include_anacrusis_check,
                                        settings.arpeggio_searching_check,
                                        settings.neighbour_notes_check};
    settings.time_segment_radio->click();
    for (QCheckBox* box : searches) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_TRUE(settings.segment_size_combo->isEnabled());
    choose(settings.segment_size_combo, QStringLiteral("bars"));
    settings.pedal_check->click();
    choose(settings.pedal_mode_combo, QStringLiteral("Half Bar"));
    settings.apply_btn->click();
    const AnalysisOptions& options = fixture.window->session().options();
    EXPECT_EQ(options.analysis_mode, AnalysisMode::TimeSegment);
    EXPECT_EQ(options.segment_size, SegmentSize::Bars);
    EXPECT_FALSE(options.include_anacrusis);
    EXPECT_FALSE(options.arpeggio_searching);
    EXPECT_FALSE(options.neighbour_notes_searching);
    EXPECT_EQ(options.pedal_mode, PedalMode::HalfBar); // kept as chosen, unused in this mode

    SettingsWindow& reopened = fixture.open();
    EXPECT_TRUE(reopened.time_segment_radio->isChecked());
    for (QCheckBox* box : {reopened.include_anacrusis_check, reopened.arpeggio_searching_check,
                           reopened.neighbour_notes_check}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    reopened.event_mode_radio->click();
    for (QCheckBox* box : {reopened.include_anacrusis_check, reopened.arpeggio_searching_check,
                           reopened.neighbour_notes_check}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
}

TEST(SettingsWindowTest, AnUntickedPedalStoresOffWhateverTheListShows) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.pedal_check->click();
    EXPECT_TRUE(settings.pedal_mode_combo->isEnabled());
    choose(settings.pedal_mode_combo, QStringLiteral("Every Bar"));
    settings.apply_btn->click();
    EXPECT_EQ(fixture.window->session().options().pedal_mode, PedalMode::EveryBar);
    settings.pedal_check->click();
    EXPECT_FALSE(settings.pedal_mode_combo->isEnabled());
    settings.apply_btn->click();
    EXPECT_EQ(fixture.window->session().options().pedal_mode, PedalMode::Off);
    SettingsWindow& reopened = fixture.open();
    EXPECT_FALSE(reopened.pedal_check->isChecked());
    EXPECT_EQ(reopened.pedal_mode_combo->currentText(), QStringLiteral("Auto"));
}

TEST(SettingsWindowTest, RestoreDefaultsResetsTheControlsOnly) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.time_segment_radio->click();
    choose(settings.segment_size_combo, QStringLiteral("half_beats"));
    settings.include_triads_check->click();
    settings.remove_repeats_check->click();
    settings.include_non_drive_check->click();
    settings.duration_check->click();
    choose(settings.duration_combo, QStringLiteral("Quarter notes"));
    choose(settings.sensitivity_combo, QStringLiteral("Show only major shifts"));
    settings.apply_btn->click();
    AnalysisOptions applied = fixture.window->session().options();

    settings.restore_btn->click();
    EXPECT_TRUE(settings.event_mode_radio->isChecked());
    EXPECT_EQ(settings.segment_size_combo->currentText(), QStringLiteral("beats"));
    for (QCheckBox* box : {settings.include_triads_check, settings.include_anacrusis_check,
                           settings.arpeggio_searching_check, settings.neighbour_notes_check,
                           settings.remove_repeats_check, settings.include_non_drive_check}) {
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_FALSE(settings.pedal_check->isChecked());
    EXPECT_EQ(settings.pedal_mode_combo->currentText(), QStringLiteral("Off"));
    EXPECT_FALSE(settings.pedal_mode_combo->isEnabled());
    EXPECT_FALSE(settings.duration_check->isChecked());
    EXPECT_EQ(settings.duration_combo->currentText(), QStringLiteral("8th notes"));
    EXPECT_EQ(settings.sensitivity_combo->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(fixture.window->session().options().analysis_mode, applied.analysis_mode);
    EXPECT_EQ(fixture.window->session().options().collapse_sensitivity_pos, 7);

    // The pedal list still shows "Off", which is what a ticked pedal box then stores.
    settings.pedal_check->click();
    settings.apply_btn->click();
    EXPECT_EQ(fixture.window->session().options().pedal_mode, PedalMode::Off);
    EXPECT_EQ(fixture.window->session().options().collapse_sensitivity_pos, 3);
}

TEST(SettingsWindowTest, ApplyAnalysesALoadedScoreAgainAndRedrawsAnOpenGrid) {
    SettingsFixture fixture;
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    fixture.window->show_grid_btn->click();
    QPointer<QWidget> first_grid = fixture.window->grid_window();
    ASSERT_FALSE(first_grid.isNull());

    // An analysis file loaded after the score is replaced by a new analysis of the score.
    auto file = fixture.write_score("one.txt", "7|1|3/4|D7|D\n");
    fixture.dialogs.open_answers.push_back(QString::fromStdString(file.string()));
    fixture.window->load_analysis_txt();
    ASSERT_TRUE(fixture.results().startsWith(QStringLiteral("Bar 7")));

    SettingsWindow& settings = fixture.open();
    settings.apply_btn->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fixture.results().startsWith(QStringLiteral("Bar 1, Beat 1 (4/4): C7")));
    EXPECT_EQ(fixture.window->grid_window(), first_grid.data()); // the same window, drawn anew
    EXPECT_EQ(qobject_cast<GridWindow*>(first_grid.data())->events,
              fixture.window->session().listed_events());
    EXPECT_EQ(open_windows<GridWindow>().size(), 1u);

    // A closed grid stays closed.
    fixture.window->grid_window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settings.apply_btn->click();
    EXPECT_TRUE(open_windows<GridWindow>().empty());
}

TEST(SettingsWindowTest, WithoutAScoreApplyRedrawsLoadedEventsWithTheDisplayOptions) {
    SettingsFixture fixture;
    auto file = fixture.write_score("events.txt", "1|1|4/4|C7|C\n2|1|4/4||D\n");
    fixture.dialogs.open_answers.push_back(QString::fromStdString(file.string()));
    fixture.window->load_analysis_txt();
    ASSERT_TRUE(fixture.results().contains(QStringLiteral("(bass = D)")));

    SettingsWindow& settings = fixture.open();
    settings.include_non_drive_check->click();
    settings.apply_btn->click();
    EXPECT_FALSE(fixture.results().contains(QStringLiteral("(bass = D)")));
    EXPECT_TRUE(fixture.results().startsWith(QStringLiteral("Bar 1, Beat 1 (4/4): C7")));
    EXPECT_EQ(fixture.window->session().listed_keys().size(), 1u);
    EXPECT_EQ(fixture.window->session().analyzed_events()->size(), 2u);
}

// The wheel scrolls the settings window only while the pointer is over it, one scroll
// unit per notch, whatever control is under the pointer.
TEST(SettingsWindowTest, TheWheelScrollsTheSettingsWindowOnlyWhenOverIt) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.resize(350, 300);
    QApplication::processEvents();
    QScrollBar* bar = settings.scroll_area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
    QString sensitivity = settings.sensitivity_combo->currentText();

    auto wheel = [](QWidget* target, int delta) {
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(fixture.window->result_text->viewport(), -120);
    EXPECT_EQ(bar->value(), 0);
    wheel(settings.include_triads_check, -120);
    EXPECT_EQ(bar->value(), bar->singleStep());
    wheel(settings.sensitivity_combo, -240);
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    EXPECT_EQ(settings.sensitivity_combo->currentText(), sensitivity);
    wheel(settings.scroll_area->viewport(), 60); // less than a notch scrolls nothing
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    wheel(settings.scroll_area->viewport(), 120);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
}

// The lists' texts cannot be typed over: a click on the text opens the list, as one on
// the arrow does, and a click on a disabled list opens nothing.
TEST(SettingsWindowTest, AClickAnywhereOnAChoiceListOpensIt) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    settings.pedal_check->setChecked(true);
    settings.update_pedal_combo_state();
    settings.duration_check->setChecked(true);
    settings.update_duration_combo_state();
    for (QComboBox* list : {settings.segment_size_combo, settings.pedal_mode_combo,
                            settings.duration_combo, settings.sensitivity_combo}) {
        ASSERT_TRUE(list->isEnabled());
        ASSERT_TRUE(list->lineEdit()->isReadOnly());
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(list->view()->isVisible()) << list->currentText().toStdString();
        list->hidePopup();
        EXPECT_FALSE(list->view()->isVisible());
    }
    settings.pedal_check->setChecked(false);
    settings.update_pedal_combo_state();
    QTest::mouseClick(settings.pedal_mode_combo->lineEdit(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    EXPECT_FALSE(settings.pedal_mode_combo->view()->isVisible());
}

// Runs `act` on the strength dialog once "Configure" has opened it.
void when_dialog_opens(std::function<void(DriveStrengthParametersDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto dialogs = open_windows<DriveStrengthParametersDialog>();
        ASSERT_EQ(dialogs.size(), 1u);
        act(*dialogs[0]);
    });
}

QLineEdit* strength_field(DriveStrengthParametersDialog& dialog, const std::string& quality) {
    for (auto& [name, field] : dialog.strength_vars) {
        if (name == quality) {
            return field;
        }
    }
    return nullptr;
}

TEST(SettingsConfigureTest, ConfirmedDialogMapsAreAdoptedAtOnce) {
    SettingsFixture fixture;
    auto file = fixture.write_score("events.txt", "1|1|4/4|C7|C\n");
    fixture.dialogs.open_answers.push_back(QString::fromStdString(file.string()));
    fixture.window->load_analysis_txt();
    std::string review = *fixture.window->session().entropy_review_text();

    SettingsWindow& settings = fixture.open();
    when_dialog_opens([](DriveStrengthParametersDialog& dialog) {
        strength_field(dialog, "7")->setText(QStringLiteral("42"));
        dialog.ok_btn->click();
    });
    settings.configure_btn->click(); // returns once the dialog has closed
    ASSERT_TRUE(fixture.window->session().options().custom_strength_map.has_value());
    ASSERT_TRUE(fixture.window->session().rule_params().has_value());
    EXPECT_EQ(fixture.window->session().options().custom_strength_map->front(),
              (std::pair<std::string, double>("7", 42)));
    EXPECT_EQ(rule_value_text(*find_rule_param(*fixture.window->session().rule_params(),
                                               RULE3_ROOT_REPETITION)),
              "20"); // the value in force, not the dialog's own
    EXPECT_EQ(*fixture.window->session().entropy_review_text(), review); // nothing is re-run
    EXPECT_TRUE(open_windows<DriveStrengthParametersDialog>().empty());
}

// With no parameters held, the dialog used to show and confirm its own defaults (factor 3
// = 2, ...) in place of the scoring's (20, ...): OK without an edit changed every strength.
TEST(SettingsConfigureTest, OkWithoutAnEditKeepsEveryStrength) {
    SettingsFixture fixture;
    auto path = fixture.write_score("two.musicxml", two_chord_score());
    fixture.load_score(path);
    const std::string review = *fixture.window->session().entropy_review_text();

    SettingsWindow& settings = fixture.open();
    when_dialog_opens([](DriveStrengthParametersDialog& dialog) {
        EXPECT_EQ(dialog.field_texts(),
                  fields_from_maps(DEFAULT_STRENGTH_MAP(), SCORING_DEFAULT_RULE_PARAMS()));
        dialog.ok_btn->click();
    });
    settings.configure_btn->click();
    ASSERT_TRUE(fixture.window->session().rule_params().has_value());
    fixture.load_score(path); // analysed and reviewed again with the confirmed maps
    EXPECT_EQ(*fixture.window->session().entropy_review_text(), review);

    // "Reset Defaults" gives the same values back after an edit.
    when_dialog_opens([](DriveStrengthParametersDialog& dialog) {
        strength_field(dialog, "7")->setText(QStringLiteral("42"));
        dialog.reset_btn->click();
        EXPECT_EQ(dialog.field_texts(),
                  fields_from_maps(DEFAULT_STRENGTH_MAP(), SCORING_DEFAULT_RULE_PARAMS()));
        dialog.close();
    });
    settings.configure_btn->click();
}

TEST(SettingsConfigureTest, ApplyThenCancelLeavesTheMainWindowMapsUnchanged) {
    SettingsFixture fixture;
    SettingsWindow& settings = fixture.open();
    when_dialog_opens([](DriveStrengthParametersDialog& dialog) {
        strength_field(dialog, "7")->setText(QStringLiteral("42"));
        EXPECT_TRUE(dialog.apply());
        EXPECT_EQ(dialog.result, "apply");
        dialog.cancel_btn->click();
    });
    settings.configure_btn->click();
    EXPECT_FALSE(fixture.window->session().options().custom_strength_map.has_value());
    EXPECT_FALSE(fixture.window->session().rule_params().has_value());

    when_dialog_opens([](DriveStrengthParametersDialog& dialog) { dialog.close(); });
    settings.configure_btn->click();
    EXPECT_FALSE(fixture.window->session().options().custom_strength_map.has_value());
}

// After the change to 2/4 the metre alone counts Beethoven's bars one short of the score's
// numbers: with "Bars as Printed" the listing and the grid name measure 31, and the
// analysis and its file stay as they were.
TEST(SettingsWindowTest, BarsAsPrintedRelabelTheListingAndTheGrid) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "large" / "Beethoven_Op.125_4.mxl");
    const EventMap events = *fixture.window->session().analyzed_events();
    const std::string analysis = fixture.window->session().analysis_file_text();
    EXPECT_TRUE(fixture.results().contains(QStringLiteral("Bar 30, Beat 1 (2/4): A")));

    SettingsWindow& settings = fixture.open();
    EXPECT_FALSE(settings.bars_as_printed_check->isChecked());
    settings.bars_as_printed_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_TRUE(fixture.results().contains(QStringLiteral("Bar 31, Beat 1 (2/4): A")));
    EXPECT_FALSE(fixture.results().contains(QStringLiteral("Bar 30, Beat 1 (2/4)")));
    EXPECT_EQ(*fixture.window->session().analyzed_events(), events);
    EXPECT_EQ(fixture.window->session().analysis_file_text(), analysis);
    fixture.window->show_grid_btn->click();
    auto* grid = qobject_cast<GridWindow*>(fixture.window->grid_window());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->labels.has_value());
    EXPECT_EQ(grid->labels->at(EventKey{30, 1, "2/4"}), (EventLabel{"31", 1}));

    // The window opens again as the session has it; "Restore defaults" turns it off.
    SettingsWindow& again = fixture.open();
    EXPECT_TRUE(again.bars_as_printed_check->isChecked());
    again.restore_btn->click();
    EXPECT_FALSE(again.bars_as_printed_check->isChecked());
}

// The main window's grid, once a replaced one is gone.
GridWindow& open_grid(SettingsFixture& fixture) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* open = qobject_cast<GridWindow*>(fixture.window->grid_window());
    if (open == nullptr) {
        throw std::logic_error("no grid window open");
    }
    return *open;
}

// The tooltip over one drive of the open grid: the pointer put on its shape as drawn now.
QString tooltip_over(GridWindow& grid, const EventKey& key, const std::string& chord) {
    const auto column = std::find(grid.sorted_events.begin(), grid.sorted_events.end(), key) -
                        grid.sorted_events.begin();
    for (const ChordPosition& drive : grid.chord_positions()) {
        if (drive.column == column && drive.chord == chord) {
            grid.on_mouse_move(QPoint(
                static_cast<int>(std::lround(drive.x * grid.zoom())) - grid.canvas->scroll_x(),
                static_cast<int>(std::lround(drive.y * grid.zoom())) - grid.canvas->scroll_y()));
            return grid.tooltip->isVisible() ? grid.tooltip->text() : QString();
        }
    }
    ADD_FAILURE() << "no " << chord << " at bar " << key.bar << ", beat " << key.beat;
    return {};
}

// The chorale's pickup makes its second beat the printed measure 1. G at its sixth event
// scores 62 with its own factors, what its grey's share is taken of; the listing's Total
// of 112 adds a preparation by the event before, which the tooltip leaves out as the
// shading does.
TEST(SettingsWindowTest, DetailedTooltipsNameThePlaceAndStrengthInTheOpenGrid) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "bach-chorales" / "B001.musicxml");
    const std::string analysis = fixture.window->session().analysis_file_text();
    fixture.window->show_grid_btn->click();
    const auto grid = [&]() -> GridWindow& { return open_grid(fixture); };
    const EventKey key{2, 2, "4/4"};
    EXPECT_EQ(tooltip_over(grid(), key, "G"), QStringLiteral("G"));

    SettingsWindow& settings = fixture.open();
    EXPECT_FALSE(settings.detailed_tooltips_check->isChecked());
    settings.detailed_tooltips_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_TRUE(fixture.window->session().display_options().detailed_tooltips);
    EXPECT_FALSE(fixture.window->session().display_options().bars_as_printed);
    EXPECT_EQ(tooltip_over(grid(), key, "G"), QStringLiteral("G · Bar 2, Beat 2 · score 62, 42%"));

    settings.bars_as_printed_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_EQ(tooltip_over(grid(), key, "G"), QStringLiteral("G · Bar 2, Beat 1 · score 62, 42%"));
    EXPECT_EQ(fixture.window->session().analysis_file_text(), analysis);

    // The window opens again as the session has it; "Restore defaults" turns it off.
    SettingsWindow& again = fixture.open();
    EXPECT_TRUE(again.detailed_tooltips_check->isChecked());
    again.restore_btn->click();
    EXPECT_FALSE(again.detailed_tooltips_check->isChecked());
    again.apply_btn->click();
    EXPECT_EQ(tooltip_over(grid(), key, "G"), QStringLiteral("G"));
}

// The Berceuse is in D flat: the analysis names its roots with sharps, the score with flats.
TEST(SettingsWindowTest, NamesAsWrittenRespellTheListingAndTheGridTooltips) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "asap-piano" / "Chopin__Berceuse_op_57__xml_score.musicxml");
    const std::string analysis = fixture.window->session().analysis_file_text();
    EXPECT_TRUE(
        fixture.results().startsWith(QStringLiteral("Bar 1, Beat 3 (6/8): C♯✅ (bass = G♯)")));
    fixture.window->show_grid_btn->click();
    const EventKey key{1, 3, "6/8"};
    const auto grid = [&]() -> GridWindow& { return open_grid(fixture); };
    EXPECT_EQ(tooltip_over(grid(), key, "C#"), QStringLiteral("C♯"));

    SettingsWindow& settings = fixture.open();
    EXPECT_FALSE(settings.names_as_written_check->isChecked());
    settings.names_as_written_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_TRUE(
        fixture.results().startsWith(QStringLiteral("Bar 1, Beat 3 (6/8): D♭✅ (bass = A♭)")));
    EXPECT_EQ(tooltip_over(grid(), key, "C#"), QStringLiteral("D♭"));
    EXPECT_EQ(fixture.window->session().analysis_file_text(), analysis);

    SettingsWindow& again = fixture.open();
    EXPECT_TRUE(again.names_as_written_check->isChecked());
    again.restore_btn->click();
    EXPECT_FALSE(again.names_as_written_check->isChecked());
}

// The chorale begins with a pickup, so the metre counts its bars one ahead of the printed
// numbers: the options line says so until "Bars as Printed" is on, and Event Details then
// heads the event as the listing names it.
TEST(SettingsWindowTest, BarsAsPrintedReachTheOptionsLineAndEventDetails) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "bach-chorales" / "B001.musicxml");
    const QString pickup = QStringLiteral(
        "Bars: counted from the metre (the score begins with a pickup: tick Bars as Printed in "
        "Settings to number them as the score does) · Names: sharps");
    EXPECT_TRUE(fixture.window->options_label->text().endsWith(pickup));
    const EventKey key{2, 1, "4/4"};
    fixture.window->open_event_details(key);
    EventDetailsWindow& details = *fixture.window->event_details_window();
    EXPECT_EQ(details.place_label->text(),
              QStringLiteral("Bar 2, Beat 1 (4/4) · printed measure 1, beat 4"));

    SettingsWindow& settings = fixture.open();
    settings.bars_as_printed_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_TRUE(fixture.results().contains(QStringLiteral("Bar 1, Beat 4 (4/4)")));
    EXPECT_TRUE(fixture.window->options_label->text().endsWith(
        QStringLiteral(" · Triads: on · Bars: as printed · Names: sharps")));
    EXPECT_EQ(details.shown_event(), key);
    EXPECT_EQ(details.place_label->text(),
              QStringLiteral("Bar 1, Beat 4 (4/4) · counted bar 2, beat 1"));
}

// The Berceuse is in D flat. With "Names as Written" Event Details, its notes and the
// keyboard's readout of them spell the score's flats as the listing does.
TEST(SettingsWindowTest, NamesAsWrittenReachEventDetailsAndTheKeyboard) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "asap-piano" / "Chopin__Berceuse_op_57__xml_score.musicxml");
    const EventKey key{1, 3, "6/8"};
    fixture.window->open_event_details(key);
    EventDetailsWindow& details = *fixture.window->event_details_window();
    const auto pitches = [&details] {
        QStringList cells;
        for (int row = 0; row < details.notes_table->rowCount(); ++row) {
            cells << details.notes_table->item(row, 5)->text();
        }
        return cells;
    };
    EXPECT_TRUE(pitches().contains(QStringLiteral("G♯3")));
    EXPECT_TRUE(details.strengths_text->toPlainText().startsWith(QStringLiteral("C♯: base")));

    SettingsWindow& settings = fixture.open();
    settings.names_as_written_check->setChecked(true);
    settings.apply_btn->click();
    EXPECT_TRUE(
        fixture.window->options_label->text().endsWith(QStringLiteral("Names: as written")));
    EXPECT_EQ(details.shown_event(), key);
    EXPECT_TRUE(pitches().contains(QStringLiteral("A♭3")));
    EXPECT_TRUE(pitches().contains(QStringLiteral("D♭4")));
    EXPECT_FALSE(pitches().contains(QStringLiteral("G♯3")));
    const QString strengths = details.strengths_text->toPlainText();
    EXPECT_TRUE(strengths.startsWith(QStringLiteral("D♭: base")));
    EXPECT_FALSE(strengths.contains(QStringLiteral("C#"))) << strengths.toStdString();
    EXPECT_FALSE(strengths.contains(QStringLiteral("C♯"))) << strengths.toStdString();

    details.keyboard_btn->click();
    auto keyboards = open_windows<EmbeddedMidiKeyboard>();
    ASSERT_EQ(keyboards.size(), 1u);
    const QString readout = keyboards.front()->result_label->text();
    EXPECT_TRUE(readout.contains(QStringLiteral("D♭"))) << readout.toStdString();
    EXPECT_FALSE(readout.contains(QStringLiteral("C#"))) << readout.toStdString();
}

// The chorale is in F sharp minor: it writes G sharp and C sharp, which the grid's rows
// name both ways until "Names as Written" spells them as the piece does, on screen and in
// the picture it exports.
TEST(SettingsWindowTest, NamesAsWrittenSpellTheGridRowsAsThePiece) {
    if (corpus_dir().empty()) {
        GTEST_SKIP() << "the shared corpus is not beside the checkout";
    }
    SettingsFixture fixture;
    fixture.load_score(corpus_dir() / "bach-chorales" / "B001.musicxml");
    fixture.window->show_grid_btn->click();
    const auto grid = [&]() -> GridWindow& { return open_grid(fixture); };
    const auto svg_text = [&] {
        const auto path = fixture.folder / "grid.svg";
        fixture.dialogs.save_answers.push_back(qpath(path));
        fixture.window->export_svg_action->trigger();
        return QString::fromStdString(read_file(path));
    };
    struct Row {
        int row;
        QString counted;
        QString written;
    };
    const std::vector<Row> rows = {{0, QStringLiteral("F♯/G♭"), QStringLiteral("F♯")},
                                   {9, QStringLiteral("E♭/D♯"), QStringLiteral("D♯")},
                                   {10, QStringLiteral("A♭/G♯"), QStringLiteral("G♯")},
                                   {11, QStringLiteral("D♭/C♯"), QStringLiteral("C♯")},
                                   {3, QStringLiteral("A"), QStringLiteral("A")}};
    QString svg = svg_text();
    for (const Row& row : rows) {
        const auto r = static_cast<std::size_t>(row.row);
        EXPECT_EQ(QString::fromStdString(grid().label_column->row_names()[r]), row.counted);
        EXPECT_TRUE(grid().label_column->shows_image(row.row)) << row.row;
        EXPECT_TRUE(svg.contains(QStringLiteral(">%1<").arg(row.counted))) << row.row;
    }

    SettingsWindow& settings = fixture.open();
    settings.names_as_written_check->setChecked(true);
    settings.apply_btn->click();
    svg = svg_text();
    for (const Row& row : rows) {
        const auto r = static_cast<std::size_t>(row.row);
        EXPECT_EQ(QString::fromStdString(grid().label_column->row_names()[r]), row.written);
        EXPECT_EQ(grid().label_column->shows_image(row.row), row.written == row.counted) << row.row;
        EXPECT_TRUE(svg.contains(QStringLiteral(">%1<").arg(row.written))) << row.row;
    }
    EXPECT_FALSE(svg.contains(QStringLiteral("A♭/G♯")));
}

} // namespace
} // namespace tonvale::testing
