#include "explain/event_details_text.hpp"
#include "grid_fixture.hpp"
#include "gui/explain/event_details_window.hpp"
#include "gui/grid/grid_drawing.hpp"
#include "gui/grid/grid_legend.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "gui/settings/settings_window.hpp"
#include "widget_test_support.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tonvale::testing {
namespace {

// A score of one whole-note chord a bar in 4/4, each chord given as MIDI numbers.
std::string block_chord_score(const std::vector<std::vector<int>>& bars) {
    static const std::array<std::pair<const char*, int>, 12> SPELLING = {{{"C", 0},
                                                                          {"C", 1},
                                                                          {"D", 0},
                                                                          {"E", -1},
                                                                          {"E", 0},
                                                                          {"F", 0},
                                                                          {"F", 1},
                                                                          {"G", 0},
                                                                          {"A", -1},
                                                                          {"A", 0},
                                                                          {"B", -1},
                                                                          {"B", 0}}};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\">"
                       "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\">";
    for (std::size_t b = 0; b < bars.size(); ++b) {
        text += "<measure number=\"" + std::to_string(b + 1) + "\">";
        if (b == 0) {
            text += "<attributes><divisions>1</divisions><time><beats>4</beats>"
                    "<beat-type>4</beat-type></time></attributes>";
        }
        for (std::size_t n = 0; n < bars[b].size(); ++n) {
            const auto& [step, alter] = SPELLING[static_cast<std::size_t>(bars[b][n] % 12)];
            text += std::string("<note>") + (n > 0 ? "<chord/>" : "") + "<pitch><step>" + step +
                    "</step>" + (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") +
                    "<octave>" + std::to_string(bars[b][n] / 12 - 1) +
                    "</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type>"
                    "</note>";
        }
        text += "</measure>";
    }
    return text + "</part></score-partwise>\n";
}

// I IV V7 I in C, then in G: a cadence in each.
const std::vector<std::vector<int>> IN_C = {
    {48, 64, 67, 72}, {53, 65, 69, 72}, {43, 65, 67, 71}, {48, 64, 67, 72}};
const std::vector<std::vector<int>> IN_G = {
    {43, 59, 62, 67}, {48, 60, 64, 67}, {50, 60, 62, 66}, {43, 59, 62, 67}};

void switch_functions(MainWindowFixture& fixture, bool on) {
    SessionController& controller = fixture.window->controller();
    AnalysisOptions options = controller.session().options();
    options.functions = on;
    controller.apply_options(options, controller.session().display_options());
}

// The column and drive of the first functional drive the session's reading holds.
struct FunctionalDrive {
    std::size_t column = 0;
    const EventFunction* function = nullptr;
};
FunctionalDrive first_functional_drive(const GridDrawing& drawing) {
    const auto& functions = drawing.column_functions();
    for (std::size_t c = 0; c < functions.size(); ++c) {
        if (functions[c] != nullptr && functions[c]->function_chord) {
            return {c, functions[c]};
        }
    }
    return {};
}

QImage painted(GridDrawing& drawing) {
    QImage image(drawing.width(), drawing.height(false), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing.paint(painter, 0, drawing.column_count(), GridDrawingStyle{});
    return image;
}

TEST(FunctionsSettingTest, ReachesTheSessionAndTheOptionsLine) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("c.musicxml", block_chord_score(IN_C)));
    fixture.window->settings_btn->click();
    auto opened = open_windows<SettingsWindow>();
    ASSERT_EQ(opened.size(), 1u);
    SettingsWindow& settings = *opened[0];
    EXPECT_FALSE(settings.functions_check->isChecked());
    EXPECT_FALSE(fixture.window->options_label->text().contains(QStringLiteral("Functions")));
    EXPECT_FALSE(fixture.window->session().functional_reading().has_value());

    settings.functions_check->click();
    settings.apply_btn->click();
    EXPECT_TRUE(fixture.window->session().options().functions);
    ASSERT_TRUE(fixture.window->session().functional_reading().has_value());
    EXPECT_TRUE(fixture.window->options_label->text().contains(
        QStringLiteral(" · Triads: on · Functions: on · ")));

    settings.restore_btn->click();
    EXPECT_FALSE(settings.functions_check->isChecked());
    EXPECT_TRUE(fixture.window->session().options().functions); // until Apply
    settings.apply_btn->click();
    EXPECT_FALSE(fixture.window->session().options().functions);
    EXPECT_FALSE(fixture.window->session().functional_reading().has_value());
    EXPECT_FALSE(fixture.window->options_label->text().contains(QStringLiteral("Functions")));
    settings.close();
}

// Drawn from the session's reading of a cadence in C: the band over the rows with each run
// of columns in one key, the functional drives outlined; without the reading neither, and
// the column labels stay where they were.
TEST(FunctionsGridTest, TheKeyBandAndTheOutlinesComeWithTheReadingOnly) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("c.musicxml", block_chord_score(IN_C)));
    switch_functions(fixture, true);
    const AnalysisSession& session = fixture.window->session();
    const EventMap events = session.listed_events();
    const std::optional<EventLabels> labels;
    const std::optional<HumanAnalysis> human;
    const std::optional<FunctionalReading> none;
    GridDrawing with(events, session.options().custom_strength_map, session.rule_params(), labels,
                     human, session.functional_reading());
    GridDrawing without(events, session.options().custom_strength_map, session.rule_params(),
                        labels, human, none);

    ASSERT_TRUE(with.shows_key_band());
    EXPECT_FALSE(without.shows_key_band());
    EXPECT_TRUE(without.key_regions().empty());
    ASSERT_FALSE(with.key_regions().empty());
    int covered = 0;
    for (std::size_t r = 0; r < with.key_regions().size(); ++r) {
        const KeyRegion& region = with.key_regions()[r];
        EXPECT_LT(region.first, region.last);
        for (int c = region.first; c < region.last; ++c) {
            const EventFunction* function = with.column_functions()[static_cast<std::size_t>(c)];
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function->key, region.key) << c;
        }
        if (r > 0) {
            const KeyRegion& before = with.key_regions()[r - 1];
            EXPECT_TRUE(before.last < region.first || !(before.key == region.key));
        }
        covered += region.last - region.first;
    }
    int keyed = 0;
    for (const EventFunction* function : with.column_functions()) {
        keyed += function != nullptr && function->key ? 1 : 0;
    }
    EXPECT_EQ(covered, keyed);

    const FunctionalDrive functional = first_functional_drive(with);
    ASSERT_NE(functional.function, nullptr) << "the cadence has no functional drive";
    const GridColumn& column = with.column(functional.column);
    int row = -1;
    for (const RowDrive& drive : column.drives) {
        if (drive.chord == *functional.function->function_chord) {
            row = drive.row;
        }
    }
    ASSERT_GE(row, 0);

    const QImage on = painted(with);
    const QImage off = painted(without);
    const KeyRegion& region = with.key_regions().front();
    const QPoint band(PADDING + region.last * CELL_SIZE - 3, KEY_BAND_TOP + 2);
    EXPECT_NE(on.pixelColor(band), QColor(Qt::white));
    EXPECT_EQ(off.pixelColor(band), QColor(Qt::white));
    // The left edge of the shape: a triangle's and a circle's alike cross the centre line.
    const int x = cell_centre_x(static_cast<int>(functional.column)) - SHAPE_HALF_SIZE / 2;
    const int y = cell_centre_y(row) + SHAPE_HALF_SIZE / 2;
    auto outlined_near = [&](const QImage& image) {
        for (int dx = -SHAPE_HALF_SIZE; dx <= 0; ++dx) {
            const QColor pixel = image.pixelColor(x + dx, y);
            if (pixel.blue() > pixel.red() + 60) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(outlined_near(on));
    EXPECT_FALSE(outlined_near(off));

    // The legend names the outline only with it.
    auto has_outline = [](const std::vector<LegendEntry>& entries) {
        return std::any_of(entries.begin(), entries.end(), [](const LegendEntry& entry) {
            return entry.mark == LegendMark::functional_drive &&
                   entry.color == FUNCTION_OUTLINE_COLOR;
        });
    };
    for (bool resolutions : {false, true}) {
        EXPECT_TRUE(has_outline(legend_entries_of(with, true, resolutions)));
        const std::vector<LegendEntry> plain = legend_entries_of(without, true, resolutions);
        const std::vector<LegendEntry> as_ever = grid_legend_entries(true, resolutions);
        ASSERT_EQ(plain.size(), as_ever.size());
        for (std::size_t e = 0; e < plain.size(); ++e) {
            EXPECT_EQ(plain[e].mark, as_ever[e].mark);
            EXPECT_EQ(plain[e].text, as_ever[e].text);
        }
    }

    // The labels move up off the band with it, and stay put without it.
    const PlacedLabels labels_on = with.column_labels(0, with.column_count(), 1.0, QPointF());
    const PlacedLabels labels_off =
        without.column_labels(0, without.column_count(), 1.0, QPointF());
    ASSERT_FALSE(labels_on.labels.empty());
    EXPECT_LE(labels_on.labels.front().box.bottom(), KEY_BAND_TOP + 1);
    EXPECT_DOUBLE_EQ(labels_off.labels.front().box.center().y(), PADDING / 2.0);
}

TEST(FunctionsGridTest, TheWindowFollowsTheSwitchAndItsTooltipsGiveNumeralAndKey) {
    GridFixture fixture(events_of({{{"C"}, {}}}));
    fixture.grid->close();
    fixture.main.load_score(fixture.main.write_score("c.musicxml", block_chord_score(IN_C)));
    fixture.open();
    GridWindow& first = *fixture.grid;
    EXPECT_FALSE(first.functional_reading.has_value());
    for (const ChordPosition& drive : first.chord_positions()) {
        EXPECT_TRUE(drive.function.empty());
    }

    switch_functions(fixture.main, true);
    GridWindow& grid = *fixture.grid;
    ASSERT_TRUE(grid.functional_reading.has_value());
    int named = 0;
    for (const ChordPosition& drive : grid.chord_positions()) {
        const EventFunction* function = grid.functional_reading->find(
            grid.sorted_events[static_cast<std::size_t>(drive.column)]);
        const bool functional = function != nullptr && function->function_chord == drive.chord;
        EXPECT_EQ(drive.function, functional ? function_summary(*function) : std::string())
            << drive.chord;
        if (!functional) {
            continue;
        }
        ++named;
        grid.on_mouse_move(QPoint(static_cast<int>(drive.x * grid.zoom_x()),
                                  static_cast<int>(drive.y * grid.zoom())));
        ASSERT_TRUE(grid.tooltip->isVisible());
        EXPECT_TRUE(grid.tooltip->text().endsWith(
            QString::fromStdString(" · " + function->numeral + " in " + key_name(*function->key))))
            << grid.tooltip->text().toStdString();
    }
    EXPECT_GT(named, 0);

    switch_functions(fixture.main, false);
    EXPECT_FALSE(fixture.grid->functional_reading.has_value());
    for (const ChordPosition& drive : fixture.grid->chord_positions()) {
        EXPECT_TRUE(drive.function.empty());
    }
}

TEST(FunctionsDetailsTest, EventDetailsNameTheNumeralAndTheKey) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("c.musicxml", block_chord_score(IN_C)));
    const EventKey key = fixture.window->session().listed_keys().front();
    fixture.window->open_event_details(key);
    EventDetailsWindow& details = *fixture.window->event_details_window();
    EXPECT_TRUE(details.function_label->isHidden());

    switch_functions(fixture, true);
    const FunctionalReading& reading = *fixture.window->session().functional_reading();
    bool with_numeral = false;
    for (const EventKey& shown : fixture.window->session().listed_keys()) {
        details.show_event(shown);
        const EventFunction* function = reading.find(shown);
        ASSERT_NE(function, nullptr);
        EXPECT_FALSE(details.function_label->isHidden());
        const QString text = details.function_label->text();
        EXPECT_EQ(text.toStdString(), function_heading(*function));
        if (function->function_chord) {
            with_numeral = true;
            EXPECT_TRUE(text.startsWith(QString::fromStdString(
                "Function: " + function->numeral + " in " + key_name(*function->key) + " (")))
                << text.toStdString();
        }
    }
    EXPECT_TRUE(with_numeral);

    switch_functions(fixture, false);
    EXPECT_TRUE(details.function_label->isHidden());
}

