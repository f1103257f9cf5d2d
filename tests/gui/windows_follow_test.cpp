// The windows that show the session follow its changes in place: the grid keeps its
// size, place, zoom, scroll and marked column, the entropy review shows the new review,
// and the event details the same event or the nearest one left. Strengths adopted in
// between reach an open grid only with the next analysis.
#include "grid_fixture.hpp"
#include "gui/explain/event_details_window.hpp"
#include "gui/grid/entropy_review_window.hpp"
#include "gui/settings/settings_window.hpp"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tonvale::testing {
namespace {

// `bars` bars of 4/4, each one whole-note chord: C7, F, G7, Dm, C7, ...
std::string chord_bars_score(int bars) {
    const std::vector<std::vector<std::pair<std::string, int>>> chords = {
        {{"C", 3}, {"E", 4}, {"G", 4}, {"B-", 4}},
        {{"F", 3}, {"A", 4}, {"C", 5}},
        {{"G", 2}, {"B", 3}, {"D", 4}, {"F", 4}},
        {{"D", 3}, {"F", 4}, {"A", 4}}};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\">"
                       "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\">";
    for (int bar = 1; bar <= bars; ++bar) {
        text += "<measure number=\"" + std::to_string(bar) + "\">";
        if (bar == 1) {
            text += "<attributes><divisions>1</divisions>"
                    "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>";
        }
        bool chord = false;
        for (const auto& [name, octave] : chords[static_cast<std::size_t>(bar - 1) % 4]) {
            text += "<note>";
            text += chord ? "<chord/>" : "";
            text += "<pitch><step>" + name.substr(0, 1) + "</step>";
            text += name.size() > 1 ? "<alter>-1</alter>" : "";
            text += "<octave>" + std::to_string(octave) +
                    "</octave></pitch><duration>4</duration><voice>1</voice>"
                    "<type>whole</type></note>";
            chord = true;
        }
        text += "</measure>";
    }
    return text + "</part></score-partwise>\n";
}

// A main window holding a score of `bars` chord bars, listed one column a bar.
struct FollowFixture : MainWindowFixture {
    explicit FollowFixture(int bars) {
        AnalysisOptions options = window->session().options();
        options.remove_repeats = false;
        window->controller().apply_options(options, window->session().display_options());
        load_score(write_score("first.musicxml", chord_bars_score(bars)));
    }

    GridWindow& open_grid() {
        window->show_grid_btn->click();
        auto* grid = qobject_cast<GridWindow*>(window->grid_window());
        if (grid == nullptr) {
            throw std::logic_error("no grid window opened");
        }
        return *grid;
    }