// Runs `act` on the strength dialog once "Configure" has opened it.
void when_strength_dialog_opens(std::function<void(DriveStrengthParametersDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto dialogs = open_windows<DriveStrengthParametersDialog>();
        ASSERT_EQ(dialogs.size(), 1u);
        act(*dialogs[0]);
    });
}

std::string tonic_in(const std::optional<RuleParams>& params) {
    return params ? rule_value_text(*find_rule_param(*params, RULE2_SELECTED_TONIC)) : "";
}

// "From the score" names the main key's tonic in the dialog, scores with it, and follows
// the next score loaded; with functions switched on or off alike.
TEST(FunctionsTonicTest, FromTheScoreResolvesToTheTonicOfEachScoreLoaded) {
    for (bool functions : {false, true}) {
        MainWindowFixture fixture;
        const auto in_c = fixture.write_score("c.musicxml", block_chord_score(IN_C));
        const auto in_g = fixture.write_score("g.musicxml", block_chord_score(IN_G));
        switch_functions(fixture, functions);
        fixture.load_score(in_c);
        const AnalysisSession& session = fixture.window->session();
        const std::optional<Key> c_key = session.score_main_key();
        ASSERT_TRUE(c_key);
        EXPECT_EQ(*c_key, (Key{0, false}));

        fixture.window->settings_btn->click();
        SettingsWindow& settings = *open_windows<SettingsWindow>().at(0);
        QString offered;
        when_strength_dialog_opens([&offered](DriveStrengthParametersDialog& dialog) {
            QComboBox* tonic = dialog.tonic_field;
            EXPECT_EQ(tonic->currentText(), QStringLiteral("No Tonic")); // never the default
            offered = tonic->itemText(tonic->count() - 1);
            tonic->setCurrentIndex(tonic->count() - 1);
            dialog.ok_btn->click();
        });
        settings.configure_btn->click();
        EXPECT_EQ(offered, QStringLiteral("From the score (C)"));
        EXPECT_EQ(tonic_in(fixture.window->controller().chosen_rule_params()), "From the score");
        EXPECT_EQ(tonic_in(session.rule_params()), "C");

        fixture.load_score(in_g);
        EXPECT_EQ(session.score_main_key(), (Key{7, false}));
        EXPECT_EQ(tonic_in(session.rule_params()), "G") << functions;
        EXPECT_EQ(tonic_in(fixture.window->controller().chosen_rule_params()), "From the score");

        // Reopened, the dialog shows the choice, naming the new tonic.
        when_strength_dialog_opens([&offered](DriveStrengthParametersDialog& dialog) {
            offered = dialog.tonic_field->currentText();
            for (const auto& [key, text] : dialog.field_texts().rules) {
                if (key == RULE2_SELECTED_TONIC) {
                    EXPECT_EQ(text, "From the score");
                }
            }
            dialog.cancel_btn->click();
        });
        settings.configure_btn->click();
        EXPECT_EQ(offered, QStringLiteral("From the score (G)"));
        settings.close();
    }
}

} // namespace
} // namespace tonvale::testing