    void load_analysis(const std::string& name, const std::string& content) {
        dialogs.open_answers.push_back(qpath(write_score(name, content)));
        window->load_analysis_btn->click();
    }
};

struct Switches {
    bool resolutions;
    bool colour;
    bool entropy;
    friend bool operator==(const Switches&, const Switches&) = default;
};

void PrintTo(const Switches& on, std::ostream* out) {
    *out << "resolutions " << on.resolutions << ", colour " << on.colour << ", entropy "
         << on.entropy;
}

Switches switches(const GridWindow& grid) {
    return {grid.show_resolutions_var->isChecked(), grid.color_pdf_var->isChecked(),
            grid.show_entropy_var->isChecked()};
}

struct Change {
    const char* what;
    std::function<void(FollowFixture&)> make;
};

struct Follow {
    Change change;
    const char* title; // of the grid afterwards
    // Drawn anew with the session's strength settings, the switches starting over; else
    // the grid changes nothing at all.
    bool follows;
};

std::vector<double> entropies(const GridWindow& grid) {
    std::vector<double> values;
    for (const EntropyPoint& point : grid.entropy_points.value()) {
        values.push_back(point.entropy);
    }
    return values;
}

TEST(GridFollowsTest, KeepsItsPlaceZoomScrollAndMarkedColumn) {
    const std::vector<Follow> follows = {
        {{"an Apply",
          [](FollowFixture& fixture) {
              fixture.window->settings_btn->click();
              open_windows<SettingsWindow>().front()->apply_btn->click();
          }},
         "Chord Grid Visualization — first.musicxml",
         true},
        {{"another score",
          [](FollowFixture& fixture) {
              fixture.load_score(fixture.write_score("second.musicxml", chord_bars_score(48)));
          }},
         "Chord Grid Visualization — second.musicxml",
         true},
        {{"an analysis file",
          [](FollowFixture& fixture) {
              fixture.load_analysis("saved.txt", fixture.window->session().analysis_file_text());
          }},
         "Chord Grid Visualization — saved.txt",
         true},
        {{"adopted strengths",
          [](FollowFixture& fixture) {
              RuleParams rules = DEFAULT_RULE_PARAMS();
              set_rule_param(rules, RULE1_BASS_SUPPORT, std::int64_t{5});
              fixture.window->controller().adopt_strengths(StrengthMap{{"7", 80.0}}, rules);
          }},
         "Chord Grid Visualization — first.musicxml",
         false},
    };
    for (const Follow& follow : follows) {
        SCOPED_TRACE(follow.change.what);
        FollowFixture fixture(40);
        GridWindow& grid = fixture.open_grid();
        ASSERT_EQ(grid.sorted_events.size(), 40u);
        QPointer<GridWindow> same(&grid);

        // Every switch away from its start, the entropy review open, then the window placed,
        // zoomed, scrolled and a column marked.
        grid.show_resolutions_var->setChecked(true);
        grid.color_pdf_var->setChecked(false);
        grid.show_entropy_var->setChecked(true);
        const auto reviews = open_windows<EntropyReviewWindow>();
        ASSERT_EQ(reviews.size(), 1u);
        QPointer<EntropyReviewWindow> review(reviews.front());
        grid.setGeometry(QRect(40, 60, 1000, 960));
        QApplication::processEvents();
        const QRect place = grid.geometry();
        grid.zoom_to(2, QPoint(0, 0));
        const EventKey marked{20, 1, "4/4"};
        grid.select_event(marked);
        grid.scroll_bar->setValue(grid.scroll_bar->value() - 150);
        grid.vertical_scroll_bar->setValue(40);
        const int scroll_x = grid.scroll_bar->value();
        ASSERT_GT(scroll_x, 0);
        ASSERT_EQ(grid.vertical_scroll_bar->value(), 40);
        const Switches before = switches(grid);
        const std::vector<double> entropy = entropies(grid);
        const std::optional<StrengthMap> strength_map = grid.custom_strength_map;
        const std::optional<RuleParams> rule_params = grid.custom_rule_params;
        const EventMap events = grid.events;
        const QString review_text = review->text_area->toPlainText();
        const QImage drawn = grid.canvas->grab().toImage();

        follow.change.make(fixture);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(same) << "the grid was closed";
        EXPECT_EQ(fixture.window->grid_window(), same.data());
        EXPECT_EQ(grid.windowTitle(), QString::fromUtf8(follow.title));
        EXPECT_EQ(grid.events, fixture.window->session().listed_events());
        EXPECT_EQ(grid.geometry(), place);
        EXPECT_EQ(grid.zoom_level(), 2);
        EXPECT_EQ(grid.zoom_label->text(), QStringLiteral("156%"));
        EXPECT_EQ(grid.scroll_bar->value(), scroll_x);
        EXPECT_EQ(grid.vertical_scroll_bar->value(), 40);
        EXPECT_EQ(grid.selected_event(), marked);
        const AnalysisSession& session = fixture.window->session();
        if (follow.follows) {
            EXPECT_EQ(switches(grid), (Switches{false, true, false}));
            EXPECT_FALSE(grid.entropy_points.has_value());
            EXPECT_EQ(grid.custom_strength_map, session.options().custom_strength_map);
            EXPECT_EQ(grid.custom_rule_params, session.rule_params());
        } else {
            EXPECT_EQ(switches(grid), before);
            ASSERT_TRUE(grid.entropy_points.has_value());
            EXPECT_EQ(entropies(grid), entropy);
            EXPECT_EQ(grid.custom_strength_map, strength_map);
            EXPECT_EQ(grid.custom_rule_params, rule_params);
            EXPECT_NE(grid.custom_rule_params, session.rule_params());
            EXPECT_EQ(grid.events, events);
            EXPECT_TRUE(grid.canvas->grab().toImage() == drawn) << "the grid was drawn anew";
        }
        // The review stays open on the session's review of what is shown now.
        ASSERT_TRUE(review);
        EXPECT_EQ(review->text_area->toPlainText(),
                  QString::fromStdString(*session.entropy_review_text()));
        if (!follow.follows) {
            EXPECT_EQ(review->text_area->toPlainText(), review_text);
        }
        EXPECT_EQ(review->windowTitle(), QString::fromUtf8(follow.title)
                                             .replace(QStringLiteral("Chord Grid Visualization"),
                                                      QStringLiteral("Entropy Review")));
    }
}

TEST(GridFollowsTest, DropsTheMarkOfAColumnWhoseEventIsGone) {
    const std::vector<Change> changes = {
        {"a shorter score",
         [](FollowFixture& fixture) {
             fixture.load_score(fixture.write_score("short.musicxml", chord_bars_score(20)));
         }},
        {"an analysis file without the bar",
         [](FollowFixture& fixture) {
             fixture.load_analysis("other.txt", "29|1|4/4|C7|C\n31|1|4/4|F|F\n");
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        FollowFixture fixture(40);
        GridWindow& grid = fixture.open_grid();
        grid.select_event({30, 1, "4/4"});
        ASSERT_TRUE(grid.selected_event().has_value());
        change.make(fixture);
        EXPECT_FALSE(grid.selected_event().has_value());
        EXPECT_EQ(grid.events, fixture.window->session().listed_events());
        // A click on the first column marks it as before.
        grid.scroll_bar->setValue(0);
        grid.on_click(QPoint(PADDING + CELL_SIZE / 2, PADDING + 10));
        EXPECT_EQ(grid.selected_event(), fixture.window->session().listed_keys().front());
    }
}

TEST(GridFollowsTest, ClosesWhenTheNewAnalysisLeavesNothingToShow) {
    const std::vector<Change> changes = {
        {"a failed analysis",
         [](FollowFixture& fixture) {
             RuleParams broken = DEFAULT_RULE_PARAMS();
             set_rule_param(broken, RULE1_BASS_SUPPORT, std::string("lots"));
             fixture.window->controller().adopt_strengths(std::nullopt, broken);
             fixture.load_score(*fixture.window->session().score_path());
         }},
        {"a score without a chord",
         [](FollowFixture& fixture) {
             std::string single = chord_bars_score(1);
             const std::string second_note = "<note><chord/>";
             single.erase(single.find(second_note),
                          single.find("</measure>") - single.find(second_note));
             fixture.load_score(fixture.write_score("single.musicxml", single));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        FollowFixture fixture(8);
        fixture.open_grid();
        change.make(fixture);
        ASSERT_TRUE(fixture.dialogs.messages.empty());
        EXPECT_FALSE(fixture.window->session().has_listed_events());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(open_windows<GridWindow>().empty());
        EXPECT_EQ(fixture.window->grid_window(), nullptr);
    }
}

// All a grid shows of the strengths it scores with: its drawing, a drive's detailed
// tooltip, its entropy graph and its three exports.
struct Shown {
    QImage drawing;
    QString tooltip;
    std::vector<double> entropy;
    std::string pdf;
    std::string svg;
    std::string png;
    friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "tooltip \"" << shown.tooltip.toStdString() << "\", entropy";
    for (const double value : shown.entropy) {
        *out << ' ' << value;
    }
    *out << ", PDF " << shown.pdf.size() << " bytes, SVG " << shown.svg.size() << " bytes, PNG "
         << shown.png.size() << " bytes";
}

// What `grid` shows with its entropy graph on (and the review it opens).
Shown shown_by(GridWindow& grid, MainWindowFixture& main, const std::string& name) {
    grid.show_entropy_var->setChecked(true);
    QApplication::processEvents();
    Shown shown;
    shown.drawing = grid.canvas->grab().toImage();
    const ChordPosition drive = grid.chord_positions().at(0);
    grid.on_mouse_move(QPoint(static_cast<int>(drive.x), static_cast<int>(drive.y)));
    shown.tooltip = grid.tooltip->text();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.canvas, &leave);
    shown.entropy = entropies(grid);
    const auto exported = [&](QPushButton* button, const std::string& suffix) {
        const std::filesystem::path path = main.folder / (name + suffix);
        main.dialogs.save_answers.push_back(qpath(path));
        button->click();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return read_file(path);
    };
    shown.pdf = exported(grid.export_btn, ".pdf");
    shown.svg = exported(grid.export_svg_btn, ".svg");
    shown.png = exported(grid.export_png_btn, ".png");
    return shown;
}

std::string menu_pdf(MainWindowFixture& main, const std::string& name) {
    const std::filesystem::path path = main.folder / (name + ".pdf");
    main.dialogs.save_answers.push_back(qpath(path));
    main.window->export_pdf_action->trigger();
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return read_file(path);
}

// Strengths adopted while a grid is open act in grids opened afterwards and in the File
// menu's PDF at once, and in the open grid from the next analysis on.
TEST(GridFollowsTest, AdoptedStrengthsReachAnOpenGridWithTheNextAnalysis) {
    MainWindowFixture main;
    hold_events(*main.window, events_of({{{"C7", "Dm7"}, {"C"}},
                                         {{"G7", "Am7"}, {}},
                                         {{"F7", "Gm7"}, {"G"}},
                                         {{"Bb7", "Cm7"}, {}}}));
    SessionController& controller = main.window->controller();
    const AnalysisSession& session = controller.session();
    DisplayOptions display = session.display_options();
    display.detailed_tooltips = true;
    controller.apply_options(session.options(), display);
    main.window->show_grid_btn->click();
    QPointer<GridWindow> open(qobject_cast<GridWindow*>(main.window->grid_window()));
    ASSERT_TRUE(open);
    const Shown before = shown_by(*open, main, "before");
    const EventMap events = open->events;
    const std::string review = session.entropy_review_text().value();
    const std::string menu_before = menu_pdf(main, "menu-before");

    StrengthMap minor_sevenths_first = DEFAULT_STRENGTH_MAP();
    for (auto& [quality, strength] : minor_sevenths_first) {
        strength = quality == "7" ? 20 : quality == "m7" ? 95 : strength;
    }
    RuleParams rules = DEFAULT_RULE_PARAMS();
    set_rule_param(rules, RULE1_BASS_SUPPORT, std::int64_t{40});
    controller.adopt_strengths(minor_sevenths_first, rules);

    // The open grid keeps all it shows, drawn again of its own accord too.
    EXPECT_EQ(shown_by(*open, main, "kept"), before);
    open->color_pdf_var->setChecked(false);
    open->color_pdf_var->setChecked(true);
    EXPECT_EQ(shown_by(*open, main, "redrawn"), before);
    EXPECT_EQ(open->events, events);
    EXPECT_EQ(session.listed_events(), events);
    EXPECT_EQ(session.entropy_review_text(), review);
    for (const EntropyReviewWindow* shown_review : open_windows<EntropyReviewWindow>()) {
        EXPECT_EQ(shown_review->text_area->toPlainText(), QString::fromStdString(review));
    }

    // A grid opened now, and the File menu, score with the adopted strengths.
    QPointer<GridWindow> later(new GridWindow(controller, main.dialogs, main.window.get()));
    later->show();
    const Shown adopted = shown_by(*later, main, "later");
    EXPECT_TRUE(adopted.drawing != before.drawing);
    EXPECT_NE(adopted.tooltip, before.tooltip);
    EXPECT_NE(adopted.entropy, before.entropy);
    EXPECT_TRUE(adopted.pdf != before.pdf);
    EXPECT_TRUE(adopted.svg != before.svg);
    EXPECT_TRUE(adopted.png != before.png);
    const std::string menu_after = menu_pdf(main, "menu-after");
    EXPECT_TRUE(menu_after != menu_before);
    EXPECT_TRUE(menu_after == session.grid_pdf(GridPdfStyle{}));

    // The next analysis brings them to the open grid.
    main.window->settings_btn->click();
    open_windows<SettingsWindow>().front()->apply_btn->click();
    ASSERT_TRUE(open);
    EXPECT_EQ(shown_by(*open, main, "applied"), adopted);
}

TEST(EventDetailsFollowsTest, ShowsTheSameEventOrSaysWhichNearestItShows) {
    struct Case {
        const char* next; // the analysis file loaded while the window shows bar 3, beat 2
        EventKey shown;
        const char* notice; // empty: hidden
    };
    const char* const first = "2|3|4/4|G7|G\n3|2|4/4|C7|C\n3|4|4/4|F|F\n5|1|4/4|Dm|D\n";
    for (const Case& c :
         {Case{"2|3|4/4|G7|G\n3|2|4/4|F7|F\n", {3, 2, "4/4"}, ""},
          Case{"3|1|4/4|C7|C\n4|1|4/4|F|F\n",
               {3, 1, "4/4"},
               "Bar 3, Beat 2 is no longer an event: showing the nearest, Bar 3, Beat 1"},
          Case{"2|2|4/4|C7|C\n3|4|4/4|F|F\n",
               {3, 4, "4/4"},
               "Bar 3, Beat 2 is no longer an event: showing the nearest, Bar 3, Beat 4"},
          Case{"1|2|4/4|C7|C\n5|2|4/4|F|F\n",
               {1, 2, "4/4"},
               "Bar 3, Beat 2 is no longer an event: showing the nearest, Bar 1, Beat 2"}}) {
        SCOPED_TRACE(c.next);
        MainWindowFixture fixture;
        fixture.dialogs.open_answers.push_back(qpath(fixture.write_score("first.txt", first)));
        fixture.window->load_analysis_btn->click();
        fixture.window->controller().request_event_details({3, 2, "4/4"});
        EventDetailsWindow& window = *fixture.window->event_details_window();
        ASSERT_EQ(window.shown_event(), (EventKey{3, 2, "4/4"}));
        EXPECT_TRUE(window.notice_label->isHidden());

        fixture.dialogs.open_answers.push_back(qpath(fixture.write_score("next.txt", c.next)));
        fixture.window->load_analysis_btn->click();
        EXPECT_EQ(window.shown_event(), c.shown);
        EXPECT_TRUE(window.place_label->text().startsWith(
            QStringLiteral("Bar %1, Beat %2 (4/4)").arg(c.shown.bar).arg(c.shown.beat)));
        EXPECT_EQ(window.notice_label->isHidden(), QString(c.notice).isEmpty());
        if (!QString(c.notice).isEmpty()) {
            EXPECT_EQ(window.notice_label->text(), QString::fromUtf8(c.notice));
        }
        // Stepping on shows another event of the new analysis; the notice has had its say.
        QTest::keyClick(&window, window.next_btn->isEnabled() ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_NE(window.shown_event(), c.shown);
        EXPECT_TRUE(window.notice_label->isHidden());
    }
}

} // namespace
} // namespace tonvale::testing
